/*
 * Does the heading arithmetic in degrees, turning to radians only for the trigonometric calls. The
 * alignment test relies on normalized headings to notice a window that crosses north.
 */
#include "wren/helpers/Angles.h"

#include <cmath>

#include "wren/helpers/NumberFormat.h"

namespace algorithm::helpers {
namespace {

constexpr double kPi = 3.141592653589793;

} // namespace

double normalizeHeading(double x) {
  // Rounding down handles negatives: -10 counts as turn -1, so 360 is added, giving 350.
  const double wrapped = x - std::floor(x / 360) * 360;
  // A tiny negative angle rounds up to 360 itself.
  return wrapped >= 360 ? 0 : wrapped;
}

double angleDifference(double a, double b) {
  // The remainder keeps its sign and stays within one turn, so a single correction is enough: 10
  // to 350 gives 340, then -20.
  double d = std::fmod(b - a, 360.0);
  if (d < -180) {
    d += 360;
  }
  if (d >= 180) {
    d -= 360;
  }
  return d;
}

double angleOffset(double a, double b) { return std::fabs(a - b); }

double meanAngle(const double *angles, int count) {
  if (angles == nullptr || count <= 0) {
    return ANGLE_UNKNOWN;
  }
  // Summing unit vectors avoids the seam at north: 350 and 10 average to 0, not 180.
  double sines = 0;
  double cosines = 0;
  for (int i = 0; i < count; ++i) {
    sines += std::sin(degreesToRadians(angles[i]));
    cosines += std::cos(degreesToRadians(angles[i]));
  }
  return radiansToDegrees(std::atan2(sines / count, cosines / count));
}

double handleWrap(double x) {
  const double magnitude = std::fabs(x);
  if (magnitude <= 180) {
    return x;
  }
  const float sign = static_cast<float>(x) < 0 ? -1.0f : 1.0f;
  // Goes one turn back toward zero: 190 becomes -(360 - 190) = -170.
  return -(360 - magnitude) * sign;
}

bool areHeadingsAlign(double heading, double reference, double tolerance) {
  const auto h = static_cast<float>(normalizeHeading(heading));
  // For 10 with tolerance 35 the ends become 335 and 45, so the low end exceeds the high one.
  const auto lo = static_cast<float>(normalizeHeading(reference - tolerance));
  const auto hi = static_cast<float>(normalizeHeading(reference + tolerance));
  if (lo > hi) { // the window crosses north
    return h > lo || h < hi;
  }
  return h > lo && h < hi;
}

bool areCompassHeadingAlignWithEdgeHeading(double heading, double reference, double tolerance) {
  return areHeadingsAlign(heading, reference, tolerance);
}

std::string angleToString(double x) {
  if (x == ANGLE_UNKNOWN) {
    return "?\u00B0";
  }
  std::string text = formatFixed(x);
  // Cuts without rounding: "123.456000" becomes "123.4".
  if (text.size() > 5) {
    text.resize(5);
  }
  return text + "\u00B0";
}

double radiansToDegrees(double x) { return x / kPi * 180; }

double degreesToRadians(double x) { return x / 180 * kPi; }

} // namespace algorithm::helpers

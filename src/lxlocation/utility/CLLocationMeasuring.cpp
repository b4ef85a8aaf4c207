/*
 * Computes distances, bearings and destinations on a sphere, taking degrees and working in
 * radians. A destination is found from the bearing toward the target, which comes from
 * directionFromCoordinate(). The distance from a line works differently: it treats latitude and
 * longitude as plane axes to find the foot, and turns to metres only for the last step. Clamps
 * before the roots, inverse functions and narrowing keep rounding or huge values from spoiling a
 * result. No state is kept between calls.
 */
#include "lxlocation/utility/CLLocationMeasuring.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace lxlocation {
namespace {

constexpr double kToRadians = std::numbers::pi / 180.0;
constexpr double kToDegrees = 180.0 / std::numbers::pi;
// Below this sine of the colatitude the destination is a pole, where every longitude is the same point.
constexpr double kPoleSine = 1e-12;

// Rounding can carry a sine, a cosine or a haversine a hair past its range.
double unit(double x) { return std::clamp(x, -1.0, 1.0); }

// Single precision as the measures use it; a finite value beyond its range saturates instead of
// overflowing the conversion.
float narrow(double x) {
  // Infinity and NaN pass by the clamp, since float can represent both; a finite 1e300 becomes the
  // largest float.
  constexpr double kMax = std::numeric_limits<float>::max();
  return static_cast<float>(std::isfinite(x) ? std::clamp(x, -kMax, kMax) : x);
}

} // namespace

double CLLocationMeasuring::distanceFromCoordinate(const CLLocationCoordinate2D &from,
                                                   const CLLocationCoordinate2D &to) {
  const double p1 = from.latitude * kToRadians;
  const double p2 = to.latitude * kToRadians;
  const double sinP = std::sin((p2 - p1) / 2);
  // Only the square of this sine is used, so a longitude difference of 359 degrees counts the same
  // as 1 degree and crossing the 180th meridian needs no special case.
  const double sinL = std::sin((to.longitude - from.longitude) * kToRadians / 2);
  // A value a hair above 1 would make sqrt(1 - h) NaN. From (0, 0) to (0, 180) h is 1, the angle
  // is 2 * atan2(1, 0) = pi, and the result is about 20015118 m.
  const double h = std::clamp(sinP * sinP + std::cos(p1) * std::cos(p2) * sinL * sinL, 0.0, 1.0);
  return 2 * std::atan2(std::sqrt(h), std::sqrt(1 - h)) * kEarthRadiusKm * 1000;
}

double CLLocationMeasuring::distanceFromCoordinate(const CLLocation &location,
                                                   const CLLocationCoordinate2D &coordinate) {
  return distanceFromCoordinate(location.coordinate(), coordinate);
}

// Solves the spherical triangle of pole, start and destination: the bearing and the travelled
// angle give the colatitude, and that in turn gives the change of longitude. The target sets only
// the bearing, not how far to go.
CLLocation CLLocationMeasuring::newLocationAtDistance(const CLLocation &location, double distance,
                                                      const CLLocation &target) {
  const CLLocationCoordinate2D start = location.coordinate();
  const double p1 = start.latitude * kToRadians;
  // The bearing carries an extra 360 degrees, which does not matter because only its sine and
  // cosine are used.
  const double theta = directionToLocation(location, target) * kToRadians;
  // Metres to kilometres to radians: 111195.1 m is about 0.01745, one degree.
  const double delta = distance / 1000 / kEarthRadiusKm;
  const double colatitude =
      std::acos(unit(std::sin(p1) * std::cos(delta) + std::cos(p1) * std::sin(delta) * std::cos(theta)));
  const double sinColatitude = std::sin(colatitude);
  // At a pole the division below would be by zero or by mere rounding noise, so the longitude
  // change is set to 0 there.
  const double dl = std::fabs(sinColatitude) < kPoleSine
                        ? 0.0
                        : std::asin(unit(std::sin(delta) * std::sin(theta) / sinColatitude));
  return CLLocation(90.0 - colatitude * kToDegrees, start.longitude + dl * kToDegrees);
}

double CLLocationMeasuring::directionToLocation(const CLLocation &location, const CLLocation &other) {
  return directionFromCoordinate(location.coordinate(), other.coordinate());
}

double CLLocationMeasuring::directionFromCoordinate(const CLLocationCoordinate2D &from,
                                                    const CLLocationCoordinate2D &to) {
  const double p1 = from.latitude * kToRadians;
  const double p2 = to.latitude * kToRadians;
  const double dl = (to.longitude - from.longitude) * kToRadians;
  const double theta = std::atan2(std::sin(dl) * std::cos(p2),
                                  std::cos(p1) * std::sin(p2) - std::sin(p1) * std::cos(p2) * std::cos(dl));
  // atan2 gives -180 to 180 degrees. Due west is -90 and comes out as 270, due east is 90 and
  // comes out as 450.
  return theta * kToDegrees + 360.0;
}

// A degree of longitude counts as much as a degree of latitude at any latitude, so this is not a
// ground distance.
float CLLocationMeasuring::magnitudeFromCoordinate(const CLLocationCoordinate2D &a,
                                                   const CLLocationCoordinate2D &b) {
  const double dLat = a.latitude - b.latitude;
  const double dLon = a.longitude - b.longitude;
  return narrow(std::sqrt(dLat * dLat + dLon * dLon));
}

double CLLocationMeasuring::distanceFromLineWithStartLocation(const CLLocation &point,
                                                              const CLLocation &start, const CLLocation &end,
                                                              CLLocation *intersection) {
  const CLLocationCoordinate2D p = point.coordinate();
  const CLLocationCoordinate2D s = start.coordinate();
  const CLLocationCoordinate2D e = end.coordinate();
  const float length = magnitudeFromCoordinate(e, s);
  // Squared in single precision, so ends so close that the square underflows to zero are handled
  // like coinciding ends.
  const float lengthSquared = length * length;
  const double dLat = e.latitude - s.latitude;
  const double dLon = e.longitude - s.longitude;
  // Coinciding ends leave no direction to project on: the foot is the start itself.
  const float t =
      lengthSquared == 0
          ? 0.0f
          : narrow((dLat * (p.latitude - s.latitude) + dLon * (p.longitude - s.longitude)) / lengthSquared);
  // t is the foot's position along the line, 0 at the start and 1 at the end, and is not clamped.
  // For the line (0, 0) to (0, 1) and the point (1, 2), t is 2 and the foot is (0, 2).
  const CLLocation foot(s.latitude + t * dLat, s.longitude + t * dLon);
  if (intersection != nullptr) {
    *intersection = foot;
  }
  // Uses the platform's own distance between locations, not the haversine function above.
  return point.distanceFromLocation(foot);
}

} // namespace lxlocation

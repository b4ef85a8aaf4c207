// The bridge's conversions between a Mist map's relative coordinates and latitude and longitude.

#include <cmath>
#include <sstream>

#include "lxlocation/core/LXLogger.h"
#include "lxlocation/managed/bridge/LXManagedPositionAlgorithmWrapper.h"
#include "lxlocation/public/LXLocationService.h"
#include "wren/graph/Geometry.h"
#include "wren/graph/IndoorLocation.h"

namespace lxlocation {
namespace {

// The map's degrees per radian as Mist maps were drawn with it (180 / 3.14, not 180 / pi).
constexpr double kMistDegreesPerRadian = 57.324840764331206;

// The geometry helpers take IndoorLocation values, so each map corner is wrapped here first. All
// corners get the same confidence of 1.
algorithm::graph::IndoorLocation corner(const CLLocationCoordinate2D &coordinate) {
  algorithm::graph::IndoorLocation location(coordinate.latitude, coordinate.longitude);
  location.confidenceFactor = 1.0f;
  return location;
}

CLLocation platformLocation(const CLLocationCoordinate2D &coordinate) {
  return CLLocation(coordinate.latitude, coordinate.longitude);
}

void logConversion(double x, double y, const CLLocationCoordinate2D &answer,
                   const CLLocationCoordinate2D &topLeft, const CLLocationCoordinate2D &topRight,
                   const CLLocationCoordinate2D &bottomRight,
                   const LXLogCaller caller = LXLogCaller::current()) {
  // Leaves before any text is built, so a conversion costs no formatting while level 3 is off.
  if (!LXLogger::isEnabled(3)) {
    return;
  }
  std::ostringstream text;
  // The classic locale keeps a dot as the decimal mark whatever the process's global locale is.
  text.imbue(std::locale::classic());
  // Ten significant digits keep eight decimals of 52.51234567. The stream's default of six would
  // leave 52.5123, a step of about 11 m.
  text.precision(10);
  text << "Mist conversion (x, y): (" << x << ", " << y << ") to (lat, long): (" << answer.latitude << ", "
       << answer.longitude << ")\nUsing markers (lat,long) topLeft: (" << topLeft.latitude << ", "
       << topLeft.longitude << "), topRight: (" << topRight.latitude << ", " << topRight.longitude
       << "), bottomRight: (" << bottomRight.latitude << ", " << bottomRight.longitude << ")";
  LXLogger::logForService(LXLocationService::serviceName(), text.str(), 3, caller);
}

} // namespace

// Turns map units into metres along the top edge (a) and down the right edge (b), then walks from
// the top left corner by angle and distance. On a 200 x 100 map over 100 m x 50 m, the point (100,
// 50) gives a = 50 and b = 25, so about 26.6 degrees off the top edge and 55.9 m.
CLLocationCoordinate2D LXManagedPositionAlgorithmWrapper::convertMistRelativeLocationX(
    double x, double y, double mapWidth, double height, const CLLocationCoordinate2D &topLeft,
    const CLLocationCoordinate2D &topRight, const CLLocationCoordinate2D &bottomRight) {
  const algorithm::graph::IndoorLocation origin = corner(topLeft);
  const algorithm::graph::IndoorLocation right = corner(topRight);
  const double d1 = algorithm::helpers::computeDistance2D(origin, right);
  const double d2 = algorithm::helpers::computeDistance2D(right, corner(bottomRight));
  // Must stand before the divisions below, which would give an infinity or a NaN for a map without
  // width or height.
  if (mapWidth == 0.0 || height == 0.0) {
    return kCLLocationCoordinate2DInvalid;
  }
  const double a = x / mapWidth * d1;
  const double b = y / height * d2;
  // With a = 0 the quotient b / a has no finite value, and the point lies straight down the side,
  // hence 90. At the corner itself the distance is 0, so the angle does not matter there.
  const double angle = a == 0.0 ? 90.0 : std::atan(b / a) * kMistDegreesPerRadian;
  const double bearing = algorithm::helpers::directionBetweenTwoPoints(origin, right);
  // The angle is added to the top edge's own bearing, so a map that is rotated against north
  // converts too.
  const algorithm::graph::IndoorLocation reached =
      algorithm::helpers::moveADistanceWithDirection(origin, bearing + angle, std::sqrt(a * a + b * b));
  const CLLocationCoordinate2D answer{reached.latitude, reached.longitude};
  logConversion(x, y, answer, topLeft, topRight, bottomRight);
  return answer;
}

// Scales the two ratios to map units: 0.5 and 0.5 on a map 200 wide and 100 high give (100, 50).
// The height comes before the width here, the reverse of convertMistRelativeLocationX, and swapped
// doubles would still compile.
std::optional<MistMapPoint> LXManagedPositionAlgorithmWrapper::convertMapCoordinateToMist(
    const CLLocationCoordinate2D &coordinate, double mistMapHeight, double mistMapWidth,
    const CLLocationCoordinate2D &topLeft, const CLLocationCoordinate2D &topRight,
    const CLLocationCoordinate2D &bottomRight) {
  const auto ratios = ratiosForMistCoordinateToXY(coordinate, topLeft, topRight, bottomRight);
  if (!ratios) {
    return std::nullopt;
  }
  return MistMapPoint{ratios->first * mistMapWidth, ratios->second * mistMapHeight};
}

// Drops a perpendicular from the point to the line of the top edge. The first ratio is the way
// from the top left corner to its foot over the top edge's length, the second the perpendicular's
// length over the right edge's. Neither is clamped, so a point below the bottom edge gives a
// second ratio above 1.
std::optional<std::pair<double, double>> LXManagedPositionAlgorithmWrapper::ratiosForMistCoordinateToXY(
    const CLLocationCoordinate2D &coordinate, const CLLocationCoordinate2D &topLeft,
    const CLLocationCoordinate2D &topRight, const CLLocationCoordinate2D &bottomRight) {
  const CLLocation point = platformLocation(coordinate);
  const CLLocation left = platformLocation(topLeft);
  const CLLocation right = platformLocation(topRight);
  const CLLocationCoordinate2D projected = intersectionWithStart(left, right, point);
  const double d1 = algorithm::helpers::computeDistance2D(corner(topLeft), corner(topRight));
  const double d2 = algorithm::helpers::computeDistance2D(corner(topRight), corner(bottomRight));
  // Coinciding top corners give no line to project on, and coinciding right corners no height to
  // divide by; both end here as no answer.
  if (!CLLocationCoordinate2DIsValid(projected) || d1 == 0.0 || d2 == 0.0) {
    return std::nullopt;
  }
  const CLLocation intersection = platformLocation(projected);
  return std::pair{intersection.distanceFromLocation(left) / d1,
                   point.distanceFromLocation(intersection) / d2};
}

// Projects the location onto the line through start and end, working in plain degrees. From (0, 0)
// to latitude 0, longitude 4, the location (3, 1) gives u = 4 / 16 = 0.25 and the foot (0, 1). The
// foot may lie beyond either end, as u is not limited to 0 to 1.
CLLocationCoordinate2D LXManagedPositionAlgorithmWrapper::intersectionWithStart(const CLLocation &start,
                                                                                const CLLocation &end,
                                                                                const CLLocation &location) {
  const CLLocationCoordinate2D s = start.coordinate();
  const CLLocationCoordinate2D e = end.coordinate();
  const CLLocationCoordinate2D p = location.coordinate();
  const double magnitude = magnitudeFromCoordinate(s, e);
  // Start and end at the same place would make the division below 0 / 0.
  if (magnitude == 0.0) {
    return kCLLocationCoordinate2DInvalid;
  }
  const auto u = static_cast<float>(((p.longitude - s.longitude) * (e.longitude - s.longitude) +
                                     (p.latitude - s.latitude) * (e.latitude - s.latitude)) /
                                    (magnitude * magnitude));
  return {s.latitude + u * (e.latitude - s.latitude), s.longitude + u * (e.longitude - s.longitude)};
}

// The length is in degrees, not metres: (0, 0) to (3, 4) gives 5.
float LXManagedPositionAlgorithmWrapper::magnitudeFromCoordinate(const CLLocationCoordinate2D &from,
                                                                 const CLLocationCoordinate2D &to) {
  return static_cast<float>(algorithm::helpers::magnitudeFromCoordinate(corner(from), corner(to)));
}

} // namespace lxlocation

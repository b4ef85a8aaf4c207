/*
 * Checks coordinates, builds location fixes and measures the distance between two of them. The
 * constructors store what they are given without a validity check, so a caller that needs a valid
 * coordinate must test it separately.
 */
#include "lxlocation/platform/CLLocation.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace lxlocation {
namespace {

constexpr double kEarthRadiusMetres = 6371010.0;
constexpr double kRadians = std::numbers::pi / 180.0;

} // namespace

bool CLLocationCoordinate2DIsValid(const CLLocationCoordinate2D &coordinate) {
  // Every comparison must hold, so NaN, which fails them all, is rejected without a test of its
  // own.
  return coordinate.latitude >= -90.0 && coordinate.latitude <= 90.0 && coordinate.longitude >= -180.0 &&
         coordinate.longitude <= 180.0;
}

// The other fields keep their defaults: altitude and horizontal accuracy 0, vertical accuracy,
// course and speed -1.
CLLocation::CLLocation(double latitude, double longitude) : coordinate_{latitude, longitude} {}

CLLocation::CLLocation(const CLLocationCoordinate2D &coordinate, double altitude, double horizontalAccuracy,
                       double verticalAccuracy, Date timestamp)
    : coordinate_(coordinate), altitude_(altitude), horizontalAccuracy_(horizontalAccuracy),
      verticalAccuracy_(verticalAccuracy), timestamp_(timestamp) {}

CLLocation::CLLocation(const CLLocationCoordinate2D &coordinate, double altitude, double horizontalAccuracy,
                       double verticalAccuracy, double course, double speed, Date timestamp)
    : coordinate_(coordinate), altitude_(altitude), horizontalAccuracy_(horizontalAccuracy),
      verticalAccuracy_(verticalAccuracy), course_(course), speed_(speed), timestamp_(timestamp) {}

// Haversine formula. The longitude difference needs no wrapping at the 180 degree meridian: from
// 179 to -179 it is -358, and the squared sine of its half equals that for 2 degrees.
double CLLocation::distanceFromLocation(const CLLocation &other) const {
  const double lat1 = coordinate_.latitude * kRadians;
  const double lat2 = other.coordinate_.latitude * kRadians;
  const double dLat = lat2 - lat1;
  const double dLon = (other.coordinate_.longitude - coordinate_.longitude) * kRadians;
  const double h = std::sin(dLat / 2) * std::sin(dLat / 2) +
                   std::cos(lat1) * std::cos(lat2) * std::sin(dLon / 2) * std::sin(dLon / 2);
  // Rounding can push h a hair past 1 for antipodal points.
  return 2.0 * kEarthRadiusMetres * std::asin(std::sqrt(std::clamp(h, 0.0, 1.0)));
}

} // namespace lxlocation

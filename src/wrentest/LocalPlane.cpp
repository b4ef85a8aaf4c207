#include "wrentest/LocalPlane.h"

#include <charconv>
#include <cmath>
#include <numbers>
#include <string>

#include "wren/graph/Geometry.h"
#include "wren/helpers/NumberFormat.h"

namespace algorithm::wrentest {
namespace {
constexpr double kDegreesPerRadian = 180.0 / std::numbers::pi;
}

double LocalPlane::latitudeOf(const LocalPoint &point) const {
  return originLatitude + point.y / helpers::EARTH_RADIUS_METERS * kDegreesPerRadian;
}

double LocalPlane::longitudeOf(const LocalPoint &point) const {
  return originLongitude + point.x /
                               (helpers::EARTH_RADIUS_METERS * std::cos(originLatitude / kDegreesPerRadian)) *
                               kDegreesPerRadian;
}

LocalPoint LocalPlane::pointOf(const graph::IndoorLocation &location, int level) const {
  return {(location.longitude - originLongitude) / kDegreesPerRadian * helpers::EARTH_RADIUS_METERS *
              std::cos(originLatitude / kDegreesPerRadian),
          (location.latitude - originLatitude) / kDegreesPerRadian * helpers::EARTH_RADIUS_METERS, level};
}

double writtenCoordinate(double degrees) {
  const std::string text = helpers::formatFixed(degrees, 9);
  double value = 0;
  std::from_chars(text.data(), text.data() + text.size(), value);
  return value;
}

} // namespace algorithm::wrentest

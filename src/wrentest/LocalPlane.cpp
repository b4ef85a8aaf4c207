/*
 * Converts between degrees and metres around an origin and provides the plane geometry that goes
 * with it. Both directions scale longitude by the cosine of the origin's latitude, not the
 * point's, so pointOf() undoes latitudeOf() and longitudeOf() up to rounding.
 */
#include "wrentest/LocalPlane.h"

#include <algorithm>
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
  // Meridians converge towards the poles: at an origin latitude of 60 degrees the cosine is 0.5,
  // so a metre east spans twice the degrees it would at the equator.
  return originLongitude + point.x /
                               (helpers::EARTH_RADIUS_METERS * std::cos(originLatitude / kDegreesPerRadian)) *
                               kDegreesPerRadian;
}

LocalPoint LocalPlane::pointOf(const graph::IndoorLocation &location, int level) const {
  return {(location.longitude - originLongitude) / kDegreesPerRadian * helpers::EARTH_RADIUS_METERS *
              std::cos(originLatitude / kDegreesPerRadian),
          (location.latitude - originLatitude) / kDegreesPerRadian * helpers::EARTH_RADIUS_METERS, level};
}

double bearingOf(const LocalPoint &from, const LocalPoint &to) {
  // East comes first in atan2 so that zero is north and angles grow clockwise; due west gives -90,
  // returned as 270.
  const double bearing = std::atan2(to.x - from.x, to.y - from.y) * kDegreesPerRadian;
  return bearing < 0 ? bearing + 360.0 : bearing;
}

double distanceToSegment(const LocalPoint &p, const LocalPoint &a, const LocalPoint &b) {
  const double dx = b.x - a.x;
  const double dy = b.y - a.y;
  const double lengthSquared = dx * dx + dy * dy;
  // The clamp keeps the nearest point between a and b; a segment of zero length uses a and avoids
  // dividing by zero.
  const double t =
      lengthSquared > 0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / lengthSquared, 0.0, 1.0) : 0.0;
  return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

double writtenCoordinate(double degrees) {
  const std::string text = helpers::formatFixed(degrees, 9);
  double value = 0;
  std::from_chars(text.data(), text.data() + text.size(), value);
  return value;
}

} // namespace algorithm::wrentest

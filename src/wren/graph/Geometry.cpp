/*
 * Computes distances, bearings and displaced points on a spherical earth from coordinates in
 * degrees. The trigonometric functions work in radians inside, and compass bearings leave through
 * normalizeHeading. moveTo combines the rest: it measures the way with computeDistance2D, takes
 * the bearing, and steps with destination, which moveADistanceWithDirection shares. The functions
 * keep no state, but the two moves read the clock for their time stamp.
 */
#include "wren/graph/Geometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "wren/helpers/Angles.h"
#include "wren/helpers/Clock.h"

namespace algorithm::helpers {
namespace {

constexpr double kToRadians = std::numbers::pi / 180.0;
constexpr double kToDegrees = 180.0 / std::numbers::pi;
// Used only for the distance from a line. It differs from EARTH_RADIUS_METERS, so those kilometres
// don't match the metres of computeDistance2D exactly.
constexpr double kLineEarthRadiusKm = 6371.0;

// Rounding can carry a cosine or sine a hair past 1, where acos and asin have no value.
double unit(double x) { return std::clamp(x, -1.0, 1.0); }

// Initial great-circle bearing in radians, not wrapped.
double bearingRadians(double p1, double l1, double p2, double l2) {
  return std::atan2(std::sin(l2 - l1) * std::cos(p2),
                    std::cos(p1) * std::sin(p2) - std::sin(p1) * std::cos(p2) * std::cos(l2 - l1));
}

// Solves the spherical triangle of the pole, the start and the target; bearing is in radians here.
// Everything but the coordinates is copied from the start.
graph::IndoorLocation destination(const graph::IndoorLocation &start, double bearing, double metres) {
  const double p1 = start.latitude * kToRadians;
  const double l1 = start.longitude * kToRadians;
  const double d = metres / EARTH_RADIUS_METERS;
  // The angle from the pole to the target. Going east from the equator both terms are 0, so acos
  // gives 90 degrees and the latitude stays 0.
  const double colatitude =
      std::acos(unit(std::cos(bearing) * std::cos(p1) * std::sin(d) + std::sin(p1) * std::cos(d)));
  const double dl = std::asin(unit(std::sin(bearing) * std::sin(d) / std::sin(colatitude)));
  graph::IndoorLocation result = start;
  result.latitude = (std::numbers::pi / 2 - colatitude) * kToDegrees;
  result.longitude = (dl + l1) * kToDegrees;
  return result;
}

} // namespace

double computeDistance2D(const graph::IndoorLocation &a, const graph::IndoorLocation &b) {
  if (!a.isValid() || !b.isValid()) {
    return INVALID_DISTANCE;
  }
  // Both forms share one formula, so caching the cosines can't change a result.
  return computeDistance2D(a, latitudeCosine(a), b, latitudeCosine(b));
}

double latitudeCosine(const graph::IndoorLocation &location) {
  return std::cos(location.latitude * kToRadians);
}

double computeDistance2D(const graph::IndoorLocation &a, double cosLatitudeA, const graph::IndoorLocation &b,
                         double cosLatitudeB) {
  // Checked here as well, because callers with cached cosines enter directly.
  if (!a.isValid() || !b.isValid()) {
    return INVALID_DISTANCE;
  }
  const double p1 = a.latitude * kToRadians;
  const double p2 = b.latitude * kToRadians;
  const double l1 = a.longitude * kToRadians;
  const double l2 = b.longitude * kToRadians;
  const double sinP = std::sin((p1 - p2) / 2);
  const double sinL = std::sin((l1 - l2) / 2);
  // The haversine term. From (1,10) to (2,10) sinL is 0 and h is the squared sine of half a
  // degree, so the angle is 1 degree, about 111226 m.
  const double h = sinP * sinP + cosLatitudeA * cosLatitudeB * sinL * sinL;
  return 2 * std::atan2(std::sqrt(h), std::sqrt(1 - h)) * EARTH_RADIUS_METERS;
}

double computeDistance3D(const graph::IndoorLocation &a, const graph::IndoorLocation &b) {
  return computeDistance2D(a, b);
}

double directionBetweenTwoPoints(const graph::IndoorLocation &a, const graph::IndoorLocation &b) {
  // atan2 gives -180 to 180 degrees, so a westward bearing of -90 has to be wrapped to 270.
  return normalizeHeading(bearingRadians(a.latitude * kToRadians, a.longitude * kToRadians,
                                         b.latitude * kToRadians, b.longitude * kToRadians) *
                          kToDegrees);
}

std::array<double, 2> directionsBetweenTwoPoints(const graph::IndoorLocation &a,
                                                 const graph::IndoorLocation &b) {
  const double p1 = a.latitude * kToRadians;
  const double p2 = b.latitude * kToRadians;
  // Each longitude is converted before subtracting, as bearingRadians receives them. Subtracting
  // the degrees first could round differently and break the exact match with
  // directionBetweenTwoPoints.
  const double dl = b.longitude * kToRadians - a.longitude * kToRadians;
  const double sinP1 = std::sin(p1);
  const double cosP1 = std::cos(p1);
  const double sinP2 = std::sin(p2);
  const double cosP2 = std::cos(p2);
  // The way back crosses the same longitude difference the other way: sin changes sign, cos does not.
  const double sinDl = std::sin(dl);
  const double cosDl = std::cos(dl);
  return {normalizeHeading(std::atan2(sinDl * cosP2, cosP1 * sinP2 - sinP1 * cosP2 * cosDl) * kToDegrees),
          normalizeHeading(std::atan2(-sinDl * cosP1, cosP2 * sinP1 - sinP2 * cosP1 * cosDl) * kToDegrees)};
}

graph::IndoorLocation moveTo(const graph::IndoorLocation &from, const graph::IndoorLocation &to,
                             double step) {
  // Starting from the target keeps its floor and description, and its exact coordinates when the
  // step goes past it.
  graph::IndoorLocation result = to;
  // A step of exactly the distance doesn't count as reaching, so it is computed through
  // destination and may differ from the target by rounding.
  const bool reachesTo = step > computeDistance2D(from, to);
  if (!reachesTo) {
    const graph::IndoorLocation moved =
        destination(from, directionBetweenTwoPoints(from, to) * kToRadians, step);
    result.latitude = moved.latitude;
    result.longitude = moved.longitude;
  }
  result.timestamp = doubletime();
  return result;
}

graph::IndoorLocation moveADistanceWithDirection(const graph::IndoorLocation &from, double bearing,
                                                 double distance) {
  graph::IndoorLocation result = destination(from, bearing * kToRadians, distance);
  result.timestamp = doubletime();
  return result;
}

graph::IndoorLocation blendLocations(float weight, const graph::IndoorLocation &a,
                                     const graph::IndoorLocation &b) {
  // Both weights in double: a float complement (1 - 0.4f) does not add up to 1 with the weight, and
  // every blend would land off the line between the two points, even when they are the same place.
  const double w = weight;
  graph::IndoorLocation result = a;
  // The weight belongs to a: 0.25 between latitudes 10 and 14 gives 2.5 + 10.5 = 13.
  result.latitude = w * a.latitude + (1.0 - w) * b.latitude;
  result.longitude = w * a.longitude + (1.0 - w) * b.longitude;
  return result;
}

double magnitudeFromCoordinate(const graph::IndoorLocation &a, const graph::IndoorLocation &b) {
  const double dLat = a.latitude - b.latitude;
  const double dLon = a.longitude - b.longitude;
  return std::sqrt(dLat * dLat + dLon * dLon);
}

double shortestDistanceBetweenLineAndPoint(const graph::IndoorLocation &a, const graph::IndoorLocation &b,
                                           const graph::IndoorLocation &c) {
  const double p1 = a.latitude * kToRadians;
  const double l1 = a.longitude * kToRadians;
  const double p2 = b.latitude * kToRadians;
  const double l2 = b.longitude * kToRadians;
  const double p3 = c.latitude * kToRadians;
  const double l3 = c.longitude * kToRadians;
  // The angle at a between the ways to c and to b decides how far c lies off the line.
  const double t13 = bearingRadians(p1, l1, p3, l3);
  const double t12 = bearingRadians(p1, l1, p2, l2);
  const double d13 =
      std::acos(unit(std::sin(p1) * std::sin(p3) + std::cos(p1) * std::cos(p3) * std::cos(l3 - l1)));
  // A product of two sines stays within -1 and 1, so no clamp is needed. fabs drops the side of
  // the line on which c lies.
  return std::fabs(std::asin(std::sin(d13) * std::sin(t13 - t12))) * kLineEarthRadiusKm;
}

} // namespace algorithm::helpers

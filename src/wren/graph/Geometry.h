#pragma once

#include <array>

#include "wren/graph/IndoorLocation.h"

namespace algorithm::helpers {

// Great-circle geometry of the engine on a sphere.

inline constexpr double EARTH_RADIUS_METERS = 6372797.560856;
// The distance reported when either location is invalid.
inline constexpr double INVALID_DISTANCE = 999;

// Haversine distance in metres; INVALID_DISTANCE when either location is invalid.
double computeDistance2D(const graph::IndoorLocation &a, const graph::IndoorLocation &b);
// The cosine of the location's latitude, as computeDistance2D works it out.
double latitudeCosine(const graph::IndoorLocation &location);
// computeDistance2D with both latitude cosines given by latitudeCosine, for one location measured
// against many: the same result, without working the cosines out again.
double computeDistance2D(const graph::IndoorLocation &a, double cosLatitudeA, const graph::IndoorLocation &b,
                         double cosLatitudeB);
// The same as computeDistance2D: there is no altitude.
double computeDistance3D(const graph::IndoorLocation &a, const graph::IndoorLocation &b);
// Initial bearing from a to b, degrees in [0, 360).
double directionBetweenTwoPoints(const graph::IndoorLocation &a, const graph::IndoorLocation &b);
// Both initial bearings, a to b and b to a, as directionBetweenTwoPoints gives them, sharing the
// trigonometry of the two points (an edge of the route graph needs both).
std::array<double, 2> directionsBetweenTwoPoints(const graph::IndoorLocation &a,
                                                 const graph::IndoorLocation &b);

// A copy of `to`, placed `step` metres from `from` toward `to` (at `to` when the step reaches it),
// time stamped now.
graph::IndoorLocation moveTo(const graph::IndoorLocation &from, const graph::IndoorLocation &to, double step);
// A copy of `from`, moved `distance` metres along `bearing` degrees, time stamped now.
graph::IndoorLocation moveADistanceWithDirection(const graph::IndoorLocation &from, double bearing,
                                                 double distance);
// A copy of a with the coordinates weight * a + (1 - weight) * b.
graph::IndoorLocation blendLocations(float weight, const graph::IndoorLocation &a,
                                     const graph::IndoorLocation &b);
// Plane distance of the two coordinate pairs, in degrees.
double magnitudeFromCoordinate(const graph::IndoorLocation &a, const graph::IndoorLocation &b);
// Kilometres of c from the great circle through a and b (earth radius 6371 km).
double shortestDistanceBetweenLineAndPoint(const graph::IndoorLocation &a, const graph::IndoorLocation &b,
                                           const graph::IndoorLocation &c);

} // namespace algorithm::helpers

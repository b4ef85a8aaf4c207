#pragma once

#include <cstdint>

#include "wrentest/WalkPath.h"

namespace algorithm::sim {

class SimVenue;

// The route of one simulated walk, from the seed and the walk's number: from a corridor node of a
// random floor, across the hall with a stop there and along the weakly covered east corridor (in
// either order), up or down the stairs, to the lift and to another floor, then on to random places
// with stops, until it lasts at least `duration` seconds at `walkingSpeed`.
wrentest::WalkPlan planWalk(const SimVenue &venue, std::uint64_t seed, int walk, double duration,
                            double walkingSpeed);

} // namespace algorithm::sim

/*
 * Checks planned routes by walking them: each plan is turned into a WalkPath, and the tests read
 * positions, floors and turn rates from that path instead of inspecting the plan's legs. One test
 * samples many walks for the events a route must contain, another compares walks across seeds and
 * numbers, and the last builds lift legs by hand. They share one venue, built on first use.
 */
#include "WalkPlanner.h"

#include <gtest/gtest.h>

#include <cmath>

#include "SimVenue.h"

namespace algorithm::sim {
namespace {

const SimVenue &venue() {
  static const SimVenue shared([] {
    SimVenueOptions options;
    options.surveySpacing = 4.0; // the routes do not depend on the survey
    return options;
  }());
  return shared;
}

// What a walk of the default length does, read from its truth every 0.1 s.
struct WalkFeatures {
  int stairsChanges = 0; // floor changes while stepping
  int liftChanges = 0;   // floor changes while standing
  bool stopInTheHall = false;
  bool alongTheEastCorridor = false;
  bool turned = false;
};

WalkFeatures featuresOf(const wrentest::WalkPath &path, double duration) {
  WalkFeatures features;
  wrentest::GroundTruth previous = path.truthAfter(0.0, 0.0);
  // Time is computed from the index rather than summed, so rounding errors do not build up over
  // 1800 samples.
  for (int i = 1; i * 0.1 <= duration; ++i) {
    const wrentest::GroundTruth truth = path.truthAfter(i * 0.1, i * 0.1);
    if (truth.location.floorId != previous.location.floorId) {
      (truth.walking ? features.stairsChanges : features.liftChanges) += 1;
    }
    features.stopInTheHall |=
        !truth.walking && std::abs(truth.point.x - 30) < 0.1 && std::abs(truth.point.y - 15) < 0.1;
    // The window is 2 m long, and at 1.3 m/s a sample falls every 0.13 m, so a pass along the
    // corridor cannot slip between samples.
    features.alongTheEastCorridor |= std::abs(truth.point.x - 54) < 0.1 && std::abs(truth.point.y - 15) < 1.0;
    features.turned |= std::abs(path.turnRateAt(i * 0.1)) > 10.0;
    previous = truth;
  }
  return features;
}

// Covers 24 walks. The stairs count is exact because planWalk takes the stairs once, and the
// events must fall within the first 180 s, not in the margin planned beyond them.
TEST(WalkPlannerTest, EveryWalkStopsTurnsAndChangesFloorByStairsAndLiftWithinThreeMinutes) {
  for (const std::uint64_t seed : {1u, 2u, 7u}) {
    for (int walk = 1; walk <= 8; ++walk) {
      SCOPED_TRACE(testing::Message() << "seed " << seed << " walk " << walk);
      const wrentest::WalkPath path(venue(), planWalk(venue(), seed, walk, 180.0, 1.3), 1.3, 60.0);
      EXPECT_GE(path.duration(), 180.0);
      const WalkFeatures features = featuresOf(path, 180.0);
      EXPECT_EQ(features.stairsChanges, 1);
      EXPECT_GE(features.liftChanges, 1);
      EXPECT_TRUE(features.stopInTheHall);
      EXPECT_TRUE(features.alongTheEastCorridor);
      EXPECT_TRUE(features.turned);
    }
  }
}

TEST(WalkPlannerTest, WalksDifferByNumberAndSeedAndRepeatForTheSame) {
  // Reduces a walk to its place and level after 30 s and its total length. The values are compared
  // exactly, so a repeated walk must match to the last bit.
  auto startOf = [](std::uint64_t seed, int walk) {
    const wrentest::WalkPath path(venue(), planWalk(venue(), seed, walk, 60.0, 1.3), 1.3, 60.0);
    const wrentest::GroundTruth truth = path.truthAfter(30.0, 0.0);
    return std::make_tuple(truth.point.x, truth.point.y, truth.point.level, path.duration());
  };
  EXPECT_EQ(startOf(1, 1), startOf(1, 1));
  EXPECT_NE(startOf(1, 1), startOf(1, 2));
  EXPECT_NE(startOf(1, 1), startOf(2, 1));
}

// The lift stands: no steps, the floor changes halfway, the user ends on the other floor's lift node.
TEST(WalkPlannerTest, LiftLegStandsAndChangesFloorHalfway) {
  wrentest::WalkPlan plan;
  plan.startAt(SimVenue::nodeId(1, 6))
      .walkTo(SimVenue::nodeId(1, 13))
      .takeLift(SimVenue::nodeId(3, 13), 10.0);
  const wrentest::WalkPath path(venue(), plan, 1.3, 60.0);
  // The leg to the lift is 3.5 m, so the ride starts after about 2.7 s. Its 10 s put the floor
  // change 5 s later, which the checks at 4.9 s and 5.1 s bracket.
  const double arrival = 3.5 / 1.3;
  EXPECT_NEAR(path.duration(), arrival + 10.0, 1e-9);
  EXPECT_FALSE(path.walkingAt(arrival + 1.0));
  EXPECT_EQ(path.truthAfter(arrival + 4.9, 0).location.floorId, 301);
  EXPECT_EQ(path.truthAfter(arrival + 5.1, 0).location.floorId, 303);
  EXPECT_EQ(path.truthAfter(arrival + 5.1, 0).edgeId, -1);

  // Building the plan does not fail. The mismatch is found when WalkPath fits the plan to the
  // venue.
  wrentest::WalkPlan wrong;
  wrong.startAt(SimVenue::nodeId(1, 6))
      .walkTo(SimVenue::nodeId(1, 13))
      .takeLift(SimVenue::nodeId(2, 12), 10.0);
  EXPECT_THROW(wrentest::WalkPath(venue(), wrong, 1.3, 60.0),
               std::invalid_argument); // the stairs, not the lift
}

} // namespace
} // namespace algorithm::sim

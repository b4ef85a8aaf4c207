/*
 * Tests a simulated walk: a WalkPlan of chained legs is laid over the synthetic venue, and the
 * walk built from it yields half-second ticks of sensor samples, beacon chirps and ground truth.
 * Several checks ask truthAt for the true state at a sample's own time and compare the sensor
 * stream with it, so corners, stairs and noise are judged against one source. The expected numbers
 * follow from 20 m edges and a walking speed of 1.3 m/s. The last tests cover seeds, other
 * starting places and plans that the walk's constructor has to refuse.
 */
#include "wrentest/SyntheticWalk.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <stdexcept>
#include <vector>

#include "wren/settings/Settings.h"
#include "wrentest/SyntheticVenue.h"

namespace algorithm::wrentest {
namespace {

// The whole corridor of the lower floor, up the stairs and along the upper floor, with a pause.
WalkPlan grandTour() {
  // Each leg starts where the previous one ended, so the order of calls is part of the plan. Four
  // 20 m edges lead from 11 to 15, the stairs take 8 s, and two more edges end at 23. Tests
  // compute their times from these legs, so a change here shifts them.
  WalkPlan plan;
  plan.startAt(11)
      .stand(3.0)
      .walkTo(12)
      .walkTo(13)
      .walkTo(14)
      .walkTo(15)
      .takeStairs(21, 8.0)
      .walkTo(22)
      .walkTo(23)
      .stand(2.0);
  return plan;
}

// Projects p on the line through both end nodes and clamps t, so a point beyond an end is measured
// to that end node. For an edge from (0, 0) to (20, 0) and p at (25, 3), t is 1.25, clamped to 1,
// and the result is hypot(5, 3), about 5.83. The level is ignored here.
double distanceToEdge(const SyntheticVenue &venue, const LocalPoint &p, std::int64_t edgeId) {
  const VenueEdge &edge = venue.edge(edgeId);
  const LocalPoint &a = venue.node(edge.startNodeId).point;
  const LocalPoint &b = venue.node(edge.endNodeId).point;
  const double t = std::clamp(
      ((p.x - a.x) * (b.x - a.x) + (p.y - a.y) * (b.y - a.y)) / (edge.length * edge.length), 0.0, 1.0);
  return std::hypot(p.x - (a.x + t * (b.x - a.x)), p.y - (a.y + t * (b.y - a.y)));
}

// The motion model's dispersion of one tick's samples (deviations from their mean, x only as an
// outlier test), as the engine classifies walking and standing.
double dispersion(const Tick &tick) {
  double my = 0;
  double mz = 0;
  for (const auto &sample : tick.accelerometer) {
    my += sample.sample.y;
    mz += sample.sample.z;
  }
  my /= static_cast<double>(tick.accelerometer.size());
  mz /= static_cast<double>(tick.accelerometer.size());
  double sum = 0;
  for (const auto &sample : tick.accelerometer) {
    // d is already a squared distance, so the sum collects fourth powers: a sample 0.2 g from the
    // mean weighs 16 times as much as one 0.1 g away.
    const double d = std::pow(sample.sample.y - my, 2) + std::pow(sample.sample.z - mz, 2);
    sum += d * d;
  }
  return sum / static_cast<double>(tick.accelerometer.size());
}

class SyntheticWalkTest : public testing::Test {
protected:
  SyntheticVenue venue;
  WalkOptions options;
};

TEST_F(SyntheticWalkTest, TicksCarryEverySensorInTimeOrder) {
  const SyntheticWalk walk(venue, grandTour(), options);
  // 3 s standing, 80 m at 1.3 m/s, 8 s of stairs, 40 m, 2 s standing.
  EXPECT_NEAR(walk.duration(), 3.0 + 80.0 / 1.3 + 8.0 + 40.0 / 1.3 + 2.0, 1e-9);
  // The walk lasts about 105.3 s, so there are 210 ticks and the last 0.3 s gets no tick of its
  // own.
  ASSERT_EQ(walk.ticks().size(), static_cast<std::size_t>(std::floor(walk.duration() / 0.5)));
  double previousTick = walk.startTime();
  for (const Tick &tick : walk.ticks()) {
    SCOPED_TRACE(tick.time - walk.startTime());
    EXPECT_NEAR(tick.time - previousTick, 0.5, 1e-9);
    EXPECT_EQ(tick.accelerometer.size(), 50u);
    EXPECT_EQ(tick.gyroscope.size(), 50u);
    EXPECT_EQ(tick.deviceMotion.size(), 50u);
    EXPECT_EQ(tick.compass.size(), 5u);
    // Three streams of 50 samples, 5 compass samples and 1 chirp list make 156 feeds.
    ASSERT_EQ(tick.feeds.size(), 156u);
    double previous = previousTick;
    for (const FeedEvent &feed : tick.feeds) {
      // Each tick covers the time after the previous tick up to and including its own, so a sample
      // on a boundary belongs to exactly one tick. Within a tick the feeds must be sorted by time.
      EXPECT_GT(feed.time, previousTick);
      EXPECT_LE(feed.time, tick.time);
      EXPECT_GE(feed.time, previous);
      EXPECT_TRUE(payloadMatchesFeed(feed.type, feed.payload));
      previous = feed.time;
    }
    // Chirps close each tick, after the motion samples of the same interval. The next check
    // compares addresses: the feed has to carry the very list that tick.chirps holds, not a copy.
    EXPECT_EQ(tick.feeds.back().type, settings::FeedWithBeaconChirps);
    EXPECT_EQ(payloadAs<beacons::BeaconReadingPtrList>(tick.feeds.back().payload), tick.chirps.get());
    EXPECT_FALSE(tick.chirps->empty());
    EXPECT_EQ(tick.truth.location.timestamp, tick.time);
    previousTick = tick.time;
  }
}

TEST_F(SyntheticWalkTest, TruthFollowsTheEdgesAtWalkingSpeedAndChangesFloorOnTheStairs) {
  const SyntheticWalk walk(venue, grandTour(), options);
  const auto &ticks = walk.ticks();
  bool upstairs = false;
  for (std::size_t i = 0; i < ticks.size(); ++i) {
    const GroundTruth &truth = ticks[i].truth;
    if (truth.edgeId >= 0) {
      EXPECT_LT(distanceToEdge(venue, truth.point, truth.edgeId), 1e-6) << i;
      EXPECT_EQ(venue.edge(truth.edgeId).floorId, truth.location.floorId);
    }
    EXPECT_EQ(truth.location.floorId, truth.point.level == 1 ? 201 : 202);
    if (i > 0) {
      const double step =
          std::hypot(truth.point.x - ticks[i - 1].truth.point.x, truth.point.y - ticks[i - 1].truth.point.y);
      // Half a second at 1.3 m/s covers 0.65 m. The step is the straight line between two ticks,
      // so it comes out shorter where the path bends or the walk pauses.
      EXPECT_LE(step, 0.65 + 1e-9);
      // Latches once level 2 is reached, so a later return to level 1 fails the next check.
      upstairs = upstairs || truth.point.level == 2;
      EXPECT_TRUE(!upstairs || truth.point.level == 2) << "the walk goes up once";
    }
  }
  EXPECT_TRUE(upstairs);
  // Standing at the start, walking east along the first edge, 0.65 m a tick.
  EXPECT_FALSE(walk.truthAt(walk.startTime() + 2.0).walking);
  // After 3 s of standing, 10 s at 1.3 m/s put the walker 13 m along the first edge.
  const GroundTruth early = walk.truthAt(walk.startTime() + 3.0 + 10.0);
  EXPECT_TRUE(early.walking);
  EXPECT_NEAR(early.point.x, 13.0, 1e-9);
  EXPECT_EQ(early.edgeId, 111);
  EXPECT_DOUBLE_EQ(early.heading, 90.0);
  // Half way up the stairs the floor changes; on the stairs there is no edge.
  const double stairsStart = walk.startTime() + 3.0 + 80.0 / 1.3;
  EXPECT_EQ(walk.truthAt(stairsStart + 3.9).location.floorId, 201);
  EXPECT_EQ(walk.truthAt(stairsStart + 4.1).location.floorId, 202);
  EXPECT_EQ(walk.truthAt(stairsStart + 4.1).edgeId, -1);
  // At the very end the walker is at node 23 and still reports the edge it arrived on.
  EXPECT_EQ(walk.truthAt(walk.startTime() + walk.duration()).edgeId, 122);
}

TEST_F(SyntheticWalkTest, CornersTurnAtTheTurnRateAndTheGyroscopeAndYawFollow) {
  const SyntheticWalk walk(venue, grandTour(), options);
  // The lower floor turns left twice (east, north, west), the upper floor right once (west, north).
  const double corner = walk.startTime() + 3.0 + 40.0 / 1.3; // at node 13
  // The turn is centred on the node: it is half done on reaching it, and the whole 90 degrees fit
  // into the 0.75 s on either side.
  EXPECT_NEAR(walk.truthAt(corner - 0.75).heading, 90.0, 1e-4);
  EXPECT_NEAR(walk.truthAt(corner).heading, 45.0, 1e-4);
  EXPECT_NEAR(walk.truthAt(corner + 0.75).heading, 0.0, 1e-4);

  double turned = 0; // degrees, clockwise positive, from the gyroscope
  double previous = walk.startTime();
  for (const Tick &tick : walk.ticks()) {
    for (const auto &sample : tick.gyroscope) {
      // Integrates the turn rate: radians per second become degrees, multiplied by the time since
      // the previous sample. The sign flips because the gyroscope counts counter-clockwise as
      // positive. previous runs on across ticks, so no interval is dropped between them.
      turned += -sample.sample.z * 180.0 / std::numbers::pi * (sample.time - previous);
      previous = sample.time;
    }
    for (const auto &sample : tick.deviceMotion) {
      using Slots = heading::DeviceMotionSensorData;
      // Yaw turns counter-clockwise: heading = -yaw while the offset is 0.
      const double heading =
          std::fmod(-sample.sample.values[Slots::kYaw] * 180.0 / std::numbers::pi + 360.0, 360.0);
      // The remainder folds the difference into -180 to 180, so headings of 359.99 and 0.01 count
      // as 0.02 degrees apart.
      EXPECT_NEAR(std::remainder(heading - walk.truthAt(sample.time).heading, 360.0), 0.0, 1e-4);
    }
  }
  EXPECT_NEAR(turned, -90.0 - 90.0 + 90.0, 3.0);

  // Compass headings scatter around the truth with the configured noise.
  double sum = 0;
  int count = 0;
  for (const Tick &tick : walk.ticks()) {
    for (const auto &sample : tick.compass) {
      sum += std::remainder(sample.sample.trueHeading - walk.truthAt(sample.time).heading, 360.0);
      ++count;
      // Both headings carry the same noise, so their difference is a constant 3 degrees to
      // rounding accuracy.
      EXPECT_NEAR(std::remainder(sample.sample.trueHeading - sample.sample.magneticHeading, 360.0), 3.0,
                  1e-9);
      EXPECT_EQ(sample.sample.headingAccuracy, 15.0);
    }
  }
  EXPECT_NEAR(sum / count, 0.0, 0.5);
}

TEST_F(SyntheticWalkTest, StepsReadAsWalkingAtAboutWalkingSpeedAndStandingAsStill) {
  const settings::Settings defaults;
  const SyntheticWalk walk(venue, grandTour(), options);
  double speeds = 0;
  int walking = 0;
  for (const Tick &tick : walk.ticks()) {
    const double metric = dispersion(tick);
    // The truth is read at both ends of the tick, and the 1e-6 keeps the earlier reading inside
    // this tick's interval. Ticks that begin standing and end walking, or the reverse, meet
    // neither condition and are left out of the limits.
    const bool stepping = walk.truthAt(tick.time - 0.5 + 1e-6).walking && tick.truth.walking;
    if (!tick.truth.walking && !walk.truthAt(tick.time - 0.5 + 1e-6).walking) {
      EXPECT_LT(metric, defaults.accelerometer.walkThresholdMin);
    } else if (stepping) {
      EXPECT_GT(metric, defaults.accelerometer.walkThresholdMin);
      EXPECT_LT(metric, defaults.accelerometer.walkThresholdMax);
      speeds += metric * defaults.accelerometer.computedSpeedLinearValue1 +
                defaults.accelerometer.computedSpeedLinearValue2;
      ++walking;
    }
    for (const auto &sample : tick.accelerometer) {
      EXPECT_NEAR(sample.sample.z, -1.0, 0.4); // face up
    }
  }
  // The 120 m on edges take 92.3 s, about 184 ticks, so a count above 100 shows that the average
  // below rests on most of the walk.
  ASSERT_GT(walking, 100);
  EXPECT_NEAR(speeds / walking, 1.3, 0.1);
}

// Every number of every record, so that two walks can be compared byte for byte.
std::vector<double> numbersOf(const SyntheticWalk &walk) {
  // Values go in a fixed order, tick by tick, but the length can vary, as it depends on how many
  // chirps each tick holds.
  std::vector<double> numbers;
  for (const Tick &tick : walk.ticks()) {
    numbers.insert(numbers.end(), {tick.time, tick.truth.location.latitude, tick.truth.location.longitude,
                                   tick.truth.heading});
    for (const auto &s : tick.accelerometer) {
      numbers.insert(numbers.end(), {s.time, s.sample.x, s.sample.y, s.sample.z});
    }
    for (const auto &s : tick.gyroscope) {
      numbers.insert(numbers.end(), {s.time, s.sample.x, s.sample.y, s.sample.z});
    }
    for (const auto &s : tick.deviceMotion) {
      numbers.push_back(s.time);
      numbers.insert(numbers.end(), s.sample.values.begin(), s.sample.values.end());
    }
    for (const auto &s : tick.compass) {
      numbers.insert(numbers.end(), {s.time, s.sample.magneticHeading, s.sample.trueHeading, s.sample.x});
    }
    for (const beacons::BeaconReading *reading : *tick.chirps) {
      numbers.insert(numbers.end(), {static_cast<double>(reading->identification.getId3int()), reading->rssi,
                                     reading->accuracy, reading->timestamp});
    }
  }
  return numbers;
}

TEST_F(SyntheticWalkTest, SameSeedGivesTheSameWalkAndAnotherSeedOtherNoise) {
  const std::vector<double> first = numbersOf(SyntheticWalk(venue, grandTour(), options));
  const std::vector<double> second = numbersOf(SyntheticWalk(venue, grandTour(), options));
  ASSERT_EQ(first.size(), second.size());
  // The size check above must come first, as memcmp reads first.size() values from both buffers.
  // Comparing bytes is stricter than == on doubles, which treats 0.0 and -0.0 as equal.
  EXPECT_EQ(std::memcmp(first.data(), second.data(), first.size() * sizeof(double)), 0);
  WalkOptions other = options;
  other.seed = 2;
  const std::vector<double> third = numbersOf(SyntheticWalk(venue, grandTour(), other));
  EXPECT_NE(first, third);
}

TEST_F(SyntheticWalkTest, StartsOnAnEdgeOrAtASurveyedPointAndStandsThere) {
  WalkPlan atPoint;
  atPoint.startAtSurveyPoint(202, 30).face(180.0).stand(10.0);
  const SyntheticWalk standing(venue, atPoint, options);
  ASSERT_EQ(standing.ticks().size(), 20u);
  for (const Tick &tick : standing.ticks()) {
    EXPECT_EQ(tick.truth.point.x, venue.floor(202).survey[30].point.x);
    EXPECT_EQ(tick.truth.point.y, venue.floor(202).survey[30].point.y);
    EXPECT_EQ(tick.truth.heading, 180.0);
    EXPECT_FALSE(tick.truth.walking);
    EXPECT_EQ(tick.truth.edgeId, venue.floor(202).survey[30].edgeId);
  }

  WalkPlan onEdge;
  onEdge.startOnEdge(113, 5.0).walkTo(13).walkTo(12); // back down the corridor: a U-turn, then a right turn
  const SyntheticWalk back(venue, onEdge, options);
  // 5 m back to node 13 and 20 m on to node 12 make 25 m. The turns add no time, and the U-turn is
  // already complete at the start, where the heading is 180.
  EXPECT_NEAR(back.duration(), 25.0 / 1.3, 1e-9);
  EXPECT_NEAR(back.truthAt(back.startTime()).heading, 180.0, 1e-9);
  EXPECT_NEAR(back.truthAt(back.startTime() + back.duration()).heading, 270.0, 1e-9);
}

TEST_F(SyntheticWalkTest, PlansThatDoNotFitTheVenueAreRefused) {
  const auto refused = [&](const WalkPlan &plan) {
    // The plan is built before this line runs, outside EXPECT_THROW, so the builder has to accept
    // each bad plan and the constructor has to reject it.
    EXPECT_THROW(SyntheticWalk(venue, plan, options), std::invalid_argument);
  };
  refused(WalkPlan());
  refused(WalkPlan().stand(1.0));
  refused(WalkPlan().startAt(11));                // no leg
  refused(WalkPlan().startAt(99).stand(1.0));     // no such node
  refused(WalkPlan().startAt(11).walkTo(13));     // no edge from 11 to 13
  refused(WalkPlan().startAt(11).walkTo(21));     // another floor
  refused(WalkPlan().startAt(11).takeStairs(21)); // not at the stairs
  refused(WalkPlan().startAt(15).takeStairs(14)); // not a stair node
  refused(WalkPlan().startAt(11).stand(0.0));
  // Edges are 20 m long, so 25 m lies past the end. The next plan asks for index 81, while the 81
  // survey points end at index 80.
  refused(WalkPlan().startOnEdge(111, 25.0).stand(1.0));
  refused(WalkPlan().startAtSurveyPoint(201, 81).stand(1.0));
  refused(WalkPlan().startAt(11).stand(1.0).face(10.0));
  refused(WalkPlan().startAt(11).face(10.0).walkTo(12)); // a walk faces its way
  WalkOptions still = options;
  // The speed is checked even for a plan that only stands.
  still.walkingSpeed = 0.0;
  EXPECT_THROW(SyntheticWalk(venue, WalkPlan().startAt(11).stand(1.0), still), std::invalid_argument);
}

} // namespace
} // namespace algorithm::wrentest

/*
 * Puts the engine through single cycles, a cook followed by a run, and checks how the orange dot,
 * the motion and the gyroscope records shape the green dots and the blue dot. The usual path is to
 * seed a corridor, cook, overwrite the cooked records with chosen ones and run, so that one
 * decision at a time is isolated. That order matters, because the cook writes the same records the
 * tests replace. Results are read back from the engine, the shared settings and the recorded
 * listener events.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "wren/accelerometer/AccelerometerData.h"
#include "wren/engine/Algorithm.h"
#include "wren/gyroscope/GyroMaster.h"
#include "wren/gyroscope/GyroNotification.h"
#include "wrentest/EngineFixture.h"

namespace {

using namespace algorithm::settings;
using wrentest::EngineTest;
namespace graph = algorithm::graph;
namespace helpers = algorithm::helpers;

// The speed goes in after clear(), so nothing clear() sets can replace it. With the default of 0 a
// run does not carry the green dots forward.
algorithm::accelerometer::AccelerometerData motion(MotionType type, double metresPerTick = 0) {
  algorithm::accelerometer::AccelerometerData data;
  data.clear(type);
  data.speedMetersPerAlgo = metresPerTick;
  return data;
}

// A run whose orange dot and motion the test sets after the cook.
class CycleTest : public EngineTest {
protected:
  // Seeds the green dots and the blue dot 40 m along the corridor.
  void seed() {
    build();
    feedCmx(fix());
    tick();
    ASSERT_FALSE(greenDots().empty());
    ASSERT_TRUE(engine->getCookedBlueDot().isValid());
  }

  // The chosen orange dot and motion go in between the cook and the run; set before the cook, they
  // could be replaced by what it works out itself. The dot gets the current time, as one cooked in
  // this tick would have.
  void runWith(const graph::IndoorLocation &orange, MotionType type, double metresPerTick = 0) {
    clock.advance(0.5);
    engine->cookAlgorithmInput();
    graph::IndoorLocation stamped = orange;
    stamped.timestamp = helpers::doubletime();
    engine->setCookedOrangeDot(stamped);
    engine->setCookedAccelerometerData(motion(type, metresPerTick));
    engine->runAlgorithm();
  }

  // A cook with the motion still locked, as before the first orange dot: the motion master, fed no
  // samples, does not take over, and the CMX fix keeps answering.
  void cookStanding() {
    clock.advance(0.5);
    engine->setCookedAccelerometerData(motion(MT_LOCKED_STATIONARY));
    engine->cookAlgorithmInput();
  }

  double bestEast() const { return eastOf(greenDots()[0]->getIndoorLocation()); }
};

TEST_F(CycleTest, FirstCookWithAFloorMakesTheOrangeDotTheBlueDot) {
  build();
  feedCmx(fix());
  listener.events.clear();
  clock.advance(0.5);
  engine->cookAlgorithmInput();
  // The floor change: the orange dot again after the reset, the floor diagnostics (no provider wants
  // chirps) and the orange dot drawn as the blue dot at once.
  const std::vector<std::string> kinds = listener.kinds();
  const std::vector<std::string> expected{"RawEstimatePositionUpdate", "ColorDotPositionUpdate",
                                          "RawEstimatePositionUpdate", "FloorDiagInfo",
                                          "BluedotPositionUpdate"};
  ASSERT_GE(kinds.size(), expected.size());
  const auto start = std::find(kinds.begin(), kinds.end(), "RawEstimatePositionUpdate");
  ASSERT_NE(start, kinds.end());
  EXPECT_EQ(std::vector<std::string>(start, start + expected.size()), expected);
  // The exact count catches a repeated orange dot that the sequence check, which compares five
  // events and then stops, would let through.
  EXPECT_EQ(listener.count("RawEstimatePositionUpdate"), 2u);
  const graph::IndoorLocation orange = engine->getCookedOrangeDot();
  EXPECT_EQ(orange.floorId, kFloor);
  EXPECT_EQ(engine->getCookedBlueDot().latitude, orange.latitude);
  EXPECT_EQ(engine->getCookedBlueDot().longitude, orange.longitude);
  EXPECT_EQ(settings.algoCurrentFloorId, kFloor);
  EXPECT_EQ(graph.getFloorId(), kFloor);
  EXPECT_GT(settings.initialFloorTime, 0);
  EXPECT_GT(settings.initialBlueDotTime, 0);
  // The valid orange dot released the locked motion before the floor change locked it again.
  EXPECT_EQ(engine->getCookedAccelerometerData().motion, MT_LOCKED_STATIONARY);
}

TEST_F(CycleTest, FloorChangeInCookDropsTheGreenDots) {
  seed();
  for (int i = 0; i < 2; ++i) {
    cookStanding();
    engine->runAlgorithm();
  }
  feedCmx(fix(40, 0.9f, kUpperFloor));
  std::size_t from = listener.events.size();
  // The switch may take several cooks after the upstairs fix arrives. from moves up before each
  // one and so ends at the start of the cook that switched, which keeps earlier orange dots out of
  // the count below.
  for (int i = 0; i < 4 && settings.algoCurrentFloorId != kUpperFloor; ++i) {
    from = listener.events.size();
    cookStanding();
  }
  ASSERT_EQ(settings.algoCurrentFloorId, kUpperFloor);
  EXPECT_TRUE(greenDots().empty());
  EXPECT_EQ(listener.count("RawEstimatePositionUpdate", from), 2u);
  EXPECT_EQ(engine->getCookedBlueDot().floorId, kUpperFloor);
  EXPECT_EQ(engine->getCookedBlueDot().longitude, engine->getCookedOrangeDot().longitude);
  engine->runAlgorithm();
  ASSERT_FALSE(greenDots().empty());
  EXPECT_EQ(greenDots()[0]->edge->id, 21);
}

// With no fix fed, a tick still reports a blue dot, but an invalid one, and no edge positions
// follow because there are no green dots.
TEST_F(CycleTest, WithoutAnyOrangeDotEveryRunReportsAnEmptyBlueDot) {
  build();
  listener.events.clear();
  for (int i = 0; i < 3; ++i) {
    tick();
  }
  ASSERT_EQ(listener.count("BluedotPositionUpdate"), 3u);
  for (const auto &event : listener.events) {
    if (event.kind == "BluedotPositionUpdate") {
      EXPECT_EQ(event.location.provider, Algo);
      EXPECT_FALSE(event.location.isValid());
    }
  }
  EXPECT_TRUE(greenDots().empty());
  EXPECT_EQ(listener.count("EstimatedEdgePositionsUpdate"), 0u);
}

// The reset test and the seed of a reset, with an orange dot `east` metres beyond the best green dot.
TEST_F(CycleTest, ResetTestAndSeed) {
  // The rows use k = 5 for walking and k = 2 for stationary or locked: at 0.5 that gives 5 / 0.25
  // = 20 and 2 / 0.25 = 8. The fixed limits of 15 m walking and 12 m stationary apply as well, so
  // 13 m at 0.3 resets although 2 / 0.09 is about 22.2. A reset at 9 m blends, for instance to
  // 0.85 * 9 = 7.65 m ahead; the resets at 11 m and beyond land on the orange dot itself.
  struct Case {
    const char *name;
    MotionType motion;
    double ahead;
    float confidence;
    double limit;     // k / c squared
    double seedAhead; // where the best green dot ends, metres beyond the old one
  };
  const Case cases[] = {
      {"walking 9 m at 0.5: limits 20 and 15, no reset", MT_WALKING, 9, 0.5f, 20, 0},
      {"stationary 9 m at 0.5: limit 8, reset 85 % orange", MT_STATIONARY, 9, 0.5f, 8, 0.85 * 9},
      {"stationary 11 m: the orange dot unblended", MT_STATIONARY, 11, 0.5f, 8, 11},
      {"walking 9 m at 0.9: reset 60 % orange", MT_WALKING, 9, 0.9f, 5 / (0.9 * 0.9), 0.6 * 9},
      {"walking 11 m at 0.9: the orange dot unblended", MT_WALKING, 11, 0.9f, 5 / (0.9 * 0.9), 11},
      {"stationary 13 m at 0.3: beyond the 12 m limit", MT_STATIONARY, 13, 0.3f, 2 / (0.3 * 0.3), 13},
      {"walking 16 m at 0.5: beyond the 15 m limit", MT_WALKING, 16, 0.5f, 20, 16},
      {"locked counts as stationary", MT_LOCKED_STATIONARY, 9, 0.5f, 8, 0.85 * 9},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // Destroys the engine through its smart pointer, unlike engine->reset(type), so each row
    // starts from a newly built one.
    engine.reset();
    seed();
    const double before = bestEast();
    runWith(fix(before + c.ahead, c.confidence), c.motion);
    EXPECT_NEAR(settings.distanceToBestGreenDot, c.ahead, 0.01);
    EXPECT_NEAR(settings.resetDistanceLimit, static_cast<float>(c.limit), 1e-4);
    ASSERT_FALSE(greenDots().empty());
    EXPECT_NEAR(bestEast() - before, c.seedAhead, 0.02);
  }
}

// A confidence of 0 makes the limit a division by zero, which in floating point is infinity, so no
// distance exceeds it. The 4 m also stay under the fixed walking limit of 15 m, and the green dot
// keeps its place.
TEST_F(CycleTest, ResetTestWithoutConfidenceHasNoConfidenceLimit) {
  seed();
  const double before = bestEast();
  runWith(fix(before + 4, 0.0f), MT_WALKING);
  EXPECT_TRUE(std::isinf(settings.resetDistanceLimit));
  EXPECT_NEAR(bestEast(), before, 0.01);
}

TEST_F(CycleTest, WalkingMovesTheBlueDotAtMostThreeStepsARun) {
  struct Case {
    double orangeAhead;
    bool capped;
  };
  // 1.2 m a tick: the green dot walks 1.2 m and the position is 0.4 orange + 0.6 green, 4.3 m ahead
  // (more than 3.6 m) or 1.5 m ahead.
  const Case cases[] = {{9, true}, {2, false}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.orangeAhead);
    engine.reset();
    seed();
    const graph::IndoorLocation blue = engine->getCookedBlueDot();
    const double best = bestEast();
    listener.events.clear();
    // Confidence 0.5 puts the walking limit at 20 m, so 9 m ahead does not reset and the green dot
    // only walks. The position is then 0.4 * 9 + 0.6 * 1.2 = 4.32 m ahead, cut to 3 * 1.2 = 3.6 m,
    // or 0.4 * 2 + 0.6 * 1.2 = 1.52 m, reached in full.
    runWith(fix(best + c.orangeAhead, 0.5f), MT_WALKING, 1.2);
    EXPECT_NEAR(bestEast() - best, 1.2, 0.01);
    const graph::IndoorLocation position =
        helpers::blendLocations(0.4f, engine->getCookedOrangeDot(), greenDots()[0]->getIndoorLocation());
    const graph::IndoorLocation moved = engine->getCookedBlueDot();
    EXPECT_EQ(moved.latitude, helpers::moveTo(blue, position, 3.6).latitude);
    EXPECT_EQ(moved.longitude, helpers::moveTo(blue, position, 3.6).longitude);
    const double step = blue.distanceFrom2D(moved);
    if (c.capped) {
      EXPECT_NEAR(step, 3.6, 1e-6);
    } else {
      EXPECT_LT(step, 3.6);
      EXPECT_EQ(moved.longitude, position.longitude);
    }
    EXPECT_DOUBLE_EQ(settings.lastMovedDistance, step);
    EXPECT_DOUBLE_EQ(settings.lastMovedHeading, helpers::directionBetweenTwoPoints(blue, moved));
    EXPECT_EQ(moved.confidenceFactor, 0.9f);
    EXPECT_EQ(moved.confidenceRadius, 3.0f);
    // Heading unknown: the destination is the node the dot already walks toward, the east end.
    const std::vector<std::string> kinds = listener.kinds();
    const auto destination = std::find(kinds.begin(), kinds.end(), "DestinationNodeChanged");
    ASSERT_NE(destination, kinds.end());
    const auto &event = listener.events[destination - kinds.begin()];
    EXPECT_EQ(event.id, 11);
    EXPECT_NEAR(event.heading, 90, 0.01);
    EXPECT_EQ(kinds.back(), "EstimatedEdgePositionsUpdate");
    EXPECT_EQ(*(kinds.end() - 2), "BluedotPositionUpdate");
  }
}

TEST_F(CycleTest, TheBlueDotFromTheGreenDotsCarriesTheirConfidenceNotTheOrangeDots) {
  struct Case {
    MotionType motion;
    double metresPerTick;
  };
  const Case cases[] = {{MT_STATIONARY, 0}, {MT_WALKING, 1.2}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.motion);
    engine.reset();
    seed();
    // Factor 0.5 and radius 12 differ from the 0.9 and 3 expected below, so a value carried over
    // from the orange dot would show. At 2 m ahead neither motion resets (limits 8 and 20), and
    // the existing green dots stay in charge.
    graph::IndoorLocation orange = fix(bestEast() + 2, 0.5f);
    orange.confidenceRadius = 12.0f;
    runWith(orange, c.motion, c.metresPerTick);
    ASSERT_FALSE(greenDots().empty());
    EXPECT_EQ(engine->getCookedBlueDot().confidenceFactor, 0.9f);
    EXPECT_EQ(engine->getCookedBlueDot().confidenceRadius, 3.0f);
    EXPECT_EQ(settings.lastBlueDot.confidenceFactor, 0.9f);
    EXPECT_EQ(settings.lastBlueDot.confidenceRadius, 3.0f);
    EXPECT_EQ(listener.events.back().kind, "EstimatedEdgePositionsUpdate");
  }
}

TEST_F(CycleTest, WalkingOntoTheSameSpotLeavesTheLastMoveAlone) {
  seed();
  // Arbitrary marker values; finding them unchanged afterwards shows that a move of length zero is
  // not recorded.
  settings.lastMovedDistance = 4.5;
  settings.lastMovedHeading = 33;
  // Standing still on the blue dot: no move, no blend away from it.
  const graph::IndoorLocation blue = engine->getCookedBlueDot();
  clock.advance(0.5);
  engine->cookAlgorithmInput();
  engine->setCookedOrangeDot(graph::IndoorLocation(Algo));
  engine->setCookedAccelerometerData(motion(MT_WALKING, 0));
  // Placed between the cook and the run, with a speed of 0, so that the run finds the green dot
  // exactly on the blue dot.
  greenDots()[0]->here.latitude = blue.latitude;
  greenDots()[0]->here.longitude = blue.longitude;
  engine->runAlgorithm();
  EXPECT_EQ(settings.lastMovedDistance, 4.5);
  EXPECT_EQ(settings.lastMovedHeading, 33);
}

TEST_F(CycleTest, TwoCompletedTurnsAreUsedOnePerTick) {
  seed();
  algorithm::gyroscope::GyroMaster &gyro = *engine->getGyroMaster();
  algorithm::gyroscope::GyroNotification starting;
  starting.fill(algorithm::gyroscope::TURN_STARTING, helpers::doubletime(), 10, 10, 0, 0.5f);
  algorithm::gyroscope::GyroNotification first;
  first.fill(algorithm::gyroscope::TURN_COMPLETE, helpers::doubletime(), 90, 90, 0, 0.8f);
  algorithm::gyroscope::GyroNotification second;
  second.fill(algorithm::gyroscope::TURN_COMPLETE, helpers::doubletime(), -45, -45, 90, 0.8f);
  // The starting notification is queued first but yields no angle of its own: the first cook
  // already answers 90. The second turn waits for the next cook, and the third cook, with no
  // completed turn left, answers 0.
  gyro.notifications.enqueue(starting);
  gyro.notifications.enqueue(first);
  gyro.notifications.enqueue(second);
  const double expected[] = {90, -45, 0};
  for (double angle : expected) {
    clock.advance(0.5);
    engine->cookAlgorithmInput();
    EXPECT_EQ(engine->getCookedGyroscopeData().turnAngleNormalized, angle);
    engine->runAlgorithm();
  }
}

TEST_F(CycleTest, SignificantTurnOpensEveryGreenDotsWindow) {
  seed();
  clock.advance(0.5);
  engine->cookAlgorithmInput();
  algorithm::gyroscope::GyroNotification turn;
  turn.fill(algorithm::gyroscope::TURN_COMPLETE, helpers::doubletime(), 90, 90, 0, 0.8f);
  // Set after the cook, which writes a gyroscope record of its own from the queue.
  engine->setCookedGyroscopeData(turn);
  // Without an orange dot the turn re-seeds nothing.
  engine->setCookedOrangeDot(graph::IndoorLocation(Algo));
  // Read before the run, which takes it as the position at turn. The validity check keeps the last
  // comparison from passing on two empty locations.
  const graph::IndoorLocation lastGood = engine->getSelectedDot(GDT_LAST_GOOD_ORANGE_DOT);
  ASSERT_TRUE(lastGood.isValid());
  engine->runAlgorithm();
  ASSERT_FALSE(greenDots().empty());
  for (const auto &dot : greenDots()) {
    EXPECT_TRUE(dot->isSignificantWindowOpen());
  }
  // The turn remembers the last good orange dot as the position at turn.
  EXPECT_EQ(engine->getSelectedDot(GDT_POSITION_AT_TURN).longitude, lastGood.longitude);
}

} // namespace

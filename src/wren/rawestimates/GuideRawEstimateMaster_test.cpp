/*
 * Drives the simulated walk through a virtual clock and compares its dots with positions computed
 * independently. planOf builds waypoints from bearings and lengths, and alongThePlan finds the
 * point a given distance along the same legs, so each dot can be checked against step count times
 * step length. Further tests cover plans too short to walk, restarts after a reset, payloads that
 * must be ignored, and the logged text.
 */
#include "wren/rawestimates/GuideRawEstimateMaster.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "wren/graph/Geometry.h"
#include "wren/helpers/Clock.h"
#include "wren/helpers/DiagnosticSink.h"
#include "wren/settings/Settings.h"

namespace algorithm {
namespace {

using namespace settings;

constexpr double kStart = 20000.0;
constexpr double kCentimetre = 0.01;

struct Leg {
  double bearing; // degrees
  double length;  // metres
};

// Waypoints from a start point, one leg after another.
GuidePlan planOf(const std::vector<Leg> &legs, float delay, float step) {
  GuidePlan plan;
  plan.delayBeforeStart = delay;
  plan.stepLength = step;
  graph::IndoorLocation waypoint(40.7500, -73.9800, 7, 2, None);
  plan.locations.push_back(waypoint);
  for (const Leg &leg : legs) {
    waypoint = helpers::moveADistanceWithDirection(waypoint, leg.bearing, leg.length);
    plan.locations.push_back(waypoint);
  }
  return plan;
}

// The point `distance` metres along the plan's legs, or the last waypoint past their end.
graph::IndoorLocation alongThePlan(const GuidePlan &plan, const std::vector<Leg> &legs, double distance) {
  // Spends the distance leg by leg: 3 m along legs of 2.5 m and 3 m leaves 0.5 m on the second.
  for (std::size_t i = 0; i < legs.size(); ++i) {
    if (distance <= legs[i].length) {
      return helpers::moveADistanceWithDirection(plan.locations.at(i), legs[i].bearing, distance);
    }
    distance -= legs[i].length;
  }
  return plan.locations.at(legs.size());
}

// Members are built in declaration order, so log capture and virtual time are in place before the
// master is constructed, and the settings exist before it takes their address. The blue dot gets
// floor 12 while planOf uses floor 7, which shows where a dot's floor comes from.
class GuideRawEstimateMasterTest : public ::testing::Test {
protected:
  GuideRawEstimateMasterTest() { settings.lastBlueDot = graph::IndoorLocation(40.75, -73.98, 12, 3, None); }

  graph::IndoorLocation ask() { return master.getCookedEstimatedLocation().getLocation(); }

  // Takes the plan by value because the payload needs a non-const pointer. The copy dies on
  // return, so the master must have copied the plan by then.
  void feed(GuidePlan plan) { master.feedData(FeedWithGuidePlan, &plan); }

  helpers::DiagnosticCapture quiet; // fed plans are logged
  helpers::VirtualClock clock{kStart};
  Settings settings;
  GuideRawEstimateMaster master{&settings};
};

TEST_F(GuideRawEstimateMasterTest, NewMasterIsIdleWithTheDefaultPlan) {
  EXPECT_EQ(master.provider, Guide);
  EXPECT_EQ(master.operatingRegions, RegionIndoorBle | RegionIndoorNoBle);
  EXPECT_EQ(master.wantedFeeds, FeedWithGuidePlan);
  EXPECT_EQ(master.responses, RespondWithLatLon | RespondWithFloor);
  EXPECT_EQ(master.guideState, GuideRawEstimateMaster::Idle);
  EXPECT_FLOAT_EQ(master.plan.delayBeforeStart, 5.0f);
  EXPECT_FLOAT_EQ(master.plan.stepLength, 0.8534f);
  EXPECT_TRUE(master.plan.locations.empty());
  // An idle master still answers, with an invalid location that carries its provider.
  const graph::IndoorLocation dot = ask();
  EXPECT_FALSE(dot.isValid());
  EXPECT_EQ(dot.provider, Guide);
}

// Each plan is walked dot by dot: nothing before its delay, the first waypoint at the delay, then one
// step per query along the legs, the last dot on the last waypoint and nothing after it.
TEST_F(GuideRawEstimateMasterTest, PlansAreWalkedDotByDot) {
  struct Case {
    const char *name;
    std::vector<Leg> legs;
    float delay;
    float step;
    int dotsAfterTheFirst; // the last of them lands on the last waypoint
  };
  // The dot count is the total length divided by the step, rounded up: 2 / 0.8534 gives 3, 5.5 / 1
  // gives 6 and 7.8 / 1.2 gives 7. In the second case the third dot rounds the corner.
  const Case cases[] = {
      {"two waypoints 2 m apart, default step and delay", {{90, 2}}, 5.0f, 0.8534f, 3},
      {"a corner carries the rest of the step on", {{90, 2.5}, {0, 3}}, 2.0f, 1.0f, 6},
      {"three legs, no delay", {{45, 2}, {135, 1.8}, {270, 4}}, 0.0f, 1.2f, 7},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // One master serves all the cases, so the clock goes back to the start before each plan is
    // fed.
    clock.set(kStart);
    const GuidePlan plan = planOf(c.legs, c.delay, c.step);
    feed(plan);
    ASSERT_EQ(master.guideState, GuideRawEstimateMaster::Waiting);

    // With no delay there is no moment before the start to query.
    if (c.delay > 0) {
      clock.set(kStart + c.delay - 0.1);
      EXPECT_FALSE(ask().isValid());
      EXPECT_EQ(master.guideState, GuideRawEstimateMaster::Waiting);
    }
    // The delay is inclusive: a query exactly at its end starts the walk.
    clock.set(kStart + c.delay);
    graph::IndoorLocation dot = ask();
    EXPECT_EQ(master.guideState, GuideRawEstimateMaster::Walking);
    EXPECT_LT(dot.distanceFrom2D(plan.locations.at(0)), kCentimetre);
    EXPECT_EQ(dot.description, "[0]");

    double total = 0;
    for (const Leg &leg : c.legs) {
      total += leg.length;
    }
    for (int i = 1; i <= c.dotsAfterTheFirst; ++i) {
      SCOPED_TRACE(i);
      // The amount of time is irrelevant once walking; the query itself moves the dot.
      clock.advance(0.5);
      dot = ask();
      ASSERT_TRUE(dot.isValid());
      EXPECT_LT(dot.distanceFrom2D(alongThePlan(plan, c.legs, i * c.step)), kCentimetre);
      EXPECT_EQ(dot.provider, Guide);
      EXPECT_EQ(dot.floorId, 12); // the blue dot's floor
      EXPECT_FLOAT_EQ(dot.confidenceFactor, 0.5f);
      EXPECT_EQ(dot.description, "[" + std::to_string(i) + "]");
      EXPECT_EQ(settings.guideDot.latitude, dot.latitude);
      EXPECT_EQ(master.lastGoodLocation.latitude, dot.latitude);
      // The state is already Idle when the last dot is returned, though that dot is valid.
      EXPECT_EQ(master.guideState == GuideRawEstimateMaster::Walking, i < c.dotsAfterTheFirst);
      // Checks the table against the legs: the walked distance reaches the total at the last dot
      // and not before. The small tolerance absorbs floating-point error.
      EXPECT_EQ(i * c.step >= total - 1e-6, i == c.dotsAfterTheFirst);
    }
    const graph::IndoorLocation &last = plan.locations.at(c.legs.size());
    // Exact equality, since the final step must end on the waypoint itself and not overshoot it.
    EXPECT_EQ(dot.latitude, last.latitude);
    EXPECT_EQ(dot.longitude, last.longitude);

    clock.advance(0.5);
    dot = ask();
    EXPECT_FALSE(dot.isValid());
    EXPECT_EQ(dot.provider, Guide);
    // The shared guide dot is cleared as well, so no old position lingers in the settings after
    // the walk.
    EXPECT_FALSE(settings.guideDot.isValid());
  }
}

TEST_F(GuideRawEstimateMasterTest, OneWaypointNeverStarts) {
  GuidePlan plan = planOf({}, 1.0f, 1.0f);
  feed(plan);
  EXPECT_EQ(master.guideState, GuideRawEstimateMaster::Idle);
  // A reset must not start such a plan either, since it applies the same two-waypoint condition as
  // feeding.
  master.reset(RT_FULL);
  EXPECT_EQ(master.guideState, GuideRawEstimateMaster::Idle);
  clock.advance(100);
  EXPECT_FALSE(ask().isValid());
}

TEST_F(GuideRawEstimateMasterTest, AnyResetStartsTheWalkAgainAfterTheDelay) {
  for (const ResetType type : {RT_FULL, RT_FLOOR_CHANGE, RT_COMPASS_CALIBRATE, RT_USER_REQUEST}) {
    SCOPED_TRACE(type);
    clock.set(kStart);
    const GuidePlan plan = planOf({{90, 10}}, 2.0f, 1.0f);
    feed(plan);
    clock.advance(2);
    ask();
    clock.advance(0.5);
    ask();
    clock.advance(0.5);
    // Dot 0 came at the delay and the two later queries made dots 1 and 2, so the walk is under
    // way when the reset comes.
    EXPECT_EQ(ask().description, "[2]");

    const double resetAt = clock.now();
    master.reset(type);
    EXPECT_EQ(master.guideState, GuideRawEstimateMaster::Waiting);
    // The delay counts from the reset, not from the feeding: with 2 s of delay, 1.9 s later is too
    // early and 2 s later starts at waypoint 0.
    EXPECT_EQ(master.startTime, resetAt);
    clock.set(resetAt + 1.9);
    EXPECT_FALSE(ask().isValid());
    clock.set(resetAt + 2);
    const graph::IndoorLocation dot = ask();
    EXPECT_LT(dot.distanceFrom2D(plan.locations.at(0)), kCentimetre);
    EXPECT_EQ(dot.description, "[0]");
  }
}

TEST_F(GuideRawEstimateMasterTest, NullAndForeignPayloadsAreIgnored) {
  const GuidePlan plan = planOf({{90, 10}}, 2.0f, 1.0f);
  feed(plan);
  graph::IndoorLocation location(41.0, -73.0);
  // A null plan, a foreign record and an empty payload all come out of payloadAs as null, so the
  // stored plan survives.
  master.feedData(FeedWithGuidePlan, static_cast<GuidePlan *>(nullptr));
  master.feedData(FeedWithGuidePlan, &location);
  master.feedData(FeedWithGuidePlan, FeedPayload{});
  GuidePlan other = planOf({{0, 5}, {90, 5}}, 9.0f, 2.0f);
  // A proper plan under another feed bit is dropped too. It differs in waypoint count and delay,
  // so either check below would reveal it.
  master.feedData(FeedWithCMX, &other);
  EXPECT_EQ(master.plan.locations.size(), 2u);
  EXPECT_FLOAT_EQ(master.plan.delayBeforeStart, 2.0f);
  EXPECT_EQ(master.status, STA_feedData);
}

TEST_F(GuideRawEstimateMasterTest, AFedPlanIsLogged) {
  GuidePlan plan;
  plan.delayBeforeStart = 2.5f;
  plan.locations.push_back(graph::IndoorLocation(40.75, -73.98, 7, 2, None));
  // Floor -1 is printed as FLOOR_ID_UNKNOWN.
  plan.locations.push_back(graph::IndoorLocation(40.7501, -73.9801, -1, 2, None));
  // Opened after the fixture's own capture, so that the text fed from here on can be read.
  helpers::DiagnosticCapture capture;
  feed(plan);
  EXPECT_EQ(capture.text(), "GuidePlan:\n"
                            "  delayBeforeStart=2.5 seconds\n"
                            "  [0] [40.75,-73.98,7]\n"
                            "  [1] [40.7501,-73.9801,FLOOR_ID_UNKNOWN]\n");
}

TEST(GuidePlanTest, ClearEmptiesTheWaypointsAndKeepsTheTiming) {
  GuidePlan plan;
  plan.stepLength = 1.5f;
  plan.locations.push_back(graph::IndoorLocation(40.75, -73.98));
  plan.clear();
  EXPECT_TRUE(plan.locations.empty());
  EXPECT_FLOAT_EQ(plan.stepLength, 1.5f);
}

} // namespace
} // namespace algorithm

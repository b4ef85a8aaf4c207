/*
 * Checks the heading fusion from single records up to a simulated walk. Records enter through
 * feedData, and the fixture's helpers keep the order the class needs: yaw update, then
 * getCookedHeading, then the correction. Headings grow clockwise while the attitude yaw grows
 * counterclockwise, so a right turn is a falling yaw. Where a state would take many steps to
 * reach, the tests set the public fields directly. The walk fixture at the end builds on the same
 * helpers and adds a simulated walker with noisy sensors.
 */
#include "wren/heading/HeadingMaster.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>

#include "wren/accelerometer/AccelerometerSensorData.h"
#include "wren/compass/CompassSensorData.h"
#include "wren/gyroscope/GyroNotification.h"
#include "wren/gyroscope/GyroSensorData.h"
#include "wren/heading/DeviceMotionSensorData.h"
#include "wren/helpers/Angles.h"
#include "wren/helpers/Clock.h"
#include "wren/helpers/DiagnosticSink.h"
#include "wren/settings/Environment.h"
#include "wren/settings/Settings.h"

namespace algorithm::heading {
namespace {

using namespace settings;

constexpr double kRadiansPerDegree = 0.017453292519943295;

class HeadingMasterTest : public ::testing::Test {
protected:
  // Only stores the raw heading; a motion call has to follow before it can become the anchor.
  void compass(double trueHeading, double accuracy = 5, double magnetic = 0) {
    compass::CompassSensorData sample;
    sample.trueHeading = trueHeading;
    sample.magneticHeading = magnetic;
    sample.headingAccuracy = accuracy;
    master_.feedData(FeedWithCompassSensorData, &sample);
  }
  // The device's attitude yaw, degrees counterclockwise.
  void motion(double yawDegrees) {
    DeviceMotionSensorData sample;
    // Wraps into [-180, 180): 190 degrees becomes -170.
    const double wrapped = helpers::normalizeHeading(yawDegrees + 180) - 180;
    sample.values[DeviceMotionSensorData::kYaw] = wrapped * kRadiansPerDegree;
    master_.feedData(FeedWithDeviceMotionData, &sample);
  }
  // One walking correction as the engine's cook step makes it.
  double correct(double distance, double walked, double edge) {
    // Refreshes the cached heading the correction reads; without it the correction would use the
    // heading from before the last yaw change.
    master_.getCookedHeading();
    return master_.correctCompassHeadingBaseOnOrangeDot(distance, walked, edge, 0);
  }
  // Aligned to `heading` with the corrections converged, at yaw 0.
  void settle(double heading, double edge) {
    motion(0);
    // The override adds the current yaw to the anchor, so the yaw is brought to 0 first and the
    // anchor equals the heading.
    master_.overrideCompassHeading(heading);
    master_.adjustmentsCompleted = true;
    // With an edge already remembered, the first correction isn't spent on storing one.
    master_.lastEdgeHeading = static_cast<float>(edge);
    master_.getCookedHeading();
  }

  // Declared before master_ so that the virtual time is in place when the master's heading history
  // reads the clock in its constructor.
  helpers::VirtualClock clock_{1'700'000'000.0};
  Settings settings_;
  HeadingMaster master_{&settings_};
};

TEST_F(HeadingMasterTest, IdentityAndStart) {
  EXPECT_EQ(master_.provider, Heading);
  EXPECT_EQ(master_.wantedFeeds, 0xc10800);
  EXPECT_EQ(master_.getCookedHeading(), -999);
  EXPECT_EQ(master_.getRawHeading(), -999);
  EXPECT_EQ(master_.headingAnchor, -999);
  EXPECT_FALSE(master_.aligned);
  EXPECT_EQ(master_.quaternion[0], 1.0f);
  EXPECT_EQ(master_.sampleFrequency, 11.0f);
}

TEST_F(HeadingMasterTest, CompassReadings) {
  struct Case {
    double trueHeading;
    double magnetic;
    double accuracy;
    float raw;
  };
  // True headings of 0 and -3 fall back to the magnetic one. An accuracy of 0 still counts, while
  // -1 leaves the heading unknown.
  for (const Case c :
       {Case{0, 90, 5, 90}, Case{45, 90, 5, 45}, Case{-3, 270, 0, 270}, Case{45, 90, -1, -999}}) {
    master_.clear();
    compass(c.trueHeading, c.accuracy, c.magnetic);
    EXPECT_EQ(master_.getRawHeading(), c.raw) << c.trueHeading << "/" << c.magnetic;
  }
  // Other records under the compass bit are ignored.
  DeviceMotionSensorData motionRecord;
  // The last case left the raw heading at -999, so an ignored record has to leave it there.
  master_.feedData(FeedWithCompassSensorData, &motionRecord);
  EXPECT_EQ(master_.getRawHeading(), -999);
}

// The first compass reading anchors the heading at the next attitude update, but until a walking
// correction aligns it the raw compass is reported.
TEST_F(HeadingMasterTest, FirstCompassAnchorsButRawIsReported) {
  motion(15);
  compass(200);
  EXPECT_EQ(master_.headingAnchor, -999);
  motion(20);
  // The yaw of 20 plus the stored compass heading of 200; the compass call alone changed nothing.
  EXPECT_FLOAT_EQ(master_.headingAnchor, 220);
  compass(210);
  motion(-10); // turned right by 30
  EXPECT_FLOAT_EQ(master_.headingAnchor, 220);
  EXPECT_FLOAT_EQ(master_.getCookedHeading(), 210);
  // The anchored heading, 220 + 10, is kept up to date although the raw 210 is what gets reported.
  EXPECT_FLOAT_EQ(master_.cookedHeading, 230);
}

TEST_F(HeadingMasterTest, ReanchorToTheWalkedBearingTurnsWithTheYaw) {
  motion(30);
  correct(2, 100, 200); // remembers the edge
  correct(7, 100, 200); // walked far, edge and walk disagree: the walked bearing is taken
  EXPECT_TRUE(master_.aligned);
  // The walk of 100 at yaw 30 set the anchor to 130, so a yaw of 10 reads 120.
  motion(10);
  EXPECT_FLOAT_EQ(master_.getCookedHeading(), 120);
}

TEST_F(HeadingMasterTest, BlendTakesTheCircularMidpoint) {
  settle(350, 20);
  master_.adjustmentsCompleted = false;
  master_.followEdge = true;
  master_.edgeSettled = false;
  // The walk of 300 is 80 off the edge, so the step doesn't agree, and 5 m is too short for the
  // walked bearing. That leaves the blend between 350 and 20.
  EXPECT_NEAR(correct(5, 300, 20), 5, 1e-4);
  EXPECT_NEAR(master_.getCookedHeading(), 5, 1e-4);
}

TEST_F(HeadingMasterTest, StraightAgreeingWalkCompletesTheAdjustments) {
  motion(0);
  master_.overrideCompassHeading(92);
  // Stores the edge and decides nothing. The second call finds the heading 2 and the walk 4
  // degrees from the edge, within the limits of 5 and 10.
  correct(1, 90, 90);
  EXPECT_FALSE(master_.adjustmentsCompleted);
  EXPECT_FLOAT_EQ(correct(2, 94, 90), 92);
  EXPECT_TRUE(master_.adjustmentsCompleted);
}

TEST_F(HeadingMasterTest, StraightWalkFollowsTheEdgeAfterTenAgreeingSteps) {
  motion(0);
  // 97 lies 7 degrees from the edge: near enough to count as agreeing, too far to complete the
  // adjustments.
  compass(97);
  motion(0); // anchored at 97, not aligned
  correct(1, 90, 90);
  for (int i = 0; i < 10; ++i) {
    correct(5, 91, 90); // not yet far enough to take the walked bearing
    ASSERT_FALSE(master_.followEdge) << i;
  }
  EXPECT_EQ(master_.straightCount, 10);
  // The eleventh agreeing step, with ten counted before it, and the first one beyond 6 m.
  correct(7, 91, 90);
  EXPECT_TRUE(master_.followEdge);
  EXPECT_TRUE(master_.edgeSettled);
  EXPECT_FALSE(master_.aligned);
}

TEST_F(HeadingMasterTest, OutdoorsNothingChanges) {
  Environment outdoor(EMT_AUTOMATIC, ENT_OUTDOOR, MET_UNKNOWN);
  master_.feedData(FeedWithEnvironment, &outdoor);
  compass(40);
  motion(0);
  for (int i = 0; i < 20; ++i) {
    // Indoors a walk of 10 m that disagrees with the edge would re-anchor at the second call.
    EXPECT_FLOAT_EQ(correct(10, 200, 300), 40);
  }
  EXPECT_EQ(master_.lastEdgeHeading, -999);
  EXPECT_EQ(master_.offCount, 0);
  EXPECT_FALSE(master_.aligned);
  master_.overrideCompassHeading(70);
  // Outdoors this flag alone selects the internal heading, here 70, over the raw 40.
  master_.adjustmentsCompleted = true;
  EXPECT_FLOAT_EQ(correct(10, 200, 300), 70);
}

TEST_F(HeadingMasterTest, ResetsByType) {
  struct Case {
    ResetType type;
    bool keeps;
  };
  for (const Case c :
       {Case{RT_FLOOR_CHANGE, true}, Case{RT_USER_REQUEST, true}, Case{RT_BACK_FROM_BACKGROUND, true},
        Case{RT_FULL, false}, Case{RT_COMPASS_CALIBRATE, false}}) {
    SCOPED_TRACE(c.type);
    settle(120, 120);
    master_.headingHistory.pushNewValue({1, 2, 3, 4});
    master_.misfitCount = 3;
    // Gives the raw heading a known value, so that the check below can tell a kept one from a
    // cleared one.
    compass(50);
    master_.reset(c.type);
    EXPECT_EQ(master_.aligned, c.keeps);
    EXPECT_EQ(master_.adjustmentsCompleted, c.keeps);
    EXPECT_EQ(master_.headingAnchor == -999, !c.keeps);
    EXPECT_EQ(master_.getRawHeading() == -999, !c.keeps);
    // The history and the misfit count survive every reset.
    EXPECT_EQ(master_.headingHistory.size(), 1u);
    EXPECT_EQ(master_.misfitCount, 3);
    // Emptied by hand, as no reset does it and the next case expects one entry again.
    master_.headingHistory.clear();
  }
}

// Without an anchor there is no heading: it must neither count as agreeing nor be blended into the
// new anchor, and the raw compass stays what is reported.
TEST_F(HeadingMasterTest, UnanchoredHeadingNeverEntersACorrection) {
  struct Case {
    double compassHeading; // -999: none received
  };
  for (const Case c : {Case{-999}, Case{200}}) {
    SCOPED_TRACE(c.compassHeading);
    // The first case ends with an anchor, which has to go before the second one starts.
    master_.clear();
    motion(30);
    if (c.compassHeading != -999) {
      compass(c.compassHeading); // no attitude update since, so not anchored yet
    }
    EXPECT_EQ(correct(2, 100, 60), c.compassHeading);
    // The call before the loop only stored the edge. These ten count as off because an unknown
    // heading never agrees, and 5 m is too short to re-anchor.
    for (int i = 0; i < 10; ++i) {
      EXPECT_EQ(correct(5, 100, 60), c.compassHeading) << i;
    }
    EXPECT_EQ(master_.offCount, 10);
    // Far enough and off for long enough: the walked bearing is the only known direction.
    correct(7, 100, 60);
    EXPECT_TRUE(master_.aligned);
    EXPECT_FLOAT_EQ(master_.getCookedHeading(), 100);
  }
}

TEST_F(HeadingMasterTest, OverrideHeading) {
  compass(200);
  motion(30);
  // Taken as a heading, -999 would have made the anchor -969.
  master_.overrideCompassHeading(-999);
  EXPECT_FALSE(master_.aligned);
  EXPECT_FLOAT_EQ(master_.headingAnchor, 230);
  EXPECT_FLOAT_EQ(master_.getCookedHeading(), 200);
  master_.overrideCompassHeading(120);
  EXPECT_TRUE(master_.aligned);
  motion(20);
  EXPECT_FLOAT_EQ(master_.getCookedHeading(), 130);
}

TEST_F(HeadingMasterTest, WeightedCompassHeading) {
  struct Case {
    double weight;
    double h1;
    double h2;
    double expected;
  };
  // Unknown inputs yield the other heading, or -999 if both are unknown. In the wrapping case 350
  // + 0.5 x 20 = 360, which becomes 0.
  for (const Case c :
       {Case{0.5, -999, -999, -999}, Case{0.5, -999, 40, 40}, Case{0.5, 40, -999, 40}, Case{0.5, 10, 350, 0},
        Case{0.25, 100, 20, 40}, Case{1, 90, 0, 90}, Case{0, 90, 0, 0}}) {
    EXPECT_NEAR(HeadingMaster::getWeightedCompassHeading(c.weight, c.h1, c.h2), c.expected, 1e-9)
        << c.weight << "," << c.h1 << "," << c.h2;
  }
}

TEST_F(HeadingMasterTest, KarmanFilter) {
  float p = 0;
  const float first = HeadingMaster::getKarmanFilterValue(10, 20, &p);
  const float gain = 0.022f / (0.022f + 0.617f);
  EXPECT_FLOAT_EQ(first, 10 + gain * 10);
  EXPECT_FLOAT_EQ(p, (1 - gain) * 0.022f);
  const float second = HeadingMaster::getKarmanFilterValue(first, 20, &p);
  // The covariance left by the first step carries over, and the estimate keeps moving toward 20.
  EXPECT_GT(second, first);
  // Without a covariance the filter starts from 0, as the first step did.
  EXPECT_FLOAT_EQ(HeadingMaster::getKarmanFilterValue(10, 20, nullptr), first);
}

TEST_F(HeadingMasterTest, FineTuningNudgesTowardTheEdge) {
  settle(94, 90);
  for (int i = 0; i < 20; ++i) {
    EXPECT_FLOAT_EQ(correct(5, 94, 90), 94) << i;
  }
  EXPECT_EQ(master_.headingHistory.size(), 20u);
  // The history already holds 20 entries, so this call adds none: it applies the mean gap of 90 -
  // 94 = -4 and empties it.
  correct(5, 94, 90);
  EXPECT_EQ(master_.headingHistory.size(), 0u);
  EXPECT_NEAR(master_.getCookedHeading(), 90, 1e-3);
}

TEST_F(HeadingMasterTest, FineTuningSkipsTheNudgeWhileTheYawTurns) {
  settle(94, 90);
  for (int i = 0; i < 20; ++i) {
    motion(-i); // 19 degrees of yaw across the entries
    correct(5, 94 + i, 90);
  }
  // Of the 20 entries 18 are measured, and the rotation sum runs from entry 0 to entry 16. That is
  // 16 degrees, above the limit of 15, so the history is emptied without a nudge.
  correct(5, 94, 90);
  EXPECT_EQ(master_.headingHistory.size(), 0u);
  // The anchor is still 94 and the yaw is -19.
  EXPECT_NEAR(master_.getCookedHeading(), 94 + 19, 1e-3);
}

TEST_F(HeadingMasterTest, FineTuningAtAnEdgeChange) {
  struct Case {
    int entries;
    double nudged;
  };
  // Eleven entries are the fewest that are used when the edge changes, and they give the ten
  // measured ones the rotation needs. Ten entries are dropped unread.
  for (const Case c : {Case{11, 90}, Case{10, 94}}) {
    SCOPED_TRACE(c.entries);
    master_.headingHistory.clear();
    settle(94, 90);
    for (int i = 0; i < c.entries; ++i) {
      correct(5, 94, 90);
    }
    correct(5, 180, 180); // onto a crossing edge
    EXPECT_EQ(master_.headingHistory.size(), 0u);
    EXPECT_NEAR(master_.getCookedHeading(), c.nudged, 1e-3);
    EXPECT_EQ(master_.lastEdgeHeading, 180);
  }
}

TEST_F(HeadingMasterTest, ThirteenMisfitsRestartTheCorrection) {
  settle(90, 90);
  for (int i = 0; i < 12; ++i) {
    // The walk of 200 is 110 degrees from the heading of 90, beyond the misfit limit of 80, and 7
    // m is far enough to count.
    correct(7, 200, 90);
  }
  correct(3, 200, 90); // near the turn: no misfit, the count starts over
  EXPECT_EQ(master_.misfitCount, 0);
  for (int i = 0; i < 12; ++i) {
    correct(7, 200, 90);
    ASSERT_TRUE(master_.adjustmentsCompleted) << i;
  }
  // The thirteenth misfit since the count restarted.
  correct(7, 200, 90);
  EXPECT_FALSE(master_.adjustmentsCompleted);
}

TEST_F(HeadingMasterTest, HistoryMeasures) {
  HeadingDataQueue history;
  EXPECT_EQ(history.maxAngleRotation(), 999);
  for (int i = 0; i < 10; ++i) {
    // Cooked headings alternate between 355 and 5: their circular mean is 0, where a plain mean
    // would give 180.
    history.pushNewValue({static_cast<double>(i * 2), i % 2 == 0 ? 355.0 : 5.0, 10.0, 0});
  }
  // round(0.9 x 10) = 9 measured entries: too few for the rotation.
  EXPECT_EQ(history.maxAngleRotation(), 999);
  // Its cooked heading stays out of the averages, since only ten of the eleven entries are
  // measured.
  history.pushNewValue({20, 0, 10, 0});
  // 10 measured: the yaw turned from entry 0 to entry 8.
  EXPECT_NEAR(history.maxAngleRotation(), 16, 1e-9);
  EXPECT_NEAR(history.averageCookedHeading(), 0, 1e-9);
  EXPECT_NEAR(history.averageGreenHeading(), 10, 1e-9);
  EXPECT_NEAR(history.greenCookedHeadingDiff(), 10, 1e-9);
  EXPECT_EQ(history.popOldestValue().yaw, 0);
  EXPECT_EQ(history.popNewestValue().yaw, 20);
  for (int i = 0; i < 300; ++i) {
    history.pushNewValue({});
  }
  // The two pops left 9 entries, so 309 in all were trimmed to the limit.
  EXPECT_EQ(history.size(), 250u);
  history.clear();
  EXPECT_EQ(history.peekNewestValue().yaw, 0);
}

TEST_F(HeadingMasterTest, GyroscopeFilterPathTurnsTheYaw) {
  // The filter sees this as (0, 0, 1), which fits a level device. A turn about the z axis keeps it
  // level, so the gravity correction stays at zero and the yaw follows the gyroscope alone.
  accelerometer::AccelerometerSensorData still{0, 0, -1};
  master_.feedData(FeedWithAccelerometerSensorData, &still);
  gyroscope::GyroSensorData turning{0, 0, 0.5};
  master_.feedData(FeedWithGyroSensorData, &turning);
  clock_.advance(0.05);
  master_.feedData(FeedWithGyroSensorData, &turning); // too soon after the last update
  // The skipped sample didn't move the time of the last update, so the next one comes 0.2 s after
  // the first. This is why the rate settles at 5 Hz.
  clock_.advance(0.15);
  for (int i = 0; i < 10; ++i) {
    master_.feedData(FeedWithGyroSensorData, &turning);
    clock_.advance(0.2);
  }
  // 0.5 rad/s over 1/11 s (the starting rate) and ten steps of 0.2 s.
  EXPECT_NEAR(master_.yaw, 0.5 * (1.0 / 11 + 2.0) / kRadiansPerDegree, 1.0);
  EXPECT_NEAR(master_.sampleFrequency, 5, 1e-3);

  double first = 1;
  double second = 1;
  double third = 1;
  HeadingMaster::CalculateEulerAnglesFromQuaternion(1, 0, 0, 0, first, second, third);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 0);
  EXPECT_EQ(third, 0);
  const float half = std::sqrt(0.5f);
  // The product of the two halves is 0.5, beyond the 0.4999999 limit, so this takes the branch for
  // the pole; the negated case below takes the opposite one.
  HeadingMaster::CalculateEulerAnglesFromQuaternion(half, half, 0, 0, first, second, third);
  EXPECT_EQ(first, 0);
  EXPECT_NEAR(second, 3.141592653589793, 1e-12);
  HeadingMaster::CalculateEulerAnglesFromQuaternion(half, -half, 0, 0, first, second, third);
  EXPECT_NEAR(second, -3.141592653589793, 1e-12);
}

TEST_F(HeadingMasterTest, StepQueuesAgeOnTheHeartbeat) {
  Step step(MT_WALKING, 90);
  master_.feedData(FeedWithRouteCooked, &step);
  master_.feedData(FeedWithStepCooked, &step);
  clock_.advance(4.9);
  master_.heartbeat(gyroscope::GyroNotification());
  EXPECT_EQ(master_.routeSteps.size(), 1u);
  // At exactly 5 s, the queues' age limit, a step is dropped.
  clock_.advance(0.1);
  master_.heartbeat(gyroscope::GyroNotification());
  EXPECT_TRUE(master_.routeSteps.empty());
  EXPECT_TRUE(master_.steps.empty());

  helpers::DiagnosticCapture capture;
  Step stale(MT_WALKING);
  // A step 6 s old is dropped by the push itself. Under the cooked-step feed the emptied queue is
  // reported, while the route feed stays silent, so the captured text doesn't grow.
  stale.timestamp -= 6;
  master_.feedData(FeedWithStepCooked, &stale);
  EXPECT_EQ(capture.text(), "after 0\n");
  master_.feedData(FeedWithRouteCooked, &stale);
  EXPECT_EQ(capture.text(), "after 0\n");
}

// A walk along a corridor with a right and a left turn: the compass reads 12 degrees high with noise,
// the device motion's yaw comes every 0.01 s and the cook step corrects twice a second while the user
// walks straight.
class HeadingWalkTest : public HeadingMasterTest {
protected:
  double noise(double amplitude) {
    // Scales a 32-bit random number to [-amplitude, amplitude). A standard distribution could give
    // other values with another library, while std::mt19937 yields the same sequence everywhere.
    return (static_cast<double>(random_()) / 4294967296.0 - 0.5) * 2 * amplitude;
  }

  // Advances one engine tick of 0.5 s, turning at `rate` degrees per second.
  void tick(double rate) {
    for (int i = 0; i < 50; ++i) {
      clock_.advance(0.01);
      facing_ += rate * 0.01;
      // The 40 is an arbitrary zero of the attitude. The anchor absorbs it, so it must not show in
      // the heading.
      motion(40 - facing_);
      // Five compass readings per tick, one every 0.1 s, against fifty yaw updates.
      if (i % 10 == 0) {
        compass(helpers::normalizeHeading(facing_ + 12 + noise(4)));
      }
    }
    // Read after the tick's last yaw update, so the correction below works on the current heading.
    // During a turn this value is also what gets published.
    published_ = master_.getCookedHeading();
    if (rate == 0) {
      walked_ += 0.7;
      published_ = master_.correctCompassHeadingBaseOnOrangeDot(walked_, facing_ + noise(3), corridor_, 0);
    } else {
      // The distance counts from the last turn, so the corrections that need 3 or 6 m wait again
      // after each one.
      walked_ = 0;
    }
  }
  void walk(double seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 2); ++i) {
      tick(0);
    }
  }
  void turn(double degrees) {
    const double target = facing_ + degrees;
    while (std::fabs(target - facing_) > 1e-6) {
      // At most 30 degrees per tick, doubled into a rate because a tick lasts 0.5 s; 90 degrees
      // take three ticks. The loop's tolerance absorbs the rounding of fifty small additions.
      const double step = std::fmin(30.0, std::fabs(target - facing_));
      tick(std::copysign(step * 2, degrees));
    }
    // The new corridor applies once the turn is over; no correction runs while turning.
    corridor_ = helpers::normalizeHeading(target);
  }

  double facing_ = 10;
  double corridor_ = 10;
  double walked_ = 0;
  double published_ = -999;
  std::mt19937 random_{17u};
};

TEST_F(HeadingWalkTest, HeadingFollowsTheTurnsAndLosesTheCompassBias) {
  tick(0);
  // The true 10 plus the bias of 12, with a margin just above the noise of 4.
  EXPECT_NEAR(master_.getRawHeading(), 22, 4.5);
  EXPECT_FALSE(master_.aligned);
  // Eleven ticks in all make 7.7 m, past the 6 m from which the walked bearing can replace the
  // biased anchor. That bearing strays up to 3 degrees, hence the margin of 3.5.
  walk(5);
  EXPECT_TRUE(master_.aligned);
  EXPECT_NEAR(helpers::angleDifference(master_.getCookedHeading(), 10), 0, 3.5);
  walk(10);
  EXPECT_TRUE(master_.adjustmentsCompleted);

  struct Case {
    double turn;
    double facing;
  };
  // Right to 100, left back to 10 and left again to 280, so the last turn also crosses north.
  for (const Case c : {Case{90, 100}, Case{-90, 10}, Case{-90, 280}}) {
    SCOPED_TRACE(c.facing);
    turn(c.turn);
    // The yaw alone carried the heading through the turn.
    EXPECT_NEAR(helpers::angleDifference(published_, c.facing), 0, 3.5);
    walk(15);
    EXPECT_NEAR(helpers::angleDifference(published_, c.facing), 0, 3.5);
    EXPECT_TRUE(master_.adjustmentsCompleted);
  }
}

} // namespace
} // namespace algorithm::heading

#include "wren/gyroscope/GyroMaster.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "wren/gyroscope/GyroSensorData.h"
#include "wren/helpers/Clock.h"
#include "wren/settings/Settings.h"

namespace algorithm::gyroscope {
namespace {

using namespace settings;

constexpr double kRadiansPerDegree = 0.017453292519943295;
constexpr double kSampleStep = 0.01; // s, about one hundred samples a second

class GyroMasterTest : public ::testing::Test {
protected:
  // Rotation at `degreesPerSecond` (clockwise positive) for `seconds`, with seeded noise of up to
  // `noise` degrees per second either way, one sample every `step` seconds.
  void rotate(double degreesPerSecond, double seconds, double noise = 0.5, double step = kSampleStep) {
    const int samples = static_cast<int>(seconds / step + 0.5);
    for (int i = 0; i < samples; ++i) {
      clock_.advance(step);
      const double jitter = (static_cast<double>(random_()) / 4294967296.0 - 0.5) * 2 * noise;
      sample(degreesPerSecond + jitter);
    }
  }
  void hold(double seconds, double step = kSampleStep) { rotate(0, seconds, 0.5, step); }
  void sample(double degreesPerSecond) {
    GyroSensorData data;
    data.x = 0.3; // only z counts
    data.z = -degreesPerSecond * kRadiansPerDegree;
    master_.feedData(FeedWithGyroSensorData, &data);
  }

  // Everything queued, as the engine's cook step takes it.
  std::vector<GyroNotification> drain() {
    std::vector<GyroNotification> taken;
    for (GyroNotification n = master_.notifications.dequeue(); !n.isClear();
         n = master_.notifications.dequeue()) {
      taken.push_back(n);
    }
    return taken;
  }

  helpers::VirtualClock clock_{1'700'000'000.0};
  Settings settings_;
  GyroMaster master_{&settings_};
  std::mt19937 random_{8u};
};

TEST_F(GyroMasterTest, IdentityAndFeeds) {
  EXPECT_EQ(master_.provider, Gyro);
  EXPECT_EQ(master_.wantedFeeds, FeedWithGyroSensorData);
  EXPECT_EQ(master_.angleQueue.maxSize(), 15);
  // Without settings the defaults hold.
  settings_.gyro.maxQueueSize = 4;
  EXPECT_EQ(GyroMaster(&settings_).angleQueue.maxSize(), 4);
  EXPECT_EQ(GyroMaster(nullptr).angleQueue.maxSize(), 15);

  // Other feeds, other records and a null record are ignored.
  GyroSensorData data{0, 0, -1.5};
  clock_.advance(0.05);
  master_.feedData(FeedWithCompassSensorData, &data);
  master_.feedData(FeedWithGyroSensorData, static_cast<GyroSensorData *>(nullptr));
  master_.feedData(FeedWithGyroSensorData, FeedPayload{});
  EXPECT_EQ(master_.intervalTime, 0);
  // The first sample starts the integration and the second gives the feed's step; the third
  // integrates in full.
  for (int i = 0; i < 2; ++i) {
    master_.feedData(FeedWithGyroSensorData, &data);
    EXPECT_EQ(master_.intervalAngle, 0);
    clock_.advance(0.05);
  }
  master_.feedData(FeedWithGyroSensorData, &data);
  EXPECT_NEAR(master_.intervalAngle, 1.5 * 57.29577951308232 * 0.05, 1e-4);
}

TEST_F(GyroMasterTest, UsableRates) {
  struct Case {
    double angle;
    double dt;
    bool usable;
  };
  for (const Case &c :
       {Case{1.4, 1, true}, Case{1.39, 1, false}, Case{-0.014, 0.01, true}, Case{3.0, 0.01, true},
        Case{-3.0, 0.01, true}, Case{3.01, 0.01, false}, Case{0, 0.01, false}}) {
    EXPECT_EQ(GyroMaster::usableGyro(c.angle, c.dt), c.usable) << c.angle << "/" << c.dt;
  }
  EXPECT_DOUBLE_EQ(GyroMaster::normalizeMeasuredAngle(-80), -102);
}

// A walker's 90-degree turn at 60 degrees per second, either way.
TEST_F(GyroMasterTest, NinetyDegreeTurnsStartAndCompleteOnce) {
  struct Case {
    double sign;
  };
  for (const Case c : {Case{1}, Case{-1}}) {
    SCOPED_TRACE(c.sign);
    master_.reset(RT_FULL);
    hold(2);
    rotate(c.sign * 60, 1.5, 3);
    hold(2);
    const std::vector<GyroNotification> events = drain();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].type, TURN_STARTING);
    EXPECT_EQ(events[1].type, TURN_COMPLETE);
    const GyroNotification &done = events[1];
    EXPECT_NEAR(done.turnAngleMeasured, c.sign * 90, 8);
    EXPECT_DOUBLE_EQ(done.turnAngleNormalized, 1.275 * done.turnAngleMeasured);
    EXPECT_TRUE(done.isSignificantGyroEvent());
    EXPECT_EQ(done.confidenceFactor, 1.0f);
    EXPECT_NEAR(done.startHeading, master_.cumulativeAngle - done.turnAngleMeasured, 8);
    EXPECT_NEAR(done.turnRate, std::fabs(done.turnAngleMeasured) / done.elapsedTime, 1e-9);
    EXPECT_FALSE(master_.turning);
    EXPECT_NEAR(master_.cumulativeAngle, c.sign * 90, 3);
  }
}

// The same turn measures the same whether the feed is fast or slower than the queue interval.
TEST_F(GyroMasterTest, TurnMeasuresTheSameAtEveryFeedRate) {
  double measuredAt100Hz = 0;
  for (const double step : {kSampleStep, 0.125}) {
    SCOPED_TRACE(step);
    master_.reset(RT_FULL);
    hold(2, step);
    rotate(60, 1.5, 0, step);
    hold(2, step);
    EXPECT_NEAR(master_.cumulativeAngle, 90, 5);
    const std::vector<GyroNotification> events = drain();
    ASSERT_EQ(events.size(), 2u);
    ASSERT_EQ(events[1].type, TURN_COMPLETE);
    if (step == kSampleStep) {
      measuredAt100Hz = events[1].turnAngleMeasured;
    } else {
      EXPECT_NEAR(events[1].turnAngleMeasured, measuredAt100Hz, 5);
    }
  }
}

// 90 degrees per second for one second: the start fires once the newest value is more than 30
// degrees beyond a queued one, and reaches back to where the rotation began.
TEST_F(GyroMasterTest, TurnStartReachesBackToWhereTheRotationBegan) {
  hold(1);
  const double rotationStart = clock_.now();
  for (int i = 0; i < 100; ++i) {
    clock_.advance(kSampleStep);
    GyroSensorData data{0, 0, -1.5708};
    master_.setRawGyroscopeData(data);
    if (master_.turning) {
      break;
    }
  }
  ASSERT_TRUE(master_.turning);
  const GyroNotification start = master_.notifications.dequeue();
  EXPECT_EQ(start.type, TURN_STARTING);
  EXPECT_EQ(start.startHeading, 0);
  EXPECT_GT(start.turnAngleMeasured, 30);
  EXPECT_LT(start.turnAngleMeasured, 50);
  EXPECT_NEAR(start.timestamp, rotationStart, 0.12);
  EXPECT_TRUE(master_.angleQueue.isEmpty());
}

TEST_F(GyroMasterTest, SlowRotationNeverAccumulates) {
  rotate(1.2, 60, 0.1);
  EXPECT_EQ(master_.cumulativeAngle, 0);
  EXPECT_TRUE(drain().empty());
}

TEST_F(GyroMasterTest, QuickReversalEndsTheTurn) {
  hold(1);
  rotate(60, 1.0, 0);
  ASSERT_TRUE(master_.turning);
  rotate(-40, 0.5, 0);
  EXPECT_FALSE(master_.turning);
  const std::vector<GyroNotification> events = drain();
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[1].type, TURN_COMPLETE);
  EXPECT_GT(events[1].turnAngleMeasured, 30);
}

TEST_F(GyroMasterTest, ResetsByType) {
  struct Case {
    ResetType type;
    bool keeps;
  };
  for (const Case c : {Case{RT_FLOOR_CHANGE, true}, Case{RT_USER_REQUEST, true}, Case{RT_FULL, false},
                       Case{RT_COMPASS_CALIBRATE, false}, Case{RT_BACK_FROM_BACKGROUND, false}}) {
    SCOPED_TRACE(c.type);
    master_.clear();
    hold(0.5);
    rotate(60, 1.0, 0);
    ASSERT_TRUE(master_.turning);
    master_.reset(c.type);
    EXPECT_EQ(master_.turning, c.keeps);
    EXPECT_EQ(master_.notifications.hasNotification(), c.keeps);
    EXPECT_EQ(master_.cumulativeAngle == 0, !c.keeps);
  }
}

TEST_F(GyroMasterTest, EmptyQueueDequeuesStanding) {
  const GyroNotification none = master_.notifications.dequeue();
  EXPECT_EQ(none.type, STANDING);
  EXPECT_EQ(none.timestamp, clock_.now());
  EXPECT_TRUE(none.isClear());
}

// A gap in the samples (the app paused, the sensor stalled) must not integrate into a turn, whatever
// the first sample after it reads.
TEST_F(GyroMasterTest, SampleGapNeverTurns) {
  struct Case {
    double gap;        // s
    double resumeRate; // degrees per second of the first sample after the gap
    double step = kSampleStep;
  };
  for (const Case c : {Case{5, 20}, Case{3, -45}, Case{10, 300}, Case{60, 6}, Case{5, 300}, Case{0.4, 300},
                       Case{0.4, -300}, Case{0.05, 300}, Case{0.6, 300, 0.125}}) {
    SCOPED_TRACE(testing::Message() << c.gap << " s after " << c.step << " s steps");
    master_.reset(RT_FULL);
    hold(1, c.step);
    clock_.advance(c.gap);
    sample(c.resumeRate);
    hold(2, c.step);
    EXPECT_TRUE(drain().empty());
    EXPECT_FALSE(master_.turning);
    EXPECT_LE(std::fabs(master_.cumulativeAngle), 30);
  }
}

// Angles measured before a clear count from another origin and must not be compared with later ones.
TEST_F(GyroMasterTest, ClearEmptiesTheAngleQueue) {
  hold(1);
  rotate(50, 0.5, 0); // 25 degrees, no turn
  ASSERT_FALSE(master_.turning);
  ASSERT_FALSE(master_.angleQueue.isEmpty());
  master_.reset(RT_BACK_FROM_BACKGROUND);
  EXPECT_TRUE(master_.angleQueue.isEmpty());
  rotate(-50, 0.2, 0); // 10 degrees back: 35 degrees from the stale values
  hold(0.3);
  EXPECT_FALSE(master_.turning);
  EXPECT_TRUE(drain().empty());
}

TEST_F(GyroMasterTest, QueueMaximumBelowOneCountsAsOne) {
  for (const int size : {0, -4}) {
    SCOPED_TRACE(size);
    settings_.gyro.maxQueueSize = size;
    GyroMaster master(&settings_);
    EXPECT_EQ(master.angleQueue.maxSize(), 1);
    for (int i = 0; i < 50; ++i) {
      clock_.advance(kSampleStep);
      master.setRawGyroscopeData(GyroSensorData{0, 0, -1.0});
    }
    EXPECT_EQ(master.angleQueue.size(), 1u);
    EXPECT_FALSE(master.turning); // one value cannot show a turn
  }
}

TEST_F(GyroMasterTest, RemoveContributingSamplesKeepsTheNewest) {
  for (int i = 1; i <= 5; ++i) {
    master_.angleQueue.pushNewValue({static_cast<double>(i), static_cast<double>(i)});
  }
  master_.removeContributingSamples(3);
  ASSERT_EQ(master_.angleQueue.size(), 3u);
  EXPECT_EQ(master_.angleQueue[1].angle, 2);
  EXPECT_EQ(master_.angleQueue.peekNewestValue().angle, 5);
  master_.removeContributingSamples(10);
  EXPECT_EQ(master_.angleQueue.size(), 1u);
}

} // namespace
} // namespace algorithm::gyroscope

#include "wren/accelerometer/AccelerometerMaster.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "wren/helpers/Clock.h"
#include "wren/helpers/DiagnosticSink.h"
#include "wren/settings/Settings.h"
#include "wrentest/AccelerometerSignal.h"

namespace algorithm::accelerometer {
namespace {

using namespace settings;

constexpr double kStart = 1700000000.0;
constexpr int kSamplesPerStep = 50; // 100 a second, a cook step every 0.5 s

// What the user does during one cook step.
enum class Activity { Standing, Walking, Gap };

// The engine's side: samples at 100 a second on the virtual clock, a cook step every half second.
class AccelerometerMasterTest : public testing::Test {
protected:
  ~AccelerometerMasterTest() override { helpers::setDiagnosticStream(previousStream_); }

  void feedSample(AccelerometerSensorData sample) {
    ++sampleIndex_;
    clock.set(kStart + static_cast<double>(sampleIndex_) * 0.01);
    master.feedData(FeedWithAccelerometerSensorData, FeedPayload{&sample});
  }

  AccelerometerData step(Activity activity) {
    for (int i = 0; i < kSamplesPerStep; ++i) {
      if (activity == Activity::Gap) {
        ++sampleIndex_;
        clock.set(kStart + static_cast<double>(sampleIndex_) * 0.01);
      } else {
        feedSample(activity == Activity::Walking ? signal.walking() : signal.standing());
      }
    }
    return master.getCookedAccelerometerData();
  }

  std::vector<AccelerometerData> steps(Activity activity, int count) {
    std::vector<AccelerometerData> cooked;
    for (int i = 0; i < count; ++i) {
      cooked.push_back(step(activity));
    }
    return cooked;
  }

  double now() const { return clock.now(); }

  // Silent for the whole test, before the master exists; one test reads the text on purpose.
  std::ostream *previousStream_ = helpers::setDiagnosticStream(nullptr);
  helpers::VirtualClock clock{kStart};
  Settings tuning;
  AccelerometerMaster master{&tuning};
  wrentest::AccelerometerSignal signal{20260101};
  std::int64_t sampleIndex_ = 0;
};

std::string motions(const std::vector<AccelerometerData> &cooked) {
  std::string text;
  for (const AccelerometerData &data : cooked) {
    text += data.toStringLog().substr(1, 4) + " ";
  }
  return text;
}

TEST_F(AccelerometerMasterTest, Identity) {
  EXPECT_EQ(master.provider, Accel);
  EXPECT_EQ(master.wantedFeeds, 0x8000);
  EXPECT_FALSE(master.wantsFeed(FeedWithEnvironment));
  EXPECT_EQ(master.settings, &tuning);
  EXPECT_EQ(master.getEnvironment().motionType, EMT_AUTOMATIC);
  EXPECT_EQ(master.getLastMotion(), MT_UNINITIALIZED);
}

TEST_F(AccelerometerMasterTest, OrientationFromGravity) {
  struct Case {
    GravityData sample;
    DeviceOrientationType orientation;
  };
  const Case cases[] = {
      {{0.1, -0.98, 0.1}, DOT_Portrait},
      {{0.95, 0.2, 0.1}, DOT_LandscapeRight},
      {{0, 0, -0.99}, DOT_FaceUp},
      {{0, 0, 0.9}, DOT_FaceDown},
      {{-0.9, 0.3, 0}, DOT_LandscapeLeft},
      {{0.1, 0.9, 0.2}, DOT_PortraitUpsideDown},
      {{0, 0.5, 0.8}, DOT_PortraitUpsideDown},
      {{0, -0.5, -0.8}, DOT_Portrait}, // 0.8 is not beyond
      {{0.5, -0.5, 0}, DOT_Portrait},
      {{0, 0, 0}, DOT_PortraitUpsideDown},
      {{0, wrentest::AccelerometerSignal::kGravityY, wrentest::AccelerometerSignal::kGravityZ}, DOT_Portrait},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(AccelerometerMaster::extractOrientation(c.sample), c.orientation)
        << c.sample.x << "," << c.sample.y << "," << c.sample.z;
  }
}

// Standing, walking off, stopping: four steps of warm-up, then the motion follows the five-step queue,
// which takes five walking steps to decide on walking and four standing steps to decide on a stop.
TEST_F(AccelerometerMasterTest, StandWalkStopTimings) {
  const std::vector<AccelerometerData> standing = steps(Activity::Standing, 6);
  EXPECT_EQ(motions(standing), "UNIN UNIN UNIN UNIN STAY STAY ");
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(standing[i].speedMeasured, 0);
    EXPECT_EQ(standing[i].speedMetersPerAlgo, 0);
  }
  EXPECT_EQ(standing[5].orientation, DOT_Portrait);
  EXPECT_EQ(standing[5].numSamples, 50u);
  EXPECT_LT(standing[5].computedMarkovResult, tuning.accelerometer.walkThresholdMin / 100);
  const double stoodAt = kStart + 2.5; // the fifth step
  EXPECT_DOUBLE_EQ(master.getLastMotionChangeTime(), stoodAt);

  const double walkFrom = now();
  std::vector<AccelerometerData> walking = steps(Activity::Walking, 5);
  // Decided on the fifth walking step, with the distance walked while deciding: the mean speed of the
  // five steps over their span.
  double speedSum = 0;
  for (std::size_t i = 0; i < 5; ++i) {
    speedSum += master.getMotionQueue().at(i).speedMeasured;
  }
  EXPECT_DOUBLE_EQ(walking[4].distanceToDetermine, 2.0 * speedSum / 5);
  EXPECT_DOUBLE_EQ(master.getLastMotionChangeTime(), walkFrom + 2.5);
  for (const AccelerometerData &more : steps(Activity::Walking, 5)) {
    walking.push_back(more);
  }
  EXPECT_EQ(motions(walking), "STAY STAY STAY STAY WALK WALK WALK WALK WALK WALK ");
  for (int i = 4; i < 10; ++i) {
    SCOPED_TRACE(i);
    // An ordinary indoor walk, inside the limits of the speed model.
    EXPECT_GT(walking[i].speedMeasured, 0.9);
    EXPECT_LT(walking[i].speedMeasured, 1.3);
    EXPECT_DOUBLE_EQ(walking[i].speedMetersPerAlgo, 0.5 * walking[i].speedMeasured);
    EXPECT_EQ(walking[i].numSamples, 50u);
  }

  const double stopFrom = now();
  const double lastWalkingSpeed = master.getMotionQueue().at(4).speedMeasured;
  const std::vector<AccelerometerData> stopping = steps(Activity::Standing, 6);
  EXPECT_EQ(motions(stopping), "WALK WALK WALK STAY STAY STAY ");
  EXPECT_DOUBLE_EQ(master.getLastMotionChangeTime(), stopFrom + 2.0);
  // The stop carries the distance from the first standing step to the decision at the walking speed.
  EXPECT_DOUBLE_EQ(stopping[3].distanceToDetermine, 1.5 * lastWalkingSpeed);
  EXPECT_EQ(stopping[3].speedMeasured, 0);
  EXPECT_EQ(stopping[3].speedMetersPerAlgo, 0);
  EXPECT_EQ(stopping[5].distanceToDetermine, 0);
}

TEST_F(AccelerometerMasterTest, WalkingSpeedGrowsWithTheBounceWithinTheLimits) {
  double previous = 0;
  for (const double bounce : {0.1, 0.15, 0.2, 0.25, 0.3, 0.34}) {
    SCOPED_TRACE(testing::Message() << "bounce " << bounce << " g");
    master.clear();
    AccelerometerData cooked;
    for (int s = 0; s < 5; ++s) {
      for (int i = 0; i < kSamplesPerStep; ++i) {
        feedSample(signal.walking(1.8, bounce));
      }
      cooked = master.getCookedAccelerometerData();
    }
    EXPECT_EQ(cooked.motion, MT_WALKING);
    EXPECT_GE(cooked.speedMeasured, tuning.accelerometer.computedSpeedLinearValue2);
    EXPECT_LE(cooked.speedMeasured, MarkovModel::kMaxWalkingSpeed);
    EXPECT_GT(cooked.speedMeasured, previous);
    previous = cooked.speedMeasured;
  }
}

// Cook steps go on through a gap in the samples: each repeats the motion last computed, so the motion
// and speed hold until samples of another kind have filled the queue.
TEST_F(AccelerometerMasterTest, ASampleGapHoldsTheLastMotion) {
  steps(Activity::Walking, 6);
  const AccelerometerData walking = master.getModel().getComputedMotion();
  ASSERT_EQ(walking.motion, MT_WALKING);
  for (const AccelerometerData &cooked : steps(Activity::Gap, 8)) { // four seconds
    EXPECT_EQ(cooked.motion, MT_WALKING);
    EXPECT_EQ(cooked.speedMeasured, walking.speedMeasured);
  }
  EXPECT_EQ(motions(steps(Activity::Standing, 5)), "WALK WALK WALK STAY STAY ");

  // A gap while standing leaves the user standing.
  EXPECT_EQ(motions(steps(Activity::Gap, 8)), "STAY STAY STAY STAY STAY STAY STAY STAY ");
  EXPECT_EQ(motions(steps(Activity::Walking, 5)), "STAY STAY STAY STAY WALK ");
}

// The engine leaves the motion uncooked while the position is locked: the samples of that time used to
// pile up without bound. The window keeps the newest.
TEST_F(AccelerometerMasterTest, UncookedSamplesStayWithinTheWindow) {
  constexpr std::size_t window = MarkovModel::kMaxHistorySamples;
  steps(Activity::Standing, 5);
  for (int i = 0; i < 6000; ++i) { // a minute of walking with no cook step
    feedSample(signal.walking());
    ASSERT_LE(master.getModel().history().size(), window);
  }
  const AccelerometerData cooked = step(Activity::Standing);
  EXPECT_EQ(master.getModel().getComputedMotion().numSamples, window);
  EXPECT_EQ(master.getModel().getComputedMotion().motion, MT_WALKING); // mostly walking, 50 standing
  EXPECT_EQ(cooked.motion, MT_STATIONARY);
  EXPECT_TRUE(master.getModel().history().empty());
}

// The venue's queue setting reaches the accelerometer group; it must not cut the samples of a step.
TEST_F(AccelerometerMasterTest, WalkingIsWalkingWhateverTheQueueSetting) {
  for (const int maxQueueSize : {150, 40, 20, 10, 5, 1, 0}) {
    SCOPED_TRACE(testing::Message() << "maxQueueSize " << maxQueueSize);
    tuning.accelerometer.maxQueueSize = maxQueueSize;
    master.clear();
    const std::vector<AccelerometerData> walking = steps(Activity::Walking, 6);
    EXPECT_EQ(motions(walking), "UNIN UNIN UNIN UNIN WALK WALK ");
    EXPECT_EQ(walking.back().numSamples, static_cast<std::size_t>(kSamplesPerStep));
  }
}

// A glitch step used to read as walking at 2.134 m/s; now the previous motion and speed stay.
TEST_F(AccelerometerMasterTest, GlitchStepsKeepThePreviousMotion) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const auto glitch = [&](double value) {
    for (int i = 0; i < kSamplesPerStep; ++i) {
      AccelerometerSensorData sample = signal.standing();
      if (i == 17) {
        sample.y = value;
      }
      feedSample(sample);
    }
    return master.getCookedAccelerometerData();
  };
  for (int i = 0; i < 5; ++i) {
    EXPECT_NE(glitch(nan).motion, MT_WALKING);
  }
  EXPECT_EQ(master.getModel().getComputedMotion().motion, MT_LOCKED_STATIONARY);

  steps(Activity::Walking, 5);
  const AccelerometerData walking = master.getModel().getComputedMotion();
  for (const double value : {nan, std::numeric_limits<double>::infinity(), -1e300}) {
    const AccelerometerData cooked = glitch(value);
    EXPECT_EQ(cooked.motion, MT_WALKING);
    EXPECT_EQ(cooked.speedMeasured, walking.speedMeasured);
    EXPECT_EQ(master.getModel().getComputedMotion().computedMarkovResult, walking.computedMarkovResult);
  }
}

TEST_F(AccelerometerMasterTest, ScanOfTheMotionQueue) {
  struct Value {
    MotionType motion;
    double speed;
  };
  struct Case {
    const char *name;
    std::vector<Value> values; // oldest first, pushed half a second apart
    int findings;
    double distance;
  };
  const Value W{MT_WALKING, 1.0}, W2{MT_WALKING, 1.4}, S{MT_STATIONARY, 0}, L{MT_LOCKED_STATIONARY, 0};
  const Case cases[] = {
      {"not loaded", {W, W, W, W}, AQF_NONE, 0},
      {"uniform walking", {W, W2, W, W2, W2}, AQF_UNIFORM, 2.0 * 1.24},
      {"stopping", {W2, S, S, S, S}, AQF_STOPPING | AQF_CHANGING, 1.5 * 1.4},
      {"stopped", {S, S, S, S, S}, AQF_STOPPING | AQF_UNIFORM, 0},
      {"interrupted walk", {W, W, S, W, W}, AQF_CHANGING, 0},
      {"walking off", {S, W, W, W, W}, AQF_CHANGING, 0},
      {"not yet stopping", {W, W, S, S, S}, AQF_CHANGING, 0},
      {"unlocked", {L, S, S, S, S}, AQF_STOPPING | AQF_CHANGING, 0},
      {"locked", {L, L, L, L, L}, AQF_UNIFORM, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    AccelerometerDataQueue queue(0, 5);
    for (std::size_t i = 0; i < c.values.size(); ++i) {
      clock.set(kStart + 0.5 * static_cast<double>(i));
      AccelerometerData value;
      value.motion = c.values[i].motion;
      value.speedMeasured = c.values[i].speed;
      queue.pushNewValue(value);
    }
    const MotionQueueScan scan = AccelerometerMaster::scanMotionQueue(queue);
    EXPECT_EQ(scan.findings, c.findings);
    EXPECT_DOUBLE_EQ(scan.distance, c.distance);
    if (c.findings != AQF_NONE) {
      EXPECT_EQ(scan.newest.motion, c.values.back().motion);
    }
  }
}

// From a fresh start the queue walking, walking, standing, walking, walking decides nothing: the
// motion stays the previous one.
TEST_F(AccelerometerMasterTest, AnUndecidedQueueKeepsThePreviousMotion) {
  steps(Activity::Walking, 2);
  step(Activity::Standing);
  EXPECT_EQ(motions(steps(Activity::Walking, 2)), "UNIN UNIN ");
  EXPECT_EQ(motions(steps(Activity::Walking, 3)), "UNIN UNIN WALK ");
}

TEST_F(AccelerometerMasterTest, TheEnvironmentCanForceStanding) {
  struct Case {
    EnvironmentMotionType type;
    MotionType motion;
    bool speed;
  };
  const Case cases[] = {{EMT_AUTOMATIC, MT_WALKING, true},
                        {EMT_NO_CHANGE, MT_WALKING, true},
                        {EMT_STATIONARY, MT_STATIONARY, false},
                        {static_cast<EnvironmentMotionType>(7), MT_UNINITIALIZED, false}};
  steps(Activity::Walking, 5);
  for (const Case &c : cases) {
    SCOPED_TRACE(c.type);
    Environment environment(c.type, ENT_BLE_COVERED, MET_UNKNOWN);
    master.feedData(FeedWithEnvironment, FeedPayload{&environment});
    EXPECT_EQ(master.getEnvironment().motionType, c.type);
    const AccelerometerData cooked = step(Activity::Walking);
    EXPECT_EQ(cooked.motion, c.motion);
    EXPECT_EQ(cooked.speedMeasured > 0, c.speed);
    EXPECT_EQ(cooked.speedMetersPerAlgo > 0, c.speed);
    // The master's own decision goes on underneath.
    EXPECT_EQ(master.getLastMotion(), MT_WALKING);
  }
}

TEST_F(AccelerometerMasterTest, PayloadsOfAnotherKindOrNullAreIgnored) {
  Environment environment(EMT_STATIONARY, ENT_UNKNOWN, MET_UNKNOWN);
  AccelerometerSensorData sample{0, -1, 0};
  master.feedData(FeedWithAccelerometerSensorData, FeedPayload{});
  master.feedData(FeedWithAccelerometerSensorData,
                  FeedPayload{static_cast<AccelerometerSensorData *>(nullptr)});
  master.feedData(FeedWithAccelerometerSensorData, FeedPayload{&environment});
  master.feedData(FeedWithEnvironment, FeedPayload{&sample});
  master.feedData(FeedWithEnvironment, FeedPayload{static_cast<Environment *>(nullptr)});
  master.feedData(FeedWithGyroSensorData, FeedPayload{&sample});
  EXPECT_TRUE(master.getModel().history().empty());
  EXPECT_EQ(master.getEnvironment().motionType, EMT_AUTOMATIC);
  master.feedData(FeedWithAccelerometerSensorData, FeedPayload{&sample});
  EXPECT_EQ(master.getModel().history().size(), 1u);
}

TEST_F(AccelerometerMasterTest, ResetsRestartTheWarmUpButAFloorChange) {
  struct Case {
    ResetType type;
    bool restarts;
  };
  const Case cases[] = {{RT_FULL, true},
                        {RT_COMPASS_CALIBRATE, true},
                        {RT_BACK_FROM_BACKGROUND, true},
                        {RT_USER_REQUEST, true},
                        {RT_FLOOR_CHANGE, false}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.type);
    master.clear();
    steps(Activity::Standing, 5);
    ASSERT_EQ(master.getLastMotion(), MT_STATIONARY);
    feedSample(signal.standing());
    master.reset(c.type);
    EXPECT_EQ(master.getModel().history().size(), c.restarts ? 0u : 1u);
    EXPECT_EQ(master.getMotionQueue().size(), c.restarts ? 0u : 5u);
    EXPECT_EQ(motions(steps(Activity::Standing, 5)),
              c.restarts ? "UNIN UNIN UNIN UNIN STAY " : "STAY STAY STAY STAY STAY ");
  }
}

// Diagnostic text of the queue reaches a reader on every cook step, and nothing when silenced.
TEST_F(AccelerometerMasterTest, CookStepsLogTheQueueOnlyForAReader) {
  step(Activity::Standing);
  {
    helpers::DiagnosticCapture capture;
    step(Activity::Standing);
    EXPECT_EQ(capture.text().rfind("AccelerometerDataQueue contains 2\n  [0][0:00.500,MT_STATIONARY,", 0),
              0u);
  }
}

} // namespace
} // namespace algorithm::accelerometer

/*
 * Checks the motion classifier at three levels: the pure mapping from a metric to motion and
 * speed, whole steps fed sample by sample through a model, and the bounded sample history on its
 * own. The step tests share a fixture whose virtual clock starts at 500 s, so timestamps can be
 * compared exactly. They feed a batch, call processRecentGravity and read the motion record back,
 * with emphasis on what must survive a step that yields no usable metric.
 */
#include "wren/accelerometer/MarkovModel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "wren/helpers/Clock.h"
#include "wren/settings/Settings.h"

namespace algorithm::accelerometer {
namespace {

using settings::MT_LOCKED_STATIONARY;
using settings::MT_STATIONARY;
using settings::MT_WALKING;

TEST(MarkovModelTest, MetricThresholdsAndSpeeds) {
  struct Case {
    double metric;
    float valueOne; // computedSpeedLinearValue1
    float interval; // ALGORITHM_INTERVAL
    settings::MotionType motion;
    double speed;
    double perAlgo;
  };
  const double minimum = 0.00002f; // the threshold as the settings hold it
  // Between the thresholds the speed is a line: 0.005 * 148.4 + 0.6 = 1.342 m/s, and half a second
  // of it is 0.671 m. The lower threshold itself already counts as walking. At 0.01 the line no
  // longer applies and the speed steps from about 2.08 to the cap of 2.134.
  const Case cases[] = {
      {0, 148.4f, 0.5f, MT_STATIONARY, 0, 0},
      {1.9e-5, 148.4f, 0.5f, MT_STATIONARY, 0, 0},
      {minimum, 148.4f, 0.5f, MT_WALKING, 0.60297, 0.301485},
      {0.005, 148.4f, 0.5f, MT_WALKING, 1.342, 0.671},
      {0.005, 148.4f, 1.0f, MT_WALKING, 1.342, 1.342},
      {0.00999, 148.4f, 0.5f, MT_WALKING, 2.082516, 1.041258},
      {0.01, 148.4f, 0.5f, MT_WALKING, 2.134, 1.067},
      {0.02, 148.4f, 0.5f, MT_WALKING, 2.134, 1.067},
      {1e9, 148.4f, 0.5f, MT_WALKING, 2.134, 1.067},
      // A steeper line still stops at the cap.
      {0.005, 500.0f, 0.5f, MT_WALKING, 2.134, 1.067},
  };
  helpers::VirtualClock clock(500.0);
  settings::Settings tuning;
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << "metric " << c.metric << " slope " << c.valueOne);
    tuning.accelerometer.computedSpeedLinearValue1 = c.valueOne;
    tuning.ALGORITHM_INTERVAL = c.interval;
    const AccelerometerData motion = MarkovModel::motionForMetric(c.metric, settings::DOT_FaceUp, tuning);
    EXPECT_EQ(motion.motion, c.motion);
    EXPECT_NEAR(motion.speedMeasured, c.speed, 1e-5);
    EXPECT_NEAR(motion.speedMetersPerAlgo, c.perAlgo, 1e-5);
    EXPECT_EQ(motion.distanceToDetermine, 0);
    // Exact equality holds because the record stores the double it was given; only the speed line
    // works in float.
    EXPECT_EQ(motion.computedMarkovResult, c.metric);
    EXPECT_EQ(motion.orientation, settings::DOT_FaceUp);
    EXPECT_EQ(motion.timestamp, 500.0);
  }
}

// The model keeps a pointer to `tuning`, so `tuning` has to be declared before it and outlive it.
// Tests may change `tuning` in place, as the model reads it again at each step.
class MarkovModelSteps : public testing::Test {
protected:
  void feed(const std::vector<GravityData> &samples) {
    for (const GravityData &sample : samples) {
      model.setGravityData(sample, settings::DOT_Portrait);
    }
  }

  helpers::VirtualClock clock{500.0};
  settings::Settings tuning;
  MarkovModel model{&tuning};
};

TEST_F(MarkovModelSteps, IdenticalSamplesStandStill) {
  EXPECT_EQ(model.getComputedMotion().motion, MT_LOCKED_STATIONARY);
  feed(std::vector<GravityData>(50, {0.1, -0.98, 0.1}));
  model.processRecentGravity();
  const AccelerometerData motion = model.getComputedMotion();
  EXPECT_EQ(motion.motion, MT_STATIONARY);
  // Zero but for the rounding of the mean.
  EXPECT_LT(motion.computedMarkovResult, 1e-30);
  EXPECT_EQ(motion.numSamples, 50u);
  EXPECT_EQ(motion.orientation, settings::DOT_Portrait);
  EXPECT_TRUE(model.history().empty());
}

TEST_F(MarkovModelSteps, TheMetricIsTheMeanFourthPowerOfTheYzSpread) {
  // z swings 0.2659 either side of its mean: each sample adds (0.2659²)², about 0.005. The x spread
  // counts for nothing but the outlier test.
  const double d = std::pow(0.005, 0.25);
  std::vector<GravityData> samples;
  for (int i = 0; i < 50; ++i) {
    // Both swings stay inside the outlier limits (0.15 against 0.197 in x, 0.2659 against 0.47 in
    // z), so all 50 samples count. The even number of samples puts the mean at the centre of the
    // swing.
    samples.push_back({i % 2 == 0 ? 0.15 : -0.15, -0.5, -0.8 + (i % 2 == 0 ? d : -d)});
  }
  feed(samples);
  model.processRecentGravity();
  const AccelerometerData motion = model.getComputedMotion();
  EXPECT_NEAR(motion.computedMarkovResult, 0.005, 1e-12);
  EXPECT_EQ(motion.motion, MT_WALKING);
  EXPECT_NEAR(motion.speedMeasured, 1.342, 1e-5);
  EXPECT_EQ(motion.numSamples, 50u);
}

TEST_F(MarkovModelSteps, OutliersAreLeftOut) {
  struct Case {
    GravityData spike;
    bool outlier;
  };
  // 49 samples at (0, -1, 0) and one spike; the mean moves by a fiftieth of the spike.
  const Case cases[] = {
      {{0.21, -1, 0}, true}, {{0.19, -1, 0}, false},  {{0, -0.77, 0}, true},     {{0, -0.8, 0}, false},
      {{0, -1, 0.49}, true}, {{0, -1, -0.46}, false}, {{-0.3, -1.3, 0.6}, true},
  };
  // No reset is needed between cases, since processRecentGravity empties the history. In the y
  // cases, a spike at -0.77 moves the mean to -0.9954 and lies 0.2254 from it, over the limit of
  // 0.22; one at -0.8 lies 0.196 away and stays.
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.spike.x << "," << c.spike.y << "," << c.spike.z);
    std::vector<GravityData> samples(49, {0, -1, 0});
    samples.insert(samples.begin() + 20, c.spike);
    feed(samples);
    model.processRecentGravity();
    EXPECT_EQ(model.getComputedMotion().numSamples, c.outlier ? 49u : 50u);
  }
}

TEST_F(MarkovModelSteps, AStepWithoutSamplesKeepsTheLastClassification) {
  feed(std::vector<GravityData>(30, {0, -1, 0}));
  model.processRecentGravity();
  const AccelerometerData before = model.getComputedMotion();
  // The clock moves on so that a record rebuilt by the empty step would carry a later timestamp
  // than `before`.
  clock.advance(0.5);
  model.processRecentGravity();
  const AccelerometerData after = model.getComputedMotion();
  EXPECT_EQ(after.motion, MT_STATIONARY);
  EXPECT_EQ(after.timestamp, before.timestamp);
  EXPECT_EQ(after.numSamples, 30u);
}

// A metric that is not a finite number used to fail both thresholds and read as walking at full speed.
TEST_F(MarkovModelSteps, AGlitchKeepsThePreviousMotionAndSpeed) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    const char *name;
    std::vector<GravityData> samples;
  };
  // The cases reach a metric that is not finite by different ways. At x = 0.3 and -0.3 the mean is
  // 0 and both samples are outliers, so none is kept. A NaN in y makes the mean NaN, every
  // comparison with it is false, and the NaN passes the outlier test into the sum. With an
  // infinite z the finite sample is an outlier, but the infinite one gives infinity minus
  // infinity, again NaN. The huge values cancel to a mean of 0, which leaves even y = -1 too far
  // away.
  const Case cases[] = {
      {"every sample an outlier", {{0.3, -1, 0}, {-0.3, -1, 0}}},
      {"a sample that is not a number", {{0, -1, 0}, {0, nan, 0}, {0, -1, 0.01}}},
      {"an infinite sample", {{0, -1, 0}, {0, -1, inf}}},
      {"a huge sample", {{0, -1, 0}, {0, 1e300, 0}, {0, -1e300, 0}}},
  };
  // Both starting points matter: after a reset the motion to keep is MT_LOCKED_STATIONARY at no
  // speed, while after walking it is a real speed.
  for (const bool walking : {false, true}) {
    for (const Case &c : cases) {
      SCOPED_TRACE(testing::Message() << c.name << (walking ? " while walking" : " from a reset"));
      model.reset();
      if (walking) {
        std::vector<GravityData> samples;
        for (int i = 0; i < 50; ++i) {
          // A swing of 0.25 gives a metric of 0.25^4 = 0.0039, between the two thresholds. The
          // speed therefore stays below the cap, and a glitch misread as full speed would show.
          samples.push_back({0, -0.7, -0.7 + (i % 2 == 0 ? 0.25 : -0.25)});
        }
        feed(samples);
        model.processRecentGravity();
        ASSERT_EQ(model.getComputedMotion().motion, MT_WALKING);
      }
      const AccelerometerData before = model.getComputedMotion();
      clock.advance(0.5);
      feed(c.samples);
      model.processRecentGravity();
      const AccelerometerData after = model.getComputedMotion();
      EXPECT_FALSE(std::isfinite(model.getMetric()));
      EXPECT_EQ(after.motion, before.motion);
      EXPECT_EQ(after.speedMeasured, before.speedMeasured);
      EXPECT_EQ(after.speedMetersPerAlgo, before.speedMetersPerAlgo);
      EXPECT_EQ(after.computedMarkovResult, before.computedMarkovResult);
      EXPECT_EQ(after.numSamples, before.numSamples);
      EXPECT_TRUE(model.history().empty());

      // The next sound step classifies again.
      feed(std::vector<GravityData>(10, {0, -1, 0}));
      // This also proves that the glitch step emptied the sums: a NaN left in them would spoil
      // every later mean.
      model.processRecentGravity();
      EXPECT_EQ(model.getComputedMotion().motion, MT_STATIONARY);
    }
  }
}

// Without cook steps (the engine does not cook motion while the position is locked) the samples used to
// pile up without bound. The window is the model's own, whatever the venue's queue setting.
TEST_F(MarkovModelSteps, TheHistoryStaysWithinItsWindow) {
  constexpr std::size_t window = MarkovModel::kMaxHistorySamples;
  for (const int maxQueueSize : {150, 40, 1, 0, -7}) {
    SCOPED_TRACE(testing::Message() << "maxQueueSize " << maxQueueSize);
    // Zero and negative sizes are included to show that this setting has no say in the window.
    tuning.accelerometer.maxQueueSize = maxQueueSize;
    model.reset();
    // Thirty seconds at 100 a second, walking hard and then, for the newest window, standing.
    const int total = 3000;
    for (int i = 0; i < total; ++i) {
      // The first 2850 samples walk and the last 150 stand, exactly one window. A single walking
      // sample left in the history or the sums would move the mean off (0, -1, 0), and the metric
      // would no longer be exactly 0.
      const bool standing = i >= total - static_cast<int>(window);
      model.setGravityData({0, standing ? -1.0 : 0.5 * (i % 2), standing ? 0.0 : 1.0 - (i % 3)},
                           settings::DOT_Portrait);
      ASSERT_LE(model.history().size(), window);
    }
    EXPECT_EQ(model.history().size(), window);
    model.processRecentGravity();
    // Only the newest samples count, with sums of just those.
    const AccelerometerData motion = model.getComputedMotion();
    EXPECT_EQ(motion.numSamples, window);
    EXPECT_EQ(motion.motion, MT_STATIONARY);
    EXPECT_EQ(motion.computedMarkovResult, 0);
    EXPECT_TRUE(model.history().empty());
  }
}

TEST_F(MarkovModelSteps, ResetForgetsTheStep) {
  feed(std::vector<GravityData>(20, {0, -1, 0}));
  model.processRecentGravity();
  // These samples are never processed, so only reset can remove them. Left in the sums, they would
  // put the next step's mean z at 1 instead of 0.
  feed(std::vector<GravityData>(5, {0, 0, 1}));
  model.reset();
  EXPECT_TRUE(model.history().empty());
  EXPECT_EQ(model.getOrientation(), settings::DOT_UNKNOWN);
  EXPECT_EQ(model.getComputedMotion().motion, MT_LOCKED_STATIONARY);
  EXPECT_EQ(model.getComputedMotion().numSamples, 0u);
  // The sums went with the samples: a fresh step of one kind is still.
  feed(std::vector<GravityData>(5, {0, -1, 0}));
  model.processRecentGravity();
  EXPECT_EQ(model.getComputedMotion().computedMarkovResult, 0);
}

TEST_F(MarkovModelSteps, WithoutSettingsTheDefaultTuningApplies) {
  MarkovModel bare;
  // Twice the window, so the sums go stale and are rebuilt on the path without settings as well.
  std::vector<GravityData> samples(300, {0, -1, 0});
  for (const GravityData &sample : samples) {
    bare.setGravityData(sample, settings::DOT_Portrait);
  }
  EXPECT_EQ(bare.history().size(), MarkovModel::kMaxHistorySamples);
  bare.processRecentGravity();
  EXPECT_EQ(bare.getComputedMotion().motion, MT_STATIONARY);
}

// Seven pushes into a window of four drop samples 0, 1 and 2 and leave 3 to 6. The later pushes
// change the window from call to call, since it is an argument of push and not a property of the
// history.
TEST(GravityDataHistoryTest, KeepsTheNewestWithinTheWindowOldestFirst) {
  GravityDataHistory history;
  std::size_t dropped = 0;
  for (int i = 0; i < 7; ++i) {
    dropped += history.push({static_cast<double>(i), 0, 0}, 4);
  }
  EXPECT_EQ(dropped, 3u);
  ASSERT_EQ(history.size(), 4u);
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(history[i].x, 3.0 + static_cast<double>(i));
  }
  // A smaller window drops the oldest at once; a larger one lets the history grow again.
  EXPECT_EQ(history.push({7, 0, 0}, 2), 3u);
  // The history held 3, 4, 5, 6; making room for 7 in a window of two drops 3, 4 and 5.
  ASSERT_EQ(history.size(), 2u);
  EXPECT_EQ(history[0].x, 6);
  EXPECT_EQ(history[1].x, 7);
  EXPECT_EQ(history.push({8, 0, 0}, 0), 2u); // below 1 counts as 1
  EXPECT_EQ(history.size(), 1u);
  // Only 8 is left at this point. Samples 9 and 10 fill the window of three without loss, and 11
  // then pushes out 8.
  EXPECT_EQ(history.push({9, 0, 0}, 3), 0u);
  EXPECT_EQ(history.push({10, 0, 0}, 3), 0u);
  EXPECT_EQ(history.push({11, 0, 0}, 3), 1u);
  ASSERT_EQ(history.size(), 3u);
  EXPECT_EQ(history[0].x, 9);
  EXPECT_EQ(history[2].x, 11);
  history.clear();
  EXPECT_TRUE(history.empty());
}

} // namespace
} // namespace algorithm::accelerometer

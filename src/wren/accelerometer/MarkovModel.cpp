/*
 * Turns the gravity samples of one cook step into a motion record. Samples arrive one at a time
 * through setGravityData, which keeps running sums beside the history. processRecentGravity then
 * takes the mean, averages the fourth power of the y/z deviation into `metric`, and has
 * markovToMotion map it to standing or walking through motionForMetric. A processed step ends by
 * emptying the history and sums, while the motion record lives on until a later finite metric or a
 * reset replaces it.
 */
#include "wren/accelerometer/MarkovModel.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "wren/settings/Settings.h"

namespace algorithm::accelerometer {

MarkovModel::MarkovModel(settings::Settings *settings) : settings_(settings) { reset(); }

void MarkovModel::setAlgorithmSettings(settings::Settings *settings) {
  settings_ = settings;
  reset();
}

void MarkovModel::reset() {
  computedMotion.clear(settings::MT_LOCKED_STATIONARY);
  orientation = settings::DOT_UNKNOWN;
  resetInterval();
}

void MarkovModel::resetInterval() {
  history_.clear();
  sumX = sumY = sumZ = 0;
  meanX = meanY = meanZ = 0;
  sumsStale_ = false;
}

// The fallback is built once and shared by the models without settings. The pointer is read afresh
// at each classification, so a value changed inside the settings object counts from the next step.
const settings::Settings &MarkovModel::tuning() const {
  static const settings::Settings defaults;
  return settings_ != nullptr ? *settings_ : defaults;
}

void MarkovModel::setGravityData(const GravityData &sample, settings::DeviceOrientationType newOrientation) {
  orientation = newOrientation;
  if (history_.push(sample, kMaxHistorySamples) != 0) {
    // The sample pushed out is still in the sums, so adding stops here and computeSums rebuilds
    // them once at the step, rather than once per sample.
    sumsStale_ = true;
  }
  if (!sumsStale_) {
    sumX += sample.x;
    sumY += sample.y;
    sumZ += sample.z;
  }
}

void MarkovModel::computeSums() {
  sumX = sumY = sumZ = 0;
  for (std::size_t i = 0; i < history_.size(); ++i) {
    sumX += history_[i].x;
    sumY += history_[i].y;
    sumZ += history_[i].z;
  }
  sumsStale_ = false;
}

void MarkovModel::processRecentGravity() {
  if (history_.empty()) {
    return;
  }
  if (sumsStale_) {
    computeSums();
  }
  const double n = static_cast<double>(history_.size());
  // The mean takes in the outliers too: 49 samples at x = 0 and one at 0.21 give 0.0042, so the
  // odd one lies 0.2058 away, beyond kOutlierX.
  meanX = sumX / n;
  meanY = sumY / n;
  meanZ = sumZ / n;

  // Newest first, as the sum's order fixes its rounding. The x deviation only tests for outliers.
  double sum = 0;
  std::size_t kept = 0;
  for (std::size_t i = history_.size(); i-- > 0;) {
    const GravityData &sample = history_[i];
    const double dy = sample.y - meanY;
    const double dz = sample.z - meanZ;
    if (std::abs(sample.x - meanX) > kOutlierX || std::abs(dy) > kOutlierY || std::abs(dz) > kOutlierZ) {
      continue;
    }
    const double spread = dy * dy + dz * dz;
    sum += spread * spread;
    ++kept;
  }
  // Every sample an outlier leaves no metric at all.
  metric = kept == 0 ? std::numeric_limits<double>::quiet_NaN() : sum / static_cast<double>(kept);

  const bool classified = std::isfinite(metric);
  markovToMotion();
  if (classified) {
    // motionForMetric builds a fresh record, so the count goes in afterwards; after a glitch the
    // old record keeps its old count.
    computedMotion.numSamples = kept;
  }
  resetInterval();
}

void MarkovModel::markovToMotion() {
  // A glitch (a sample that is not a number, a step of outliers only) says nothing about the motion:
  // the previous motion and speed stay rather than reading it as walking at full speed.
  if (!std::isfinite(metric)) {
    return;
  }
  computedMotion = motionForMetric(metric, orientation, tuning());
}

AccelerometerData MarkovModel::motionForMetric(double metric, settings::DeviceOrientationType orientation,
                                               const settings::Settings &config) {
  AccelerometerData motion;
  motion.clear(settings::MT_LOCKED_STATIONARY);
  motion.orientation = orientation;
  motion.computedMarkovResult = metric;
  double speed = 0;
  if (metric < config.accelerometer.walkThresholdMin) {
    motion.motion = settings::MT_STATIONARY;
  } else {
    motion.motion = settings::MT_WALKING;
    speed = kMaxWalkingSpeed;
    if (metric < config.accelerometer.walkThresholdMax) {
      const float linear = static_cast<float>(metric) * config.accelerometer.computedSpeedLinearValue1 +
                           config.accelerometer.computedSpeedLinearValue2;
      speed = std::min<double>(linear, kMaxWalkingSpeed);
    }
  }
  motion.speedMeasured = speed;
  motion.speedMetersPerAlgo = config.ALGORITHM_INTERVAL * speed;
  motion.distanceToDetermine = 0;
  return motion;
}

} // namespace algorithm::accelerometer

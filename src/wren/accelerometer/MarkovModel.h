#pragma once

#include <cstddef>

#include "wren/accelerometer/AccelerometerData.h"
#include "wren/accelerometer/GravityDataHistory.h"
#include "wren/settings/Enumerations.h"

namespace algorithm::settings {
class Settings;
} // namespace algorithm::settings

namespace algorithm::accelerometer {

// Classifies the samples of one cook step as standing or walking, with a walking speed. Despite the
// name there is no transition matrix: the motion comes from how widely the gravity readings spread
// about their mean, compared with the two walking thresholds of the settings.
class MarkovModel {
public:
  // Outlier limits in g: a sample further than this from the step's mean is left out.
  static constexpr double kOutlierX = 0.197;
  static constexpr double kOutlierY = 0.22;
  static constexpr double kOutlierZ = 0.47;
  static constexpr double kMaxWalkingSpeed = 2.134; // m/s
  // The most samples one step classifies: a second and a half at a hundred a second, three ticks of
  // the fastest feed. A step after a run without cook steps (the position locked, the first fix not
  // yet found) classifies the motion of that recent time, not of everything since.
  static constexpr std::size_t kMaxHistorySamples = 150;

  // Null settings classify with the default tuning.
  explicit MarkovModel(settings::Settings *settings = nullptr);

  void setAlgorithmSettings(settings::Settings *settings);
  // Back to MT_LOCKED_STATIONARY with no samples.
  void reset();
  // Drops the samples of the step.
  void resetInterval();

  // Keeps the sample within the history's window of kMaxHistorySamples.
  void setGravityData(const GravityData &sample, settings::DeviceOrientationType orientation);
  // Classifies the samples since the last step and empties the history; without samples, or with a
  // metric that is not a finite number, the previous classification stays.
  void processRecentGravity();
  // Classifies the current metric.
  void markovToMotion();
  AccelerometerData getComputedMotion() const { return computedMotion; }

  // The motion record of a finite metric, stamped now.
  static AccelerometerData motionForMetric(double metric, settings::DeviceOrientationType orientation,
                                           const settings::Settings &config);

  const GravityDataHistory &history() const { return history_; }
  settings::DeviceOrientationType getOrientation() const { return orientation; }
  double getMetric() const { return metric; }

private:
  const settings::Settings &tuning() const;
  void computeSums();

  settings::Settings *settings_; // not owned
  settings::DeviceOrientationType orientation = settings::DOT_UNKNOWN;
  AccelerometerData computedMotion;
  GravityDataHistory history_;
  double sumX = 0;
  double sumY = 0;
  double sumZ = 0;
  double meanX = 0;
  double meanY = 0;
  double meanZ = 0;
  double metric = 0;
  // Set when the window pushed samples out, so the sums no longer match the history.
  bool sumsStale_ = false;
};

} // namespace algorithm::accelerometer

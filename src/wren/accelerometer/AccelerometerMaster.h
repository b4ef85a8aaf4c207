#pragma once

#include "wren/accelerometer/AccelerometerData.h"
#include "wren/accelerometer/AccelerometerDataQueue.h"
#include "wren/accelerometer/AccelerometerSensorData.h"
#include "wren/accelerometer/GravityDataHistory.h"
#include "wren/accelerometer/MarkovModel.h"
#include "wren/rawestimates/FeedPayload.h"
#include "wren/rawestimates/SensorBase.h"
#include "wren/settings/Enumerations.h"
#include "wren/settings/Environment.h"

namespace algorithm::accelerometer {

// What a scan of the motion queue found: AccelerometerQueueFindingsType bits, the newest value and the
// distance walked that the scan puts down to the newest motion.
struct MotionQueueScan {
  int findings = settings::AQF_NONE;
  AccelerometerData newest;
  double distance = 0;
};

// Decides once per cook step whether the user stands or walks, how fast, and how the phone is held:
// every raw sample goes to the model, and each cook step classifies the samples since the previous
// one and smooths the result over the last five steps.
class AccelerometerMaster : public SensorBase {
public:
  static constexpr std::size_t kMotionQueueSize = 5;
  static constexpr float kMotionQueueLoadedPercent = 85; // of five: all five
  static constexpr double kOrientationThreshold = 0.8;   // g

  explicit AccelerometerMaster(settings::Settings *settings);

  // FeedWithAccelerometerSensorData: a raw sample. FeedWithEnvironment (not among the wanted feeds, so
  // only a direct call delivers it): the environment replaces the master's own.
  void feedData(settings::DataFeedType type, const FeedPayload &data) override;
  // Every reset but RT_FLOOR_CHANGE starts afresh, with the five-step warm-up.
  void reset(settings::ResetType type) override;

  void setRawAccelerometerData(const AccelerometerSensorData &sample);
  static settings::DeviceOrientationType extractOrientation(const GravityData &sample);

  // One cook step: classifies the samples since the last step and returns the smoothed motion.
  AccelerometerData getCookedAccelerometerData();
  static MotionQueueScan scanMotionQueue(const AccelerometerDataQueue &queue);

  void clear();
  void clearMotionQueue() { motionQueue.clear(); }

  const MarkovModel &getModel() const { return model; }
  const AccelerometerDataQueue &getMotionQueue() const { return motionQueue; }
  settings::MotionType getLastMotion() const { return lastMotion; }
  double getLastMotionChangeTime() const { return lastMotionChangeTime; }
  const settings::Environment &getEnvironment() const { return environment; }

private:
  MarkovModel model;
  AccelerometerData cookedData;
  settings::MotionType lastMotion = settings::MT_UNINITIALIZED;
  double lastMotionChangeTime = 0;
  AccelerometerDataQueue motionQueue{0, kMotionQueueSize};
  settings::Environment environment{settings::EMT_AUTOMATIC, settings::ENT_UNKNOWN, settings::MET_UNKNOWN};
};

} // namespace algorithm::accelerometer

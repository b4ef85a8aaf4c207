// The engine's helper-taking operations. They live with the logging helper, which sits above the
// engine: the engine itself knows the helper only by name.

#include <variant>

#include "wren/diagnostic/LoggingHelper.h"
#include "wren/engine/Algorithm.h"

namespace algorithm {

using namespace settings;
using diagnostic::LM_PLAYBACK;
using diagnostic::LM_RECORDING;

namespace {

// Logs the inputs that a replay feeds back; the engine may change a beacon batch while it reads it,
// so the record is taken first.
void recordInput(diagnostic::LoggingHelper &helper, DataFeedType type, const FeedPayload &data) {
  switch (type) {
  case FeedWithBeaconChirps:
    helper.writeLogRecord4Beacons(payloadAs<beacons::BeaconReadingPtrList>(data));
    break;
  case FeedWithGPS:
    helper.writeLogRecord4GPSRawEstimate(*payloadAs<GPSSensorData>(data));
    break;
  case FeedWithAccelerometerSensorData:
    helper.writeLogRecord4Accelerometer(*payloadAs<accelerometer::AccelerometerSensorData>(data));
    break;
  case FeedWithCompassSensorData:
    helper.writeLogRecord4Compass(*payloadAs<compass::CompassSensorData>(data));
    break;
  case FeedWithGyroSensorData:
    helper.writeLogRecord4Gyroscope(*payloadAs<gyroscope::GyroSensorData>(data));
    break;
  case FeedWithDeviceMotionData:
    helper.writeLogRecord4DeviceMotion(*payloadAs<heading::DeviceMotionSensorData>(data));
    break;
  default:
    break;
  }
}

// Whether the feed carries a record of its own kind that the engine will take.
bool carriesRecord(DataFeedType type, const FeedPayload &data) {
  return payloadMatchesFeed(type, data) && !payloadIsNullRecord(data) &&
         !std::holds_alternative<std::monostate>(data);
}

} // namespace

void Algorithm::feedData(DataFeedType type, const FeedPayload &data, diagnostic::LoggingHelper *helper) {
  if (helper != nullptr) {
    if (helper->getLoggingMode() == LM_PLAYBACK || disabled) {
      return;
    }
    if (helper->getLoggingMode() == LM_RECORDING && carriesRecord(type, data)) {
      recordInput(*helper, type, data);
    }
  }
  feedData(type, data);
}

void Algorithm::cookAlgorithmInput(diagnostic::LoggingHelper *helper) {
  if (helper == nullptr || helper->getLoggingMode() != LM_RECORDING) {
    if (helper == nullptr || helper->getLoggingMode() != LM_PLAYBACK) {
      cookAlgorithmInput();
    }
    return;
  }
  if (disabled) {
    return;
  }
  const GuardedStep step(*this);
  if (step.runs) {
    // The snapshot holds the engine as it was before this cook step.
    helper->writeLogRecord4Algorithm(this);
    cookInsideGuard();
  }
}

void Algorithm::runAlgorithm(diagnostic::LoggingHelper *helper) {
  if (helper == nullptr || helper->getLoggingMode() != LM_PLAYBACK) {
    runAlgorithm();
  }
}

} // namespace algorithm

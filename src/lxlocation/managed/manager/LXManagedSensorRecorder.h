#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "lxlocation/platform/LocationService.h"
#include "lxlocation/public/LXAccelerationReading.h"
#include "lxlocation/public/LXBeaconSingleReading.h"

namespace lxlocation {

// What the managed location manager asks of sensor recording and playback: it hands every live sample
// to it and mutes live samples while it plays back. Main queue only. Without one the manager records
// nothing and never plays back.
class LXManagedSensorRecorder {
public:
  virtual ~LXManagedSensorRecorder() = default;

  virtual bool isRecording() const = 0;
  virtual bool isPlayingBack() const = 0;
  virtual void startRecording() = 0;
  virtual void recordCustomFlag(const std::string &flag) = 0;
  // The archive of the recording, or nothing.
  virtual std::optional<std::string> stopRecording() = 0;
  virtual void startPlaybackWithFileURLs(const std::vector<std::string> &fileURLs) = 0;
  virtual void stopPlayback() = 0;

  virtual void recordHeading(const CLHeading &heading) = 0;
  virtual void recordAcceleration(const LXAccelerationReading &acceleration) = 0;
  virtual void recordZRotationRate(double zRotationRate) = 0;
  virtual void recordBeaconList(const std::vector<LXBeaconSingleReading> &beacons) = 0;
};

} // namespace lxlocation

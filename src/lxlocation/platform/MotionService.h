#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "lxlocation/foundation/LXError.h"
#include "lxlocation/platform/Executor.h"

namespace lxlocation {

struct CMAcceleration {
  double x = 0.0, y = 0.0, z = 0.0; // g
};
struct CMRotationRate {
  double x = 0.0, y = 0.0, z = 0.0; // radians per second
};
struct CMQuaternion {
  double x = 0.0, y = 0.0, z = 0.0, w = 1.0;
};
struct CMAttitude {
  double roll = 0.0, pitch = 0.0, yaw = 0.0; // radians
  CMQuaternion quaternion;                   // the same attitude
};
struct CMMagneticField {
  double x = 0.0, y = 0.0, z = 0.0; // microtesla
};

// One fused device-motion sample.
struct CMDeviceMotion {
  CMAcceleration gravity;
  CMAcceleration userAcceleration;
  CMRotationRate rotationRate;
  CMAttitude attitude;
  CMMagneticField magneticField; // calibrated
  double timestamp = 0.0;        // media time, seconds
};

// One relative-altitude sample.
struct CMAltitudeData {
  double relativeAltitude = 0.0; // metres
  double pressure = 0.0;         // kilopascals
  double timestamp = 0.0;
};

// The platform's motion manager and altimeter. Samples are handed to the given executor.
class MotionService {
public:
  using DeviceMotionHandler =
      std::function<void(const std::optional<CMDeviceMotion> &, const std::optional<LXError> &)>;
  using AltitudeHandler =
      std::function<void(const std::optional<CMAltitudeData> &, const std::optional<LXError> &)>;

  virtual ~MotionService() = default;

  virtual bool isDeviceMotionAvailable() const = 0;
  virtual void setDeviceMotionUpdateInterval(double seconds) = 0;
  virtual void startDeviceMotionUpdates(std::shared_ptr<Executor> queue, DeviceMotionHandler handler) = 0;
  virtual void stopDeviceMotionUpdates() = 0;

  virtual bool isRelativeAltitudeAvailable() const = 0;
  virtual void startRelativeAltitudeUpdates(std::shared_ptr<Executor> queue, AltitudeHandler handler) = 0;
  virtual void stopRelativeAltitudeUpdates() = 0;
};

} // namespace lxlocation

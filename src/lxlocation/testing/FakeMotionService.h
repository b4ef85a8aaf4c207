#pragma once

#include <memory>
#include <mutex>

#include "lxlocation/platform/MotionService.h"

namespace lxlocation::testing {

// A motion manager and altimeter a test scripts: samples go to the queue the SDK started updates on.
class FakeMotionService : public MotionService {
public:
  void setDeviceMotionAvailable(bool available);
  void setRelativeAltitudeAvailable(bool available);
  double deviceMotionUpdateInterval() const;
  bool isDeliveringDeviceMotion() const;
  bool isDeliveringAltitude() const;

  // Delivered only while updates run; nullopt stands for a sample the platform did not give.
  void deliverDeviceMotion(const std::optional<CMDeviceMotion> &sample,
                           const std::optional<LXError> &error = {});
  void deliverAltitude(const CMAltitudeData &sample);

  bool isDeviceMotionAvailable() const override;
  void setDeviceMotionUpdateInterval(double seconds) override;
  void startDeviceMotionUpdates(std::shared_ptr<Executor> queue, DeviceMotionHandler handler) override;
  void stopDeviceMotionUpdates() override;
  bool isRelativeAltitudeAvailable() const override;
  void startRelativeAltitudeUpdates(std::shared_ptr<Executor> queue, AltitudeHandler handler) override;
  void stopRelativeAltitudeUpdates() override;

private:
  mutable std::mutex mutex_; // guards every field below
  bool motionAvailable_ = true;
  bool altitudeAvailable_ = true;
  double interval_ = 0.0;
  std::shared_ptr<Executor> motionQueue_;
  DeviceMotionHandler motionHandler_;
  std::shared_ptr<Executor> altitudeQueue_;
  AltitudeHandler altitudeHandler_;
};

} // namespace lxlocation::testing

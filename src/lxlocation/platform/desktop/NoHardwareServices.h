#pragma once

#include <memory>
#include <mutex>
#include <utility>

#include "lxlocation/platform/LocationService.h"
#include "lxlocation/platform/MotionService.h"

namespace lxlocation::desktop {

// Location services without hardware: authorization stays "not determined", nothing is ever delivered.
// Input comes from a recorded session or a host's own implementation instead.
class NoHardwareLocationService : public LocationService {
public:
  CLAuthorizationStatus authorizationStatus() const override { return CLAuthorizationStatus::NotDetermined; }
  bool locationServicesEnabled() const override { return false; }
  bool headingAvailable() const override { return false; }
  void requestWhenInUseAuthorization() override {}
  void requestAlwaysAuthorization() override {}
  // The weak pointer leaves the delegate's lifetime to its owner. The lock lets this be called
  // from several threads.
  void setDelegate(std::weak_ptr<LocationServiceDelegate> delegate) override {
    std::lock_guard lock(mutex_);
    delegate_ = std::move(delegate);
  }
  void setDesiredAccuracy(double) override {}
  void setActivityType(CLActivityType) override {}
  void startUpdatingLocation() override {}
  void stopUpdatingLocation() override {}
  void startMonitoringSignificantLocationChanges() override {}
  void stopMonitoringSignificantLocationChanges() override {}
  void startRangingBeacons(const CLBeaconRegion &) override {}
  void stopRangingBeacons(const CLBeaconRegion &) override {}
  void startUpdatingHeading() override {}
  void stopUpdatingHeading() override {}
  // Empty rather than a made-up coordinate, so a caller can tell "no fix" from a real place.
  std::optional<CLLocation> location() const override { return std::nullopt; }

private:
  std::mutex mutex_; // guards delegate_
  std::weak_ptr<LocationServiceDelegate> delegate_;
};

// Motion services without hardware: neither device motion nor an altimeter is available.
class NoHardwareMotionService : public MotionService {
public:
  bool isDeviceMotionAvailable() const override { return false; }
  void setDeviceMotionUpdateInterval(double) override {}
  // The executor and handler are dropped on return, so nothing they hold is kept alive here.
  void startDeviceMotionUpdates(std::shared_ptr<Executor>, DeviceMotionHandler) override {}
  void stopDeviceMotionUpdates() override {}
  bool isRelativeAltitudeAvailable() const override { return false; }
  void startRelativeAltitudeUpdates(std::shared_ptr<Executor>, AltitudeHandler) override {}
  void stopRelativeAltitudeUpdates() override {}
};

} // namespace lxlocation::desktop

/*
 * Declares a location service driven from both sides: the library calls the overrides, while a
 * test scripts input and inspects what was requested. Both sides meet in the fields under one
 * mutex, so they may run on different threads. Scripted events travel by way of the main loop to a
 * weakly held delegate, so a test has to run that loop before expecting callbacks.
 */
#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "lxlocation/platform/LocationService.h"
#include "lxlocation/platform/RunLoop.h"

namespace lxlocation::testing {

// A location service a test scripts: it records what the SDK asks for, and delivers authorization
// changes, locations, ranging batches, headings and failures to the delegate on the main loop.
class FakeLocationService : public LocationService, public std::enable_shared_from_this<FakeLocationService> {
public:
  // Create the object through a shared_ptr: deliveries find it again through weak_from_this(), and
  // without a shared owner they are silently dropped.
  explicit FakeLocationService(std::shared_ptr<RunLoop> mainLoop,
                               CLAuthorizationStatus status = CLAuthorizationStatus::NotDetermined);

  // What the SDK asked for.
  bool isUpdatingLocation() const;
  bool isMonitoringSignificantChanges() const;
  bool isUpdatingHeading() const;
  // A copy in the order ranging began, without duplicates.
  std::vector<CLBeaconRegion> rangedRegions() const;
  double desiredAccuracy() const;
  // Empty until the library sets a type, so a test can tell "never set" from any real value.
  std::optional<CLActivityType> activityType() const;
  int authorizationRequests() const;

  // Scripted input, delivered on the main loop.
  void setAuthorizationStatus(CLAuthorizationStatus status);
  void setLocationServicesEnabled(bool enabled);
  void deliverLocations(const std::vector<CLLocation> &locations);
  void deliverRangedBeacons(const std::vector<CLBeacon> &beacons, const CLBeaconRegion &region);
  void deliverHeading(const CLHeading &heading);
  void failWithError(const LXError &error);

  CLAuthorizationStatus authorizationStatus() const override;
  bool locationServicesEnabled() const override;
  bool headingAvailable() const override { return true; }
  void requestWhenInUseAuthorization() override;
  void requestAlwaysAuthorization() override;
  void setDelegate(std::weak_ptr<LocationServiceDelegate> delegate) override;
  void setDesiredAccuracy(double metres) override;
  void setActivityType(CLActivityType type) override;
  void startUpdatingLocation() override;
  void stopUpdatingLocation() override;
  void startMonitoringSignificantLocationChanges() override;
  void stopMonitoringSignificantLocationChanges() override;
  void startRangingBeacons(const CLBeaconRegion &region) override;
  void stopRangingBeacons(const CLBeaconRegion &region) override;
  void startUpdatingHeading() override;
  void stopUpdatingHeading() override;
  std::optional<CLLocation> location() const override;

private:
  // Defined in the .cpp file, so it can be instantiated only by the members there.
  template <typename Call> void toDelegate(Call call);

  // Set once in the constructor and not changed afterwards, so it is read without the mutex.
  std::shared_ptr<RunLoop> mainLoop_;
  mutable std::mutex mutex_; // guards every field below
  std::weak_ptr<LocationServiceDelegate> delegate_;
  CLAuthorizationStatus status_;
  bool enabled_ = true;
  bool updatingLocation_ = false;
  bool significantChanges_ = false;
  bool updatingHeading_ = false;
  std::vector<CLBeaconRegion> regions_;
  double desiredAccuracy_ = kCLLocationAccuracyBest;
  std::optional<CLActivityType> activityType_;
  int authorizationRequests_ = 0;
  // Empty until a non-empty batch is delivered; stopping updates does not clear it.
  std::optional<CLLocation> lastLocation_;
};

} // namespace lxlocation::testing

/*
 * Plays the platform's location service from a script. Calls from the library only set flags,
 * counters and fields under the mutex, which the test reads back. Input from the test goes through
 * toDelegate, which posts a task to the main loop and looks up the delegate when that task runs.
 * Delivery does not depend on the flags: a location reaches the delegate even if updates were
 * never started.
 */
#include "lxlocation/testing/FakeLocationService.h"

#include <algorithm>
#include <utility>

namespace lxlocation::testing {

FakeLocationService::FakeLocationService(std::shared_ptr<RunLoop> mainLoop, CLAuthorizationStatus status)
    : mainLoop_(std::move(mainLoop)), status_(status) {}

// Queues one delegate call. The task holds the service weakly, so pending deliveries do not keep
// it alive and are dropped once it is gone. They are also dropped if no delegate is alive when the
// task runs, while a delegate set between posting and running does receive them.
template <typename Call> void FakeLocationService::toDelegate(Call call) {
  std::weak_ptr<FakeLocationService> self = weak_from_this();
  mainLoop_->post([self, call = std::move(call)] {
    const auto service = self.lock();
    if (!service) {
      return;
    }
    std::shared_ptr<LocationServiceDelegate> delegate;
    {
      // The lock covers only this lookup. The delegate is called without it because it may start
      // or stop updates, which takes the same mutex. The shared pointer keeps the delegate alive
      // during the call.
      std::lock_guard lock(service->mutex_);
      delegate = service->delegate_.lock();
    }
    if (delegate) {
      call(*service, *delegate);
    }
  });
}

bool FakeLocationService::isUpdatingLocation() const {
  std::lock_guard lock(mutex_);
  return updatingLocation_;
}
bool FakeLocationService::isMonitoringSignificantChanges() const {
  std::lock_guard lock(mutex_);
  return significantChanges_;
}
bool FakeLocationService::isUpdatingHeading() const {
  std::lock_guard lock(mutex_);
  return updatingHeading_;
}
std::vector<CLBeaconRegion> FakeLocationService::rangedRegions() const {
  std::lock_guard lock(mutex_);
  return regions_;
}
double FakeLocationService::desiredAccuracy() const {
  std::lock_guard lock(mutex_);
  return desiredAccuracy_;
}
std::optional<CLActivityType> FakeLocationService::activityType() const {
  std::lock_guard lock(mutex_);
  return activityType_;
}
int FakeLocationService::authorizationRequests() const {
  std::lock_guard lock(mutex_);
  return authorizationRequests_;
}

void FakeLocationService::setAuthorizationStatus(CLAuthorizationStatus status) {
  {
    // The new status is readable at once, before the delegate hears of it. After two quick
    // changes, the first callback carries the first status while authorizationStatus() already
    // returns the second.
    std::lock_guard lock(mutex_);
    status_ = status;
  }
  toDelegate([status](LocationService &service, LocationServiceDelegate &delegate) {
    delegate.didChangeAuthorizationStatus(service, status);
  });
}

void FakeLocationService::setLocationServicesEnabled(bool enabled) {
  // Unlike an authorization change, this notifies nobody; it is seen only when
  // locationServicesEnabled() is next asked.
  std::lock_guard lock(mutex_);
  enabled_ = enabled;
}

void FakeLocationService::deliverLocations(const std::vector<CLLocation> &locations) {
  // The last element becomes what location() returns, without waiting for the main loop. An empty
  // batch keeps the previous location but still goes to the delegate.
  if (!locations.empty()) {
    std::lock_guard lock(mutex_);
    lastLocation_ = locations.back();
  }
  toDelegate([locations](LocationService &service, LocationServiceDelegate &delegate) {
    delegate.didUpdateLocations(service, locations);
  });
}

void FakeLocationService::deliverRangedBeacons(const std::vector<CLBeacon> &beacons,
                                               const CLBeaconRegion &region) {
  // The beacons and region are captured by value, since the caller's objects may be gone when the
  // task runs.
  toDelegate([beacons, region](LocationService &service, LocationServiceDelegate &delegate) {
    delegate.didRangeBeacons(service, beacons, region);
  });
}

void FakeLocationService::deliverHeading(const CLHeading &heading) {
  toDelegate([heading](LocationService &service, LocationServiceDelegate &delegate) {
    delegate.didUpdateHeading(service, heading);
  });
}

void FakeLocationService::failWithError(const LXError &error) {
  toDelegate([error](LocationService &service, LocationServiceDelegate &delegate) {
    delegate.didFailWithError(service, error);
  });
}

CLAuthorizationStatus FakeLocationService::authorizationStatus() const {
  std::lock_guard lock(mutex_);
  return status_;
}
bool FakeLocationService::locationServicesEnabled() const {
  std::lock_guard lock(mutex_);
  return enabled_;
}
void FakeLocationService::requestWhenInUseAuthorization() {
  std::lock_guard lock(mutex_);
  // Both kinds of request share this counter. The status stays as it is until the test calls
  // setAuthorizationStatus, which plays the user's answer.
  ++authorizationRequests_;
}
void FakeLocationService::requestAlwaysAuthorization() {
  std::lock_guard lock(mutex_);
  ++authorizationRequests_;
}
void FakeLocationService::setDelegate(std::weak_ptr<LocationServiceDelegate> delegate) {
  std::lock_guard lock(mutex_);
  delegate_ = std::move(delegate);
}
void FakeLocationService::setDesiredAccuracy(double metres) {
  std::lock_guard lock(mutex_);
  desiredAccuracy_ = metres;
}
void FakeLocationService::setActivityType(CLActivityType type) {
  std::lock_guard lock(mutex_);
  activityType_ = type;
}
void FakeLocationService::startUpdatingLocation() {
  std::lock_guard lock(mutex_);
  // A flag, not a count: two starts followed by one stop leave updates off.
  updatingLocation_ = true;
}
void FakeLocationService::stopUpdatingLocation() {
  std::lock_guard lock(mutex_);
  updatingLocation_ = false;
}
void FakeLocationService::startMonitoringSignificantLocationChanges() {
  std::lock_guard lock(mutex_);
  significantChanges_ = true;
}
void FakeLocationService::stopMonitoringSignificantLocationChanges() {
  std::lock_guard lock(mutex_);
  significantChanges_ = false;
}
void FakeLocationService::startRangingBeacons(const CLBeaconRegion &region) {
  std::lock_guard lock(mutex_);
  // A region already being ranged is not added again, so one stop undoes repeated starts.
  if (std::find(regions_.begin(), regions_.end(), region) == regions_.end()) {
    regions_.push_back(region);
  }
}
void FakeLocationService::stopRangingBeacons(const CLBeaconRegion &region) {
  std::lock_guard lock(mutex_);
  std::erase(regions_, region);
}
void FakeLocationService::startUpdatingHeading() {
  std::lock_guard lock(mutex_);
  updatingHeading_ = true;
}
void FakeLocationService::stopUpdatingHeading() {
  std::lock_guard lock(mutex_);
  updatingHeading_ = false;
}
std::optional<CLLocation> FakeLocationService::location() const {
  std::lock_guard lock(mutex_);
  return lastLocation_;
}

} // namespace lxlocation::testing

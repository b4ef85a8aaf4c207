/*
 * Turns the platform's location reports into the provider's announcements. The factory makes the
 * manager and then sets it as the service's delegate; from there a valid fix becomes an indoor
 * location with the configured floor, while failures and refused permissions go through report,
 * which records and announces them. The mutex covers only the floor and the last error, and is not
 * held during an announcement.
 */
#include "lxlocation/providers/gps/LXGPSLocationManager.h"

#include <utility>

#include "lxlocation/public/LXLocationConstants.h"

namespace lxlocation {

std::shared_ptr<LXGPSLocationManager>
LXGPSLocationManager::initWithCLLocationManager(std::shared_ptr<LocationService> service) {
  std::shared_ptr<LXGPSLocationManager> manager(new LXGPSLocationManager(std::move(service)));
  // Done after construction, since a weak pointer needs a shared owner. It is weak because the
  // manager owns the service, and a strong one would form a cycle.
  manager->internalLocationManager_->setDelegate(std::weak_ptr<LocationServiceDelegate>(manager));
  return manager;
}

LXGPSLocationManager::LXGPSLocationManager(std::shared_ptr<LocationService> service)
    : internalLocationManager_(std::move(service)) {
  // The service must not be null: it is used here and later without a check.
  internalLocationManager_->setDesiredAccuracy(kCLLocationAccuracyBestForNavigation);
  internalLocationManager_->setActivityType(CLActivityType::Fitness);
}

bool LXGPSLocationManager::locationServicesAvailable() const {
  return internalLocationManager_->locationServicesEnabled();
}

void LXGPSLocationManager::startUpdatingLocation() { internalLocationManager_->startUpdatingLocation(); }

void LXGPSLocationManager::stopUpdatingLocation() { internalLocationManager_->stopUpdatingLocation(); }

std::optional<std::int64_t> LXGPSLocationManager::defaultFloorId() const {
  std::lock_guard lock(mutex_);
  return defaultFloorId_;
}

void LXGPSLocationManager::setDefaultFloorId(std::optional<std::int64_t> floorId) {
  std::lock_guard lock(mutex_);
  defaultFloorId_ = floorId;
}

std::optional<LXError> LXGPSLocationManager::error() const {
  std::lock_guard lock(mutex_);
  return error_;
}

// Denied gives 401, restricted and undetermined both give 503 with their own texts, and other
// statuses give 0; the caller filters out the authorized ones first.
LXError LXGPSLocationManager::errorForAuthorizationStatus(CLAuthorizationStatus status) {
  switch (status) {
  case CLAuthorizationStatus::Denied:
    return LXError::withDescription(kLXLocationErrorDomain, 401, kLXLocationErrorSystemDenied);
  case CLAuthorizationStatus::Restricted:
    return LXError::withDescription(kLXLocationErrorDomain, 503, kLXLocationErrorSystemRestricted);
  case CLAuthorizationStatus::NotDetermined:
    return LXError::withDescription(kLXLocationErrorDomain, 503, kLXLocationErrorSystemNotDetermined);
  default:
    return LXError::withDescription(kLXLocationErrorDomain, 0, kLXLocationErrorUnknown);
  }
}

void LXGPSLocationManager::didChangeAuthorizationStatus(LocationService &, CLAuthorizationStatus status) {
  if (status == CLAuthorizationStatus::AuthorizedAlways ||
      status == CLAuthorizationStatus::AuthorizedWhenInUse) {
    return;
  }
  report(errorForAuthorizationStatus(status));
}

void LXGPSLocationManager::didUpdateLocations(LocationService &, const std::vector<CLLocation> &locations) {
  // Only the last fix of a batch counts: if it isn't valid, the batch is dropped, earlier fixes
  // included.
  if (locations.empty() || !CLLocationCoordinate2DIsValid(locations.back().coordinate())) {
    return;
  }
  const CLLocation &fix = locations.back();
  // defaultFloorId() takes and releases the lock itself, so the announcement runs without it.
  announceLocationUpdate(std::make_shared<LXIndoorLocation>(fix.coordinate(), defaultFloorId().value_or(0),
                                                            fix.horizontalAccuracy(), fix.timestamp()));
}

void LXGPSLocationManager::didFailWithError(LocationService &, const LXError &error) { report(error); }

void LXGPSLocationManager::report(const LXError &error) {
  {
    std::lock_guard lock(mutex_);
    // Recorded before the announcement, so a listener that calls error() there gets this one; the
    // lock must be released by then, as error() takes it too. A later fix doesn't clear it.
    error_ = error;
  }
  announceLocationUpdateFailure(error);
}

} // namespace lxlocation

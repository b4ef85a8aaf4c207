#include "lxlocation/managed/beacons/LXLocationDataManager.h"

#include <algorithm>
#include <mutex>
#include <utility>

#include "lxlocation/core/LXLogger.h"
#include "lxlocation/public/LXLocationConstants.h"
#include "lxlocation/public/LXLocationService.h"

namespace lxlocation {
namespace {

constexpr char kNotDetermined[] =
    "Location service is unavailable since the authorization status is not determinde";
constexpr char kRestricted[] =
    "Location service is unavailable since the authorization status is not restricted";
constexpr char kDenied[] = "Location service is unavailable since the authorization status is not denied";

void log(int type, const std::string &message, const LXLogCaller caller = LXLogCaller::current()) {
  LXLogger::logForService(LXLocationService::serviceName(), message, type, caller);
}

} // namespace

std::shared_ptr<LXLocationDataManager> LXLocationDataManager::sharedManager() {
  // The platform is read once, on the first call; replacing the shared platform later does not
  // affect this instance.
  static std::once_flag once;
  static std::shared_ptr<LXLocationDataManager> shared;
  std::call_once(once, [] { shared = create(Platform::shared()); });
  return shared;
}

std::shared_ptr<LXLocationDataManager> LXLocationDataManager::create(std::shared_ptr<Platform> platform) {
  // The constructor is private, so make_shared cannot be used. The object must be owned by a
  // shared_ptr because enableLocationManager relies on weak_from_this.
  return std::shared_ptr<LXLocationDataManager>(new LXLocationDataManager(std::move(platform)));
}

// The parameter is moved from in the first initialiser, so the gate reads the member instead. That
// works because platform_ is declared before gate_ in the class.
LXLocationDataManager::LXLocationDataManager(std::shared_ptr<Platform> platform)
    : platform_(std::move(platform)),
      gate_(LXDataCollectionGate::create(platform_->mainLoop, platform_->lifecycle,
                                         platform_->lifecycle->applicationState() ==
                                             UIApplicationState::Active)) {}

std::string LXLocationDataManager::regionIdentifier(const Uuid &proximityUUID) {
  return std::string(kLXReverseDNSPrefix) + "wren." + proximityUUID.UUIDString();
}

void LXLocationDataManager::startRangingBeaconsWithProximityUUIDs(const std::vector<Uuid> &proximityUUIDs) {
  // The flag and the regions must be in place before enableLocationManager, which reads both
  // before it returns.
  isRangingBeacons_ = true;
  proximityUUIDs_.clear();
  beaconRegions_.clear();
  for (const auto &uuid : proximityUUIDs) {
    proximityUUIDs_.push_back(uuid);
    beaconRegions_.push_back(CLBeaconRegion{uuid, regionIdentifier(uuid)});
    log(3, "Prepare for ranging proximityUUID: " + uuid.UUIDString());
  }
  enableLocationManager();
}

void LXLocationDataManager::stopRangingBeacons() {
  // Cleared even when there is no service yet, so that a later grant of permission does not start
  // ranging that was called off.
  isRangingBeacons_ = false;
  if (!locationManager_) {
    return;
  }
  for (const auto &region : beaconRegions_) {
    log(3, "Stop ranging for proximityUUID: " + region.proximityUUID.UUIDString());
    locationManager_->stopRangingBeacons(region);
  }
}

void LXLocationDataManager::startUpdatingHeading() {
  isUpdatingHeading_ = true;
  enableLocationManager();
}

void LXLocationDataManager::stopUpdatingHeading() {
  isUpdatingHeading_ = false;
  if (locationManager_) {
    locationManager_->stopUpdatingHeading();
  }
}

void LXLocationDataManager::enableLocationManager() {
  if (!locationManager_) {
    locationManager_ = platform_->makeLocationService();
    // The service is owned here and gets only a weak pointer back, so the two do not keep each
    // other alive.
    locationManager_->setDelegate(weak_from_this());
  }
  // Runs on each call, not just the first, so asking for headings while ranging also starts the
  // current regions again.
  applyAuthorization(locationManager_->authorizationStatus());
}

void LXLocationDataManager::permissionsDisabledErrorDelegateCallback(const std::string &message) {
  const auto error = LXError::withDescription(kLXLocationErrorDomain, 500, message);
  // Failures of ranging go to the heading delegate too, since the beacon delegate has no method
  // for errors. With no live delegate the error is dropped.
  if (const auto delegate = headingDelegate_.lock()) {
    delegate->locationManager(*this, error);
  }
}

void LXLocationDataManager::didChangeAuthorizationStatus(LocationService &, CLAuthorizationStatus status) {
  applyAuthorization(status);
}

void LXLocationDataManager::applyAuthorization(CLAuthorizationStatus status) {
  // A refusal leaves the request flags as they are, so a later grant starts ranging and headings
  // without a new call. An undecided status is only logged, as a decision can still follow.
  switch (status) {
  case CLAuthorizationStatus::NotDetermined:
    log(1, kNotDetermined);
    return;
  case CLAuthorizationStatus::Restricted:
    permissionsDisabledErrorDelegateCallback(kRestricted);
    log(1, kRestricted);
    return;
  case CLAuthorizationStatus::Denied:
    permissionsDisabledErrorDelegateCallback(kDenied);
    log(1, kDenied);
    return;
  case CLAuthorizationStatus::AuthorizedAlways:
  case CLAuthorizationStatus::AuthorizedWhenInUse:
    break;
  }
  if (isUpdatingHeading_) {
    locationManager_->startUpdatingHeading();
  }
  if (isRangingBeacons_) {
    for (const auto &region : beaconRegions_) {
      locationManager_->startRangingBeacons(region);
    }
  }
}

void LXLocationDataManager::didRangeBeacons(LocationService &, const std::vector<CLBeacon> &beacons,
                                            const CLBeaconRegion &region) {
  if (!gate_->isOpen()) {
    return;
  }
  // Only identifiers are compared, so a region with one of our UUIDs but a foreign name does not
  // count. An empty batch of a current region is still passed on.
  const bool ours = std::any_of(beaconRegions_.begin(), beaconRegions_.end(), [&](const CLBeaconRegion &own) {
    return own.identifier == region.identifier;
  });
  if (!ours) {
    return;
  }
  if (const auto delegate = beaconDelegate_.lock()) {
    delegate->locationManager(*this, beacons);
  }
}

void LXLocationDataManager::didUpdateHeading(LocationService &, const CLHeading &heading) {
  if (!gate_->isOpen()) {
    return;
  }
  if (const auto delegate = headingDelegate_.lock()) {
    delegate->locationManager(*this, heading);
  }
}

} // namespace lxlocation

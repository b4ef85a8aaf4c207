/*
 * Connects a positioning SDK, looked up by class name, to the library's location reports. Creation
 * configures and loads the SDK and registers the manager as its delegate; start and stop are then
 * simply forwarded, and the SDK's callbacks become announced locations and errors. The
 * availability is atomic because callbacks may come on the SDK's own thread while others read it.
 */
#include "lxlocation/providers/senion/LXSLLocationManager.h"

#include <utility>

#include "lxlocation/core/LXCore.h"
#include "lxlocation/foundation/Floor.h"
#include "lxlocation/platform/Platform.h"
#include "lxlocation/platform/ProviderRegistry.h"
#include "lxlocation/public/LXLocationConstants.h"
#include "lxlocation/public/LXLocationService.h"

namespace lxlocation {
namespace {

std::shared_ptr<SSIStepInsideSdkManagerClass> sdkManagerClass() {
  return ProviderRegistry::shared().make<SSIStepInsideSdkManagerClass>(kSSIStepInsideSdkManagerClassName);
}

} // namespace

std::shared_ptr<LXSLLocationManager> LXSLLocationManager::initWithMapIdentifier(std::string mapID,
                                                                                std::string customerID) {
  LXCore::registerVantrelModule(LXLocationService::serviceName(), "3.12.0");
  std::shared_ptr<LXSLLocationManager> manager(
      new LXSLLocationManager(std::move(mapID), std::move(customerID)));
  // Set up here and not in the constructor, because setUpSdk calls shared_from_this, which works
  // only once a shared_ptr owns the manager.
  if (const auto managerClass = sdkManagerClass()) {
    manager->setUpSdk(*managerClass);
  }
  return manager;
}

LXSLLocationManager::LXSLLocationManager(std::string mapID, std::string customerID)
    : mapID_(std::move(mapID)), customerID_(std::move(customerID)) {}

void LXSLLocationManager::setUpSdk(SSIStepInsideSdkManagerClass &managerClass) {
  const SSIApiKey apiKey{customerID_};
  const SSIMapKey mapKey{mapID_};
  // The lambda borrows both keys by reference, so it may run only while setUpSdk has not returned.
  sdkManager_ = managerClass.managerWithConfig([&](SSIStepInsideSdkConfig &config) {
    config.withApiKey(apiKey);
    config.withMapKey(mapKey);
  });
  // On this return or the next one stepInsideSdk_ stays null, and start and stop do nothing.
  if (!sdkManager_) {
    return;
  }
  sdkManager_->loadSdk();
  stepInsideSdk_ = sdkManager_->attachHighPerformanceMode();
  if (!stepInsideSdk_) {
    return;
  }
  const auto self = std::static_pointer_cast<LXSLLocationManager>(shared_from_this());
  // Both delegates are handed over as weak pointers: the manager owns the SDK objects, and a
  // strong pointer back would keep the two alive forever.
  stepInsideSdk_->addStatusDelegate(std::weak_ptr<SSIStepInsideSdkStatusDelegate>(self));
  if (const auto positioning = stepInsideSdk_->positioning()) {
    positioning->addDelegate(std::weak_ptr<SSIPositioningDelegate>(self));
  }
}

bool LXSLLocationManager::locationServicesAvailable() const {
  // 0 means available and is also the initial value, so a present SDK counts as available before
  // its first callback.
  if (locationAvailability_.load() != 0) {
    return false;
  }
  return ProviderRegistry::shared().contains(kSSIStepInsideSdkManagerClassName);
}

void LXSLLocationManager::startUpdatingLocation() {
  if (stepInsideSdk_) {
    stepInsideSdk_->start();
  }
}

void LXSLLocationManager::stopUpdatingLocation() {
  if (stepInsideSdk_) {
    stepInsideSdk_->stop();
  }
}

LXError LXSLLocationManager::errorForSdkErrorCode(std::int64_t code) {
  switch (code) {
  case 0:
  case 3:
  case 4:
    return LXError::withDescription(kLXLocationErrorDomain, 401, kLXLocationErrorUnauthorized);
  case 2:
    return LXError::withDescription(kLXLocationErrorDomain, 503, kLXLocationErrorServiceUnavailable);
  default:
    // An unlisted code such as 9 gets code 0 but the same text as the 503 case.
    return LXError::withDescription(kLXLocationErrorDomain, 0, kLXLocationErrorServiceUnavailable);
  }
}

void LXSLLocationManager::stepInsideSdkDidFailWithError(SSIStepInsideSdk &, const LXError &error) {
  // Only the SDK's code is used; its domain and description do not reach the delegate.
  announceLocationUpdateFailure(errorForSdkErrorCode(error.code));
}

void LXSLLocationManager::positioningApiDidUpdateLocation(SSIPositioningApi &, const SSILocation &fix) {
  // The very first fix is taken whatever the availability.
  if (location() && locationAvailability_.load() != 0) {
    return;
  }
  // Posted before the coordinate is checked, so a fix dropped below still shows its floor text to
  // observers.
  if (!fix.floorId.empty()) {
    postProviderFloor(fix.floorId);
  }
  const CLLocationCoordinate2D coordinate{fix.latitude, fix.longitude};
  if (!CLLocationCoordinate2DIsValid(coordinate)) {
    return;
  }
  // With the mapping {"2": 7} the text "2" becomes 7. An empty text is read as 0, so it gets a
  // floor only if the mapping has an entry for "0".
  const std::int64_t floor =
      mappedFloor(floorIDMapping(), integerValue(Value(fix.floorId))).value_or(kNoFloor);
  // Stamped with the platform clock at the moment the callback is handled.
  announceLocationUpdate(std::make_shared<LXIndoorLocation>(coordinate, floor, fix.uncertaintyRadius,
                                                            Platform::shared()->clock->now()));
}

void LXSLLocationManager::positioningApiDidUpdateLocationAvailability(SSIPositioningApi &,
                                                                      std::int64_t availability) {
  locationAvailability_.store(availability);
}

} // namespace lxlocation

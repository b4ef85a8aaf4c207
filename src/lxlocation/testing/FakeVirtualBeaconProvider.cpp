/*
 * Stands in for a virtual-beacon provider and for the class that creates it. A request for a
 * provider stores its floor configurations, makes a manager for the token unless an error has been
 * set, and posts the answer to the main loop. The test then fetches that manager with
 * `lastProvider()` and feeds it fixes, which go out through the base class while it is started.
 */
#include "lxlocation/testing/FakeVirtualBeaconProvider.h"

#include "lxlocation/platform/Platform.h"
#include "lxlocation/platform/ProviderRegistry.h"

namespace lxlocation::testing {

void FakeVirtualBeaconLocationManager::startUpdatingLocation() {
  std::lock_guard lock(mutex_);
  started_ = true;
}

void FakeVirtualBeaconLocationManager::stopUpdatingLocation() {
  std::lock_guard lock(mutex_);
  started_ = false;
}

void FakeVirtualBeaconLocationManager::syncWithCurrentIndoorLocation(
    const std::shared_ptr<LXIndoorLocation> &location) {
  std::lock_guard lock(mutex_);
  synced_.push_back(location);
}

void FakeVirtualBeaconLocationManager::deliverFix(const LXIndoorLocation &fix) {
  {
    std::lock_guard lock(mutex_);
    // The flag is read under the lock but the fix is announced after it is released, so a listener
    // may stop the manager from its callback without deadlocking.
    if (!started_) {
      return;
    }
  }
  announceLocationUpdate(std::make_shared<LXIndoorLocation>(fix));
}

bool FakeVirtualBeaconLocationManager::isStarted() const {
  std::lock_guard lock(mutex_);
  return started_;
}

std::vector<std::shared_ptr<LXIndoorLocation>> FakeVirtualBeaconLocationManager::synced() const {
  std::lock_guard lock(mutex_);
  return synced_;
}

std::shared_ptr<FakeVirtualBeaconProviderClass>
FakeVirtualBeaconProviderClass::install(const std::string &className) {
  auto providerClass = std::make_shared<FakeVirtualBeaconProviderClass>();
  ProviderRegistry::shared().registerFactory<LXVBLocationManagerProviderClass>(
      className,
      [providerClass]() -> std::shared_ptr<LXVBLocationManagerProviderClass> { return providerClass; });
  return providerClass;
}

void FakeVirtualBeaconProviderClass::uninstall(const std::string &className) {
  ProviderRegistry::shared().unregisterFactory(className);
}

// Null until a request has succeeded; afterwards the provider of the latest successful request.
std::shared_ptr<LXVBLocationManagerProvider> FakeVirtualBeaconProviderClass::sharedInstance() {
  return lastProvider();
}

void FakeVirtualBeaconProviderClass::createVBLocationManagerProviderWithSDKToken(
    const std::string &sdkToken, const Value &floorConfigurations, Completion onComplete) {
  std::optional<LXError> failure;
  std::shared_ptr<FakeVirtualBeaconLocationManager> provider;
  {
    std::lock_guard lock(mutex_);
    floorConfigurations_ = floorConfigurations;
    // The error is not used up: once set, it fails each later request too, and `lastProvider_`
    // keeps the provider from before.
    failure = failure_;
    if (!failure) {
      provider = lastProvider_ = std::make_shared<FakeVirtualBeaconLocationManager>(sdkToken);
    }
  }
  // Posted rather than called, so the completion does not run inside the request. It gets either a
  // provider or an error, and an empty completion is skipped.
  Platform::shared()->mainLoop->post([onComplete = std::move(onComplete), provider, failure] {
    if (onComplete) {
      onComplete(provider, failure);
    }
  });
}

void FakeVirtualBeaconProviderClass::failWith(LXError error) {
  std::lock_guard lock(mutex_);
  failure_ = std::move(error);
}

Value FakeVirtualBeaconProviderClass::floorConfigurations() const {
  std::lock_guard lock(mutex_);
  return floorConfigurations_;
}

std::shared_ptr<FakeVirtualBeaconLocationManager> FakeVirtualBeaconProviderClass::lastProvider() const {
  std::lock_guard lock(mutex_);
  return lastProvider_;
}

} // namespace lxlocation::testing

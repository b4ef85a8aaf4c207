/*
 * Puts one shared object behind every Senion role, so the manager, SDK and positioning pointers
 * handed out all lead back to the same call list, started flag and delegate lists. Code under test
 * reaches it through the registered factory, configures it, adds its delegates and starts it; a
 * test then pushes locations, availability or failures to those delegates. Deliveries do not look
 * at the started flag, so a test can also report before a start or after a stop.
 */
#include "lxlocation/testing/FakeSenionSdk.h"

#include "lxlocation/platform/ProviderRegistry.h"

namespace lxlocation::testing {

std::shared_ptr<FakeSenionSdk> FakeSenionSdk::install() {
  auto sdk = std::make_shared<FakeSenionSdk>();
  // The factory captures the pointer, so it hands out this same fake on every call and keeps it
  // alive for as long as the registry holds the factory.
  ProviderRegistry::shared().registerFactory<SSIStepInsideSdkManagerClass>(
      kSSIStepInsideSdkManagerClassName,
      [sdk]() -> std::shared_ptr<SSIStepInsideSdkManagerClass> { return sdk; });
  return sdk;
}

void FakeSenionSdk::uninstall() {
  ProviderRegistry::shared().unregisterFactory(kSSIStepInsideSdkManagerClassName);
}

void FakeSenionSdk::record(std::string call) {
  std::lock_guard lock(mutex_);
  calls_.push_back(std::move(call));
}

std::vector<std::string> FakeSenionSdk::calls() const {
  std::lock_guard lock(mutex_);
  return calls_;
}

std::vector<std::shared_ptr<SSIPositioningDelegate>> FakeSenionSdk::positioningDelegates() const {
  std::vector<std::shared_ptr<SSIPositioningDelegate>> delegates;
  std::lock_guard lock(mutex_);
  for (const auto &delegate : positioningDelegates_) {
    // Delegates are held weakly: one that has been released is passed over here, though its
    // expired entry stays in the list.
    if (auto live = delegate.lock()) {
      delegates.push_back(std::move(live));
    }
  }
  return delegates;
}

void FakeSenionSdk::deliverLocation(const SSILocation &location) {
  // Walks strong copies taken under the lock and calls out with the lock released, so a delegate
  // may call back into the fake, say `stop()`, without deadlocking on the non-recursive mutex.
  for (const auto &delegate : positioningDelegates()) {
    delegate->positioningApiDidUpdateLocation(*this, location);
  }
}

void FakeSenionSdk::deliverAvailability(std::int64_t availability) {
  for (const auto &delegate : positioningDelegates()) {
    delegate->positioningApiDidUpdateLocationAvailability(*this, availability);
  }
}

void FakeSenionSdk::failWithCode(std::int64_t code) {
  std::vector<std::shared_ptr<SSIStepInsideSdkStatusDelegate>> delegates;
  {
    std::lock_guard lock(mutex_);
    for (const auto &delegate : statusDelegates_) {
      if (auto live = delegate.lock()) {
        delegates.push_back(std::move(live));
      }
    }
  }
  for (const auto &delegate : delegates) {
    delegate->stepInsideSdkDidFailWithError(*this, LXError("SSIErrorDomain", code));
  }
}

std::shared_ptr<SSIStepInsideSdkManager>
FakeSenionSdk::managerWithConfig(const std::function<void(SSIStepInsideSdkConfig &)> &configure) {
  record("managerWithConfig:");
  // The fake is its own configuration, so keys set in the callback are recorded after
  // "managerWithConfig:" and before this call returns.
  configure(*this);
  return shared_from_this();
}

void FakeSenionSdk::loadSdk() { record("loadSdk"); }

std::shared_ptr<SSIStepInsideSdk> FakeSenionSdk::attachHighPerformanceMode() {
  record("attachHighPerformanceMode");
  return shared_from_this();
}

void FakeSenionSdk::addStatusDelegate(std::weak_ptr<SSIStepInsideSdkStatusDelegate> delegate) {
  // `record` takes the mutex itself, so it has to finish before the lock below is taken.
  record("addStatusDelegate:");
  std::lock_guard lock(mutex_);
  statusDelegates_.push_back(std::move(delegate));
}

std::shared_ptr<SSIPositioningApi> FakeSenionSdk::positioning() {
  record("positioning");
  return shared_from_this();
}

void FakeSenionSdk::start() {
  record("start");
  std::lock_guard lock(mutex_);
  started_ = true;
}

void FakeSenionSdk::stop() {
  record("stop");
  std::lock_guard lock(mutex_);
  started_ = false;
}

bool FakeSenionSdk::isStarted() const {
  std::lock_guard lock(mutex_);
  return started_;
}

void FakeSenionSdk::addDelegate(std::weak_ptr<SSIPositioningDelegate> delegate) {
  record("addDelegate:");
  std::lock_guard lock(mutex_);
  positioningDelegates_.push_back(std::move(delegate));
}

void FakeSenionSdk::withApiKey(const SSIApiKey &apiKey) { record("withApiKey:" + apiKey.value); }

void FakeSenionSdk::withMapKey(const SSIMapKey &mapKey) { record("withMapKey:" + mapKey.value); }

} // namespace lxlocation::testing

/*
 * Supplies the platform and sensor managers as one set: the installed set if there is one,
 * otherwise the shared instances. Installing nullopt goes back to the shared ones.
 */
#include "lxlocation/managed/manager/LXManagedServices.h"

#include <mutex>

namespace lxlocation {
namespace {

std::mutex &servicesMutex() {
  static std::mutex mutex;
  return mutex;
}

std::optional<LXManagedServices> &installed() {
  static std::optional<LXManagedServices> services; // guarded by servicesMutex()
  return services;
}

} // namespace

LXManagedServices LXManagedServices::current() {
  {
    std::lock_guard lock(servicesMutex());
    if (installed()) {
      return *installed();
    }
  }
  // Reached with the mutex released, so creating the shared instances cannot block on it.
  return {Platform::shared(), LXLocationDataManager::sharedManager(), LXMotionManager::sharedManager(),
          LXHeadingsManager::sharedManager()};
}

LXManagedServices LXManagedServices::over(std::shared_ptr<Platform> platform) {
  auto dataManager = LXLocationDataManager::create(platform);
  auto motionManager = LXMotionManager::create(platform);
  // Built on the data manager made above, so both belong to the same platform. The locals are
  // moved out only after this last use.
  auto headingsManager = LXHeadingsManager::create(dataManager);
  return {std::move(platform), std::move(dataManager), std::move(motionManager), std::move(headingsManager)};
}

void LXManagedServices::setCurrent(std::optional<LXManagedServices> services) {
  std::lock_guard lock(servicesMutex());
  installed() = std::move(services);
}

} // namespace lxlocation

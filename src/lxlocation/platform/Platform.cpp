/*
 * Builds the process's platform set on first demand and shares ownership of it, with one mutex
 * guarding both lookup and replacement.
 */
#include "lxlocation/platform/Platform.h"

#include <mutex>
#include <utility>

namespace lxlocation {
namespace {

std::mutex &platformMutex() {
  static std::mutex mutex;
  return mutex;
}

std::shared_ptr<Platform> &installed() {
  static std::shared_ptr<Platform> platform;
  return platform;
}

} // namespace

std::shared_ptr<Platform> Platform::shared() {
  std::lock_guard lock(platformMutex());
  if (!installed()) {
    // Runs under the lock, so makeDefaultPlatform must not call shared() or setShared(): the mutex
    // is not recursive.
    installed() = makeDefaultPlatform();
  }
  return installed();
}

void Platform::setShared(std::shared_ptr<Platform> platform) {
  std::lock_guard lock(platformMutex());
  installed() = std::move(platform);
}

} // namespace lxlocation

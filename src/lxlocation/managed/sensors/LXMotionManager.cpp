/*
 * Takes device-motion samples on a motion queue and hands them to the main loop, where they are
 * posted as notifications. The collection gate is checked on the motion queue, so a sample refused
 * there causes no main loop work. A sample that has passed the gate is still posted if the gate
 * closes or updates stop before its turn.
 */
#include "lxlocation/managed/sensors/LXMotionManager.h"

#include <mutex>
#include <utility>

#include "lxlocation/foundation/NotificationCenter.h"
#include "lxlocation/public/LXLocationConstants.h"

namespace lxlocation {
namespace {
constexpr double kDeviceMotionUpdateInterval = 0.01;
} // namespace

std::shared_ptr<LXMotionManager> LXMotionManager::sharedManager() {
  static std::once_flag once;
  static std::shared_ptr<LXMotionManager> shared;
  std::call_once(once, [] { shared = create(Platform::shared()); });
  return shared;
}

std::shared_ptr<LXMotionManager> LXMotionManager::create(std::shared_ptr<Platform> platform) {
  return std::shared_ptr<LXMotionManager>(new LXMotionManager(std::move(platform)));
}

// The parameter is moved into platform_ first, so the later initialisers read the member;
// platform_ must stay declared ahead of them.
LXMotionManager::LXMotionManager(std::shared_ptr<Platform> platform)
    : platform_(std::move(platform)), operationQueue_(platform_->makeQueue("DeviceMotion", 1)),
      gate_(LXDataCollectionGate::create(platform_->mainLoop, platform_->lifecycle, true)) {}

void LXMotionManager::startWithGyroscopeUpdateInterval(double /*interval*/) {
  if (running_) {
    return;
  }
  running_ = true;
  auto &motion = *platform_->motion;
  motion.setDeviceMotionUpdateInterval(kDeviceMotionUpdateInterval);
  // The handler held by the platform must not keep this manager alive; once it is gone, late
  // samples are ignored.
  const std::weak_ptr<LXMotionManager> weak = weak_from_this();
  motion.startDeviceMotionUpdates(
      operationQueue_, [weak](const std::optional<CMDeviceMotion> &sample, const std::optional<LXError> &) {
        if (const auto self = weak.lock()) {
          self->relay(sample);
        }
      });
}

void LXMotionManager::stop() {
  if (!running_) {
    return;
  }
  platform_->motion->stopDeviceMotionUpdates();
  running_ = false;
}

void LXMotionManager::relay(const std::optional<CMDeviceMotion> &sample) {
  if (!gate_->isOpen()) {
    return;
  }
  // The strong reference keeps the manager alive until the notification, which carries it as a raw
  // pointer, has been posted.
  platform_->mainLoop->post([self = shared_from_this(), sample] {
    std::map<std::string, std::any, std::less<>> userInfo;
    if (sample) {
      userInfo[kCoreMotionDataKey] = *sample;
    } else {
      // Stores an explicit null so that the key is present even without a sample.
      userInfo[kCoreMotionDataKey] = nullptr;
    }
    NotificationCenter::defaultCenter().post(kNotificationCoreMotionUpdated, self.get(), std::move(userInfo));
  });
}

} // namespace lxlocation

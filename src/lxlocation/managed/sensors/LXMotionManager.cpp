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
  std::shared_ptr<LXMotionManager> manager(new LXMotionManager(std::move(platform)));
  manager->observeAppState();
  return manager;
}

LXMotionManager::LXMotionManager(std::shared_ptr<Platform> platform)
    : platform_(std::move(platform)), operationQueue_(platform_->makeQueue("DeviceMotion", 1)) {}

void LXMotionManager::observeAppState() {
  const std::weak_ptr<LXMotionManager> weak = weak_from_this();
  const auto pause = [weak](const Notification &) {
    if (const auto self = weak.lock()) {
      self->shouldCollectData_ = false;
    }
  };
  appNotificationObserver_.setAppDidEnterBackgroundHandler(pause);
  appNotificationObserver_.setAppWillResignActiveHandler(pause);
  appNotificationObserver_.setAppDidBecomeActiveHandler([weak](const Notification &) {
    const auto self = weak.lock();
    if (!self) {
      return;
    }
    self->platform_->mainLoop->postAfter(self->gracePeriod_, [weak] {
      if (const auto later = weak.lock()) {
        later->shouldCollectData_ =
            later->platform_->lifecycle->applicationState() == UIApplicationState::Active;
      }
    });
  });
}

void LXMotionManager::startWithGyroscopeUpdateInterval(double /*interval*/) {
  if (running_) {
    return;
  }
  running_ = true;
  auto &motion = *platform_->motion;
  motion.setDeviceMotionUpdateInterval(kDeviceMotionUpdateInterval);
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
  if (!shouldCollectData_.load()) {
    return;
  }
  platform_->mainLoop->post([self = shared_from_this(), sample] {
    std::map<std::string, std::any, std::less<>> userInfo;
    if (sample) {
      userInfo[kCoreMotionDataKey] = *sample;
    } else {
      userInfo[kCoreMotionDataKey] = nullptr;
    }
    NotificationCenter::defaultCenter().post(kNotificationCoreMotionUpdated, self.get(), std::move(userInfo));
  });
}

} // namespace lxlocation

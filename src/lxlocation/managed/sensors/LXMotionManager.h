#pragma once

#include <memory>

#include "lxlocation/managed/sensors/LXDataCollectionGate.h"
#include "lxlocation/platform/Platform.h"

namespace lxlocation {

// Relays the platform's device-motion samples as kNotificationCoreMotionUpdated on the main queue
// (object: this manager; user info kCoreMotionDataKey: the CMDeviceMotion, or nullptr when the platform
// gave none). Samples are dropped while the app is not active and for a grace period after it becomes
// active again. Start and stop on the main queue.
class LXMotionManager : public std::enable_shared_from_this<LXMotionManager> {
public:
  // The process-wide instance, over the current platform.
  static std::shared_ptr<LXMotionManager> sharedManager();
  static std::shared_ptr<LXMotionManager> create(std::shared_ptr<Platform> platform);

  // Starts updates every 0.01 s; the interval argument is not used. Nothing while updates run.
  void startWithGyroscopeUpdateInterval(double interval);
  void stop();
  bool isRunning() const { return running_; }

  bool shouldCollectData() const { return gate_->isOpen(); }
  double gracePeriod() const { return gate_->gracePeriod(); }
  void setGracePeriod(double seconds) { gate_->setGracePeriod(seconds); }

  LXMotionManager(const LXMotionManager &) = delete;
  LXMotionManager &operator=(const LXMotionManager &) = delete;

private:
  explicit LXMotionManager(std::shared_ptr<Platform> platform);
  void relay(const std::optional<CMDeviceMotion> &sample);

  std::shared_ptr<Platform> platform_;
  std::shared_ptr<Executor> operationQueue_;
  // Read on the motion queue, moved on the main queue.
  std::shared_ptr<LXDataCollectionGate> gate_;
  bool running_ = false;
};

} // namespace lxlocation

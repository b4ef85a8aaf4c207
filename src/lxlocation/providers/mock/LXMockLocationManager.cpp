/*
 * Plays a configuration as a chain of one-shot timers: updateLocation announces one step, then
 * posts a timer that calls it again. A start cancels the old chain and begins a new one at the
 * saved index. The caller's thread and the timer's share the flag, index and timer under mutex_,
 * which is not held while a location is announced.
 */
#include "lxlocation/providers/mock/LXMockLocationManager.h"

#include <utility>

#include "lxlocation/platform/Platform.h"

namespace lxlocation {

std::shared_ptr<LXMockLocationManager> LXMockLocationManager::initWithMockLocationManagerWithConfiguration(
    std::shared_ptr<const LXMockLocationManagerConfiguration> configuration) {
  return std::shared_ptr<LXMockLocationManager>(new LXMockLocationManager(std::move(configuration)));
}

LXMockLocationManager::LXMockLocationManager(
    std::shared_ptr<const LXMockLocationManagerConfiguration> configuration)
    : configuration_(std::move(configuration)) {}

LXMockLocationManager::~LXMockLocationManager() { stopUpdatingLocation(); }

void LXMockLocationManager::startUpdatingLocation() {
  // Cancels a timer still pending from an earlier start, which would otherwise go on beside the
  // new chain. The index is left alone.
  stopUpdatingLocation();
  {
    std::lock_guard lock(mutex_);
    updatingLocation_ = true;
  }
  updateLocation();
}

void LXMockLocationManager::stopUpdatingLocation() {
  std::shared_ptr<RunLoopTimer> pending;
  {
    std::lock_guard lock(mutex_);
    updatingLocation_ = false;
    // Leaves nextUpdate_ empty, so a second stop has nothing to cancel; the timer itself is
    // invalidated after the lock is released.
    pending = std::move(nextUpdate_);
  }
  if (pending) {
    pending->invalidate();
  }
}

bool LXMockLocationManager::updatingLocation() const {
  std::lock_guard lock(mutex_);
  return updatingLocation_;
}

std::size_t LXMockLocationManager::locationIndex() const {
  std::lock_guard lock(mutex_);
  return locationIndex_;
}

void LXMockLocationManager::updateLocation() {
  std::shared_ptr<LXMockLocationStep> step;
  {
    std::lock_guard lock(mutex_);
    if (!updatingLocation_ || !configuration_) {
      return;
    }
    const auto &steps = configuration_->locations();
    if (locationIndex_ >= steps.size()) {
      if (!configuration_->repeats()) {
        // No timer is posted, so the chain ends here, while updatingLocation_ stays true until a
        // stop.
        return;
      }
      locationIndex_ = 0;
    }
    // The index moves on before the step is announced, so a stop during its pause makes the next
    // start play the following step.
    step = steps[locationIndex_++];
  }
  const auto platform = Platform::shared();
  const LXIndoorLocation &planned = step->location();
  announceLocationUpdate(std::make_shared<LXIndoorLocation>(
      planned.coordinate(), planned.floorID(), planned.horizontalAccuracy(), platform->clock->now()));

  const double pause =
      step->updateInterval() > 0.0 ? step->updateInterval() : configuration_->defaultUpdateInterval();
  RunLoop *loop = RunLoop::current() != nullptr ? RunLoop::current() : platform->mainLoop.get();
  // A weak pointer, so a pending timer does not keep the manager alive.
  std::weak_ptr<LXMockLocationManager> self =
      std::static_pointer_cast<LXMockLocationManager>(shared_from_this());
  auto next = loop->postAfter(pause, [self] {
    if (const auto manager = self.lock()) {
      manager->updateLocation();
    }
  });
  std::lock_guard lock(mutex_);
  // A stop since the check at the top could not cancel this timer, as nextUpdate_ did not hold it
  // yet; it is cancelled here instead.
  if (updatingLocation_) {
    nextUpdate_ = std::move(next);
  } else {
    next->invalidate();
  }
}

} // namespace lxlocation

/*
 * Turns three app-state notifications into one atomic flag. Losing the active state clears the
 * flag at once, while becoming active schedules a delayed check that decides its value.
 */
#include "lxlocation/managed/sensors/LXDataCollectionGate.h"

namespace lxlocation {

std::shared_ptr<LXDataCollectionGate> LXDataCollectionGate::create(std::shared_ptr<RunLoop> mainLoop,
                                                                   std::shared_ptr<AppLifecycle> lifecycle,
                                                                   bool open) {
  std::shared_ptr<LXDataCollectionGate> gate(
      new LXDataCollectionGate(std::move(mainLoop), std::move(lifecycle), open));
  // Observing must wait until the shared_ptr owns the object; inside the constructor
  // weak_from_this would be empty and the handlers would do nothing.
  gate->observeAppState();
  return gate;
}

void LXDataCollectionGate::observeAppState() {
  const std::weak_ptr<LXDataCollectionGate> weak = weak_from_this();
  const auto close = [weak](const Notification &) {
    if (const auto self = weak.lock()) {
      self->open_ = false;
    }
  };
  appNotificationObserver_.setAppWillResignActiveHandler(close);
  appNotificationObserver_.setAppDidEnterBackgroundHandler(close);
  appNotificationObserver_.setAppDidBecomeActiveHandler([weak](const Notification &) {
    const auto self = weak.lock();
    if (!self) {
      return;
    }
    // The state is read when the delay ends: with a one-second delay, an app that resigns after
    // 0.4 seconds and stays inactive finds the flag still false.
    self->mainLoop_->postAfter(self->gracePeriod_, [weak] {
      if (const auto later = weak.lock()) {
        later->open_ = later->lifecycle_->applicationState() == UIApplicationState::Active;
      }
    });
  });
}

} // namespace lxlocation

#pragma once

#include <atomic>
#include <memory>

#include "lxlocation/foundation/NotificationCenter.h"
#include "lxlocation/platform/AppLifecycle.h"
#include "lxlocation/platform/RunLoop.h"

namespace lxlocation::desktop {

// A desktop app has no system that moves it between states: the host says when it does (a window
// hidden, a service paused), and the notifications go out on the main queue in the phone's order.
// Starts active.
class DesktopAppLifecycle : public AppLifecycle {
public:
  DesktopAppLifecycle(std::shared_ptr<RunLoop> mainLoop, NotificationCenter &center);

  UIApplicationState applicationState() const override { return state_.load(); }
  void setApplicationState(UIApplicationState state);
  void finishLaunching();
  void terminate();

private:
  void postOnMain(const char *name);

  std::shared_ptr<RunLoop> mainLoop_;
  NotificationCenter &center_;
  std::atomic<UIApplicationState> state_{UIApplicationState::Active};
};

} // namespace lxlocation::desktop

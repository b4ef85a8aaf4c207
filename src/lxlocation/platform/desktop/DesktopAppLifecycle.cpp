/*
 * Turns the host's state changes into notifications: the state changes at once, the notifications
 * follow as main loop tasks, so an observer may already read a newer state.
 */
#include "lxlocation/platform/desktop/DesktopAppLifecycle.h"

#include <string>
#include <utility>

namespace lxlocation::desktop {

DesktopAppLifecycle::DesktopAppLifecycle(std::shared_ptr<RunLoop> mainLoop, NotificationCenter &center)
    : mainLoop_(std::move(mainLoop)), center_(center) {}

void DesktopAppLifecycle::postOnMain(const char *name) {
  // The task keeps this and the bare name pointer, so both must outlive it.
  mainLoop_->post([this, name] { center_.post(std::string(name), this); });
}

void DesktopAppLifecycle::setApplicationState(UIApplicationState state) {
  const UIApplicationState previous = state_.exchange(state);
  for (const char *name : lifecycleNotifications(previous, state)) {
    postOnMain(name);
  }
}

void DesktopAppLifecycle::finishLaunching() { postOnMain(UIApplicationDidFinishLaunchingNotification); }

void DesktopAppLifecycle::terminate() { postOnMain(UIApplicationWillTerminateNotification); }

} // namespace lxlocation::desktop

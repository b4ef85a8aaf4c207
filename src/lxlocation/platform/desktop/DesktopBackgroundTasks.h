#pragma once

#include <atomic>

#include "lxlocation/platform/BackgroundTasks.h"

namespace lxlocation::desktop {

// A desktop process is not suspended behind its back: a background task is granted at once and never
// expires.
class DesktopBackgroundTasks : public BackgroundTasks {
public:
  UIBackgroundTaskIdentifier beginBackgroundTask(std::function<void()>) override { return next_++; }
  void endBackgroundTask(UIBackgroundTaskIdentifier) override {}

private:
  std::atomic<UIBackgroundTaskIdentifier> next_{1};
};

} // namespace lxlocation::desktop

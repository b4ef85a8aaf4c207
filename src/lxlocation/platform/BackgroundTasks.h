#pragma once

#include <cstdint>
#include <functional>

namespace lxlocation {

using UIBackgroundTaskIdentifier = std::uint64_t;
inline constexpr UIBackgroundTaskIdentifier UIBackgroundTaskInvalid = 0;

// Extra running time asked for when the app leaves the foreground.
class BackgroundTasks {
public:
  virtual ~BackgroundTasks() = default;
  // Never answers UIBackgroundTaskInvalid unless the platform refuses; the expiry handler runs on the main
  // queue when the time is up and the task has not ended.
  virtual UIBackgroundTaskIdentifier beginBackgroundTask(std::function<void()> expirationHandler) = 0;
  virtual void endBackgroundTask(UIBackgroundTaskIdentifier identifier) = 0;
};

} // namespace lxlocation

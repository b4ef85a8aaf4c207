#pragma once

#include <atomic>
#include <memory>

#include "lxlocation/managed/sensors/AppNotificationObserver.h"
#include "lxlocation/platform/AppLifecycle.h"
#include "lxlocation/platform/RunLoop.h"

namespace lxlocation {

// Whether live sensor data may flow: it stops when the app resigns active or enters the background, and
// flows again a grace period after the app becomes active, if it is active at that moment. The app-state
// events move it on the main queue; any thread may read it.
class LXDataCollectionGate : public std::enable_shared_from_this<LXDataCollectionGate> {
public:
  static std::shared_ptr<LXDataCollectionGate> create(std::shared_ptr<RunLoop> mainLoop,
                                                      std::shared_ptr<AppLifecycle> lifecycle, bool open);

  bool isOpen() const { return open_.load(); }
  // Main queue.
  double gracePeriod() const { return gracePeriod_; }
  void setGracePeriod(double seconds) { gracePeriod_ = seconds; }

  LXDataCollectionGate(const LXDataCollectionGate &) = delete;
  LXDataCollectionGate &operator=(const LXDataCollectionGate &) = delete;

private:
  LXDataCollectionGate(std::shared_ptr<RunLoop> mainLoop, std::shared_ptr<AppLifecycle> lifecycle, bool open)
      : mainLoop_(std::move(mainLoop)), lifecycle_(std::move(lifecycle)), open_(open) {}
  void observeAppState();

  std::shared_ptr<RunLoop> mainLoop_;
  std::shared_ptr<AppLifecycle> lifecycle_;
  AppNotificationObserver appNotificationObserver_;
  std::atomic<bool> open_;
  double gracePeriod_ = 1.0;
};

} // namespace lxlocation

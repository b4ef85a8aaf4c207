#pragma once

#include <memory>
#include <optional>

#include "lxlocation/managed/beacons/LXLocationDataManager.h"
#include "lxlocation/managed/sensors/LXHeadingsManager.h"
#include "lxlocation/managed/sensors/LXMotionManager.h"
#include "lxlocation/platform/Platform.h"

namespace lxlocation {

// The platform and the process-wide sensor relays a managed location manager works with. By default
// the shared ones; a host or a test may install its own set (over its own platform), which managers
// created afterwards use.
struct LXManagedServices {
  std::shared_ptr<Platform> platform;
  std::shared_ptr<LXLocationDataManager> dataManager;
  std::shared_ptr<LXMotionManager> motionManager;
  std::shared_ptr<LXHeadingsManager> headingsManager;

  // The installed set, else the shared instances.
  static LXManagedServices current();
  // A fresh set over a platform (its own data manager and relays).
  static LXManagedServices over(std::shared_ptr<Platform> platform);
  // nullopt goes back to the shared instances.
  static void setCurrent(std::optional<LXManagedServices> services);
};

} // namespace lxlocation

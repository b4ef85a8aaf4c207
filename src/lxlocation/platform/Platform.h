#pragma once

#include <functional>
#include <memory>
#include <string>

#include "lxlocation/platform/AppInfo.h"
#include "lxlocation/platform/AppLifecycle.h"
#include "lxlocation/platform/Archive.h"
#include "lxlocation/platform/BackgroundTasks.h"
#include "lxlocation/platform/BundleDecryptor.h"
#include "lxlocation/platform/Clock.h"
#include "lxlocation/platform/DeviceInfo.h"
#include "lxlocation/platform/Executor.h"
#include "lxlocation/platform/HttpClient.h"
#include "lxlocation/platform/KeyValueStore.h"
#include "lxlocation/platform/LocationService.h"
#include "lxlocation/platform/MotionService.h"
#include "lxlocation/platform/Paths.h"
#include "lxlocation/platform/RunLoop.h"

namespace lxlocation {

// Every platform service the SDK uses, in one place. The process has one current set: the desktop
// services unless a host or a test installs its own.
struct Platform {
  std::shared_ptr<Clock> clock;
  std::shared_ptr<RunLoop> mainLoop;
  // The global background queue (concurrent).
  std::shared_ptr<Executor> background;
  // Makes a queue with a label: serial, or with up to `maxConcurrent` tasks at once.
  std::function<std::shared_ptr<Executor>(const std::string &label, int maxConcurrent)> makeQueue;
  std::shared_ptr<HttpClient> http;
  std::shared_ptr<Archive> archive;
  std::shared_ptr<BundleDecryptor> decryptor;
  std::shared_ptr<KeyValueStore> userDefaults;
  // The object cache of a name (the same name gives the same cache).
  std::function<std::shared_ptr<ObjectCache>(const std::string &name)> objectCache;
  std::shared_ptr<Paths> paths;
  std::shared_ptr<DeviceInfo> device;
  std::shared_ptr<WifiInfo> wifi;
  std::shared_ptr<AppInfo> app;
  std::shared_ptr<AppLifecycle> lifecycle;
  std::shared_ptr<BackgroundTasks> backgroundTasks;
  std::function<std::shared_ptr<LocationService>()> makeLocationService;
  std::shared_ptr<MotionService> motion;

  // The current set; the first call without one installed makes the desktop set.
  static std::shared_ptr<Platform> shared();
  // Installs a set (nullptr goes back to the default on the next `shared()`).
  static void setShared(std::shared_ptr<Platform> platform);
};

// The default set, defined by the desktop implementation.
std::shared_ptr<Platform> makeDefaultPlatform();

} // namespace lxlocation

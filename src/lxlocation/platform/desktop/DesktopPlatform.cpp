/*
 * Builds the Platform the rest of the library runs on, filling each service slot with its desktop
 * implementation. Some objects are shared between slots: the main loop also carries the lifecycle
 * notifications, and one XdgPaths supplies the directories for both the user defaults and the
 * object caches. Queues, caches and location services are handed out through functions, so they
 * are made when asked for.
 */
#include "lxlocation/platform/desktop/DesktopPlatform.h"

#include <map>
#include <mutex>

#include "lxlocation/foundation/NotificationCenter.h"
#include "lxlocation/platform/desktop/AesGcmBundleDecryptor.h"
#include "lxlocation/platform/desktop/DesktopAppInfo.h"
#include "lxlocation/platform/desktop/DesktopAppLifecycle.h"
#include "lxlocation/platform/desktop/DesktopBackgroundTasks.h"
#include "lxlocation/platform/desktop/DesktopClock.h"
#include "lxlocation/platform/desktop/DesktopDeviceInfo.h"
#include "lxlocation/platform/desktop/JsonFileStore.h"
#include "lxlocation/platform/desktop/NoHardwareServices.h"
#include "lxlocation/platform/desktop/ThreadExecutor.h"
#include "lxlocation/platform/desktop/XdgPaths.h"
#include "lxlocation/platform/desktop/ZipArchive.h"

namespace lxlocation::desktop {
namespace {

// One cache per name, made on first use.
class ObjectCaches {
public:
  explicit ObjectCaches(std::filesystem::path cachesDirectory) : directory_(std::move(cachesDirectory)) {}
  // Callers asking for the same name must share one object. Each FileObjectCache holds its own
  // copy of the entries and rewrites the whole file, so with two on one file, a write of key b by
  // the second would drop key a just written by the first.
  std::shared_ptr<ObjectCache> get(const std::string &name) {
    std::lock_guard lock(mutex_);
    // Indexing inserts a null pointer for a new name. If the constructor then throws on an unsafe
    // name, the null stays and the next call simply tries again.
    auto &cache = caches_[name];
    if (!cache) {
      cache = std::make_shared<FileObjectCache>(directory_, name);
    }
    return cache;
  }

private:
  std::filesystem::path directory_;
  std::mutex mutex_; // guards caches_
  std::map<std::string, std::shared_ptr<ObjectCache>> caches_;
};

// The identifier comes from the host and may not fit a file name: "com.example/one" falls back to
// the default name, where FileKeyValueStore would throw.
std::string storeNameFor(const std::string &applicationIdentifier) {
  return isSafeStoreName(applicationIdentifier) ? applicationIdentifier : std::string("lxlocation.desktop");
}

} // namespace

std::shared_ptr<Platform> makeDesktopPlatform(const DesktopPlatformOptions &options) {
  auto platform = std::make_shared<Platform>();
  auto paths = std::make_shared<XdgPaths>();
  auto mainLoop = std::make_shared<DesktopRunLoop>();
  platform->clock = std::make_shared<DesktopClock>();
  platform->mainLoop = mainLoop;
  platform->background = std::make_shared<ThreadExecutor>("background", 4);
  platform->makeQueue = [](const std::string &label, int maxConcurrent) -> std::shared_ptr<Executor> {
    return std::make_shared<ThreadExecutor>(label, maxConcurrent);
  };
  platform->http = std::make_shared<CurlHttpClient>(options.http);
  platform->archive = std::make_shared<ZipArchive>();
  platform->decryptor = std::make_shared<AesGcmBundleDecryptor>();
  platform->userDefaults = std::make_shared<FileKeyValueStore>(paths->configDirectory(),
                                                               storeNameFor(options.applicationIdentifier));
  auto caches = std::make_shared<ObjectCaches>(paths->cachesDirectory());
  // The lambda holds the shared pointer, which keeps the caches alive as long as any copy of this
  // function.
  platform->objectCache = [caches](const std::string &name) { return caches->get(name); };
  platform->paths = paths;
  // Takes the identifier as given, without the fallback used for the file name, so the device
  // identifier still differs between such apps.
  platform->device = std::make_shared<DesktopDeviceInfo>(options.applicationIdentifier);
  platform->wifi = std::make_shared<NoWifiInfo>();
  platform->app = std::make_shared<DesktopAppInfo>(options.applicationIdentifier, options.infoDictionary);
  platform->lifecycle = std::make_shared<DesktopAppLifecycle>(mainLoop, NotificationCenter::defaultCenter());
  platform->backgroundTasks = std::make_shared<DesktopBackgroundTasks>();
  platform->makeLocationService = [] { return std::make_shared<NoHardwareLocationService>(); };
  platform->motion = std::make_shared<NoHardwareMotionService>();
  return platform;
}

} // namespace lxlocation::desktop

namespace lxlocation {
std::shared_ptr<Platform> makeDefaultPlatform() { return desktop::makeDesktopPlatform(); }
} // namespace lxlocation

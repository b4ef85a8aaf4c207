/*
 * Assembles a Platform from the fakes, some desktop implementations and one virtual time, then
 * installs it as the shared one. The fakes are owned both by the members here and by the Platform,
 * so a test scripts the same objects that the code under test calls. The Platform is published as
 * the last step, once its fields are filled, and withdrawn as the first step of destruction.
 */
#include "lxlocation/testing/TestPlatform.h"

#include <map>
#include <mutex>

#include "lxlocation/foundation/NotificationCenter.h"
#include "lxlocation/platform/desktop/AesGcmBundleDecryptor.h"
#include "lxlocation/platform/desktop/CurlHttpClient.h"
#include "lxlocation/platform/desktop/DesktopAppInfo.h"
#include "lxlocation/platform/desktop/XdgPaths.h"
#include "lxlocation/platform/desktop/ZipArchive.h"

namespace lxlocation::testing {

// Members initialise in the order of their declaration: time comes first because the later ones
// take its loop and a queue, and the temporary directory exists before the body asks for its path.
TestPlatform::TestPlatform(double start)
    : time(start), http(std::make_shared<FakeHttpClient>(time.makeQueue("http"))),
      location(std::make_shared<FakeLocationService>(time.mainLoop())),
      motion(std::make_shared<FakeMotionService>()), userDefaults(std::make_shared<MemoryKeyValueStore>()),
      device(std::make_shared<FakeDeviceInfo>()), wifi(std::make_shared<FakeWifiInfo>()),
      backgroundTasks(std::make_shared<FakeBackgroundTasks>(time.mainLoop())),
      lifecycle(std::make_shared<desktop::DesktopAppLifecycle>(time.mainLoop(),
                                                               NotificationCenter::defaultCenter())),
      platform(std::make_shared<Platform>()) {
  platform->clock = time.clock();
  platform->mainLoop = time.mainLoop();
  platform->background = time.makeQueue("background");
  // Holds a bare pointer to this object, so the factory must not be called after the test platform
  // is gone. The integer argument is ignored.
  platform->makeQueue = [this](const std::string &label, int) { return time.makeQueue(label); };
  platform->http = http;
  platform->archive = std::make_shared<desktop::ZipArchive>();
  platform->decryptor = std::make_shared<desktop::AesGcmBundleDecryptor>();
  platform->userDefaults = userDefaults;
  // The map and its mutex belong to the lambda through shared pointers, so the caches live as long
  // as some copy of the factory does.
  auto caches = std::make_shared<std::map<std::string, std::shared_ptr<ObjectCache>>>();
  auto cachesMutex = std::make_shared<std::mutex>();
  platform->objectCache = [caches, cachesMutex](const std::string &name) -> std::shared_ptr<ObjectCache> {
    std::lock_guard lock(*cachesMutex);
    // An unseen name inserts a null pointer, which is filled in below. The lock spans both steps,
    // so two threads asking for one name get the same cache.
    auto &cache = (*caches)[name];
    if (!cache) {
      cache = std::make_shared<MemoryObjectCache>();
    }
    return cache;
  };
  platform->paths = std::make_shared<desktop::XdgPaths>(files.path() / "cache", files.path() / "config");
  platform->device = device;
  platform->wifi = wifi;
  platform->app = std::make_shared<desktop::DesktopAppInfo>("com.example.test");
  platform->lifecycle = lifecycle;
  platform->backgroundTasks = backgroundTasks;
  // Each call hands out the one fake in location; no new service is made.
  platform->makeLocationService = [service = location] { return service; };
  platform->motion = motion;
  Platform::setShared(platform);
}

// Withdraws the platform before dropping the pending tasks. The members are still alive at this
// point, so whatever the tasks captured is released before the fakes go.
TestPlatform::~TestPlatform() {
  Platform::setShared(nullptr);
  time.clear();
}

// Replaces only the Platform's client. The http member still points to the fake, and code that
// copied the old pointer earlier goes on using it, so call this before such code starts.
void TestPlatform::useRealHttp() {
  desktop::CurlHttpClient::Options options;
  options.allowPlainHttp = true;
  platform->http = std::make_shared<desktop::CurlHttpClient>(options);
}

} // namespace lxlocation::testing

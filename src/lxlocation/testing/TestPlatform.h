#pragma once

#include <memory>

#include "lxlocation/platform/Platform.h"
#include "lxlocation/platform/desktop/DesktopAppLifecycle.h"
#include "lxlocation/testing/FakeDevice.h"
#include "lxlocation/testing/FakeHttpClient.h"
#include "lxlocation/testing/FakeLocationService.h"
#include "lxlocation/testing/FakeMotionService.h"
#include "lxlocation/testing/MemoryStores.h"
#include "lxlocation/testing/TemporaryDirectory.h"
#include "lxlocation/testing/VirtualTime.h"

namespace lxlocation::testing {

// A whole platform for a test, installed as the process's current one while it lives: virtual time
// drives the main loop and every queue; the services are the scripted fakes (the archive and the
// decryption are the real ones); the files go to a temporary directory.
class TestPlatform {
public:
  explicit TestPlatform(double start = 1700000000.0);
  ~TestPlatform();
  TestPlatform(const TestPlatform &) = delete;
  TestPlatform &operator=(const TestPlatform &) = delete;

  // Real HTTP (libcurl) with plain http allowed, for tests against a loopback server. Its answers
  // arrive on its own threads.
  void useRealHttp();

  VirtualTime time;
  TemporaryDirectory files;
  std::shared_ptr<FakeHttpClient> http;
  std::shared_ptr<FakeLocationService> location;
  std::shared_ptr<FakeMotionService> motion;
  std::shared_ptr<MemoryKeyValueStore> userDefaults;
  std::shared_ptr<FakeDeviceInfo> device;
  std::shared_ptr<FakeWifiInfo> wifi;
  std::shared_ptr<FakeBackgroundTasks> backgroundTasks;
  std::shared_ptr<desktop::DesktopAppLifecycle> lifecycle;
  std::shared_ptr<Platform> platform;
};

} // namespace lxlocation::testing

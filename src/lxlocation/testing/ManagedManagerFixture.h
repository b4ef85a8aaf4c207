/*
 * Redirects the process-wide service hosts and current services to this fixture's server and
 * platform, and undoes that after each test. A test usually builds a bundle, serves it under the
 * path the manager will ask for, starts a manager and pumps the main loop until the outcome shows
 * in the manager or in the recording delegate. `startedBuilding` does all of this for the common
 * case.
 */
#pragma once

// The managed manager's test fixture: a test platform with real HTTP against a loopback server that
// serves the synthetic venue as a bundle, and the manager's services over that platform.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "lxlocation/core/LXCore.h"
#include "lxlocation/managed/manager/LXManagedLocationManager.h"
#include "lxlocation/managed/manager/LXManagedServiceURLs.h"
#include "lxlocation/platform/desktop/DesktopAppInfo.h"
#include "lxlocation/testing/BundleBuilder.h"
#include "lxlocation/testing/LoopbackServer.h"
#include "lxlocation/testing/RecordingLocationManagerDelegate.h"
#include "lxlocation/testing/SyntheticBundle.h"
#include "lxlocation/testing/TestPlatform.h"
#include "wrentest/SyntheticVenue.h"

namespace lxlocation::testing {

class ManagedManagerTest : public ::testing::Test {
protected:
  // The id also appears inside `kBuildingPath`, so the two must change together.
  static constexpr std::int64_t kBuilding = 9001;
  static constexpr char kBuildingPath[] = "/location-provider-bundles/live/9001/building.bndl";

  ManagedManagerTest() {
    platform.useRealHttp();
    LXCore::setBundleBaseURL(server.baseURL());
    LXManagedServiceURLs::setBundleStorageHost(server.baseURL());
    LXManagedServiceURLs::setMapServiceHost(server.baseURL());
    LXManagedServiceURLs::setVenueListHost(server.baseURL());
    LXManagedServices::setCurrent(LXManagedServices::over(platform.platform));
  }
  // The body runs before the members are destroyed, so the global services and hosts are reset
  // while the platform and the server they refer to still exist.
  ~ManagedManagerTest() override {
    platform.time.clear();
    LXManagedServices::setCurrent(std::nullopt);
    LXManagedServiceURLs::setBundleStorageHost(std::nullopt);
    LXManagedServiceURLs::setMapServiceHost(std::nullopt);
    LXManagedServiceURLs::setVenueListHost(std::nullopt);
    LXCore::reset();
  }

  // The synthetic venue's bundle as a zip, its building.json changed by `edit`, then its files by `files`.
  std::string bundle(const std::function<void(Value &)> &edit = {},
                     const std::function<void(const std::filesystem::path &)> &files = {}) {
    // The counter gives each call its own directory, "bundle-0", then "bundle-1", so files edited
    // for one bundle do not leak into the next.
    const auto directory = platform.files.path() / ("bundle-" + std::to_string(bundles_++));
    SyntheticBundle::write(venue, directory, {algorithm::wrentest::SyntheticVenue::kLowerFloorId});
    if (edit) {
      Value building = *parseJson(read(directory / "building.json"));
      edit(building);
      // The temporary stream closes at the end of this statement, so the new JSON is fully on disk
      // before `files` or the zip step reads it.
      std::ofstream(directory / "building.json", std::ios::trunc) << building.dump();
    }
    if (files) {
      files(directory);
    }
    return BundleBuilder::zipDirectory(directory);
  }
  // Names three points of an unpacked bundle as the map markers a Mist venue needs.
  static void nameMistMarkers(const std::filesystem::path &directory) {
    Value points = *parseJson(read(directory / "points.json"));
    // Entries 1 to 3 become XY_MARKER_1 to XY_MARKER_3 and entry 0 keeps its name, so the list
    // needs at least four points. The signature fits the `files` argument of `bundle`.
    for (int marker = 1; marker <= 3; ++marker) {
      points["data"][marker]["name"] = "XY_MARKER_" + std::to_string(marker);
    }
    std::ofstream(directory / "points.json", std::ios::trunc) << points.dump();
  }
  void serve(const std::string &path, std::string bytes, int status = 200) {
    // The route owns the bytes and returns a copy each time, so repeated downloads get the same
    // content. Serving a path again replaces its earlier answer.
    server.route("GET", path, [bytes = std::move(bytes), status](const LoopbackServer::Request &) {
      return LoopbackServer::Response{status, bytes, "application/octet-stream"};
    });
  }
  void serveJson(const std::string &path, const std::string &json) {
    server.route("GET", path, [json](const LoopbackServer::Request &) {
      return LoopbackServer::Response{200, json};
    });
  }
  std::size_t requestsFor(const std::string &path) const {
    std::size_t count = 0;
    for (const auto &request : server.requests()) {
      // Compares the path alone, so requests that differ only in their query count together,
      // whatever status they got.
      count += request.path == path ? 1 : 0;
    }
    return count;
  }

  // Drives the main loop (the HTTP answers come on other threads) until the condition holds.
  bool pumpUntil(const std::function<bool()> &condition) {
    // The limit is 20 seconds of real time, since the answers come from a real socket; the short
    // sleep below gives the other threads time to produce them.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline) {
      platform.time.runUntilIdle();
      if (condition()) {
        return true;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
  }

  std::shared_ptr<LXManagedLocationManager> startedBuilding(const std::function<void(Value &)> &edit = {}) {
    serve(kBuildingPath, bundle(edit));
    auto manager = LXManagedLocationManager::initWithBuildingId(kBuilding);
    manager->setDelegate(delegate);
    manager->startUpdatingLocation();
    // An error also ends the wait, so a failed start shows up at once instead of after the full
    // timeout; the next check then tells success from failure. The manager is returned in both
    // cases.
    EXPECT_TRUE(pumpUntil([&] { return manager->isUpdatingLocation() || !delegate->errors().empty(); }));
    EXPECT_TRUE(manager->isUpdatingLocation());
    return manager;
  }

  static std::string read(const std::filesystem::path &path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  // Members are destroyed in reverse order, so the server joins its thread before the platform,
  // declared first, goes away.
  TestPlatform platform;
  LoopbackServer server;
  algorithm::wrentest::SyntheticVenue venue;
  std::shared_ptr<RecordingLocationManagerDelegate> delegate =
      std::make_shared<RecordingLocationManagerDelegate>();

private:
  int bundles_ = 0;
};

} // namespace lxlocation::testing

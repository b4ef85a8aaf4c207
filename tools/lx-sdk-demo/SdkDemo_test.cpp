// The SDK demo on virtual time: the simulated walk's venue bundle served sealed by the loopback server,
// a managed manager made for its URL, the walk's sensor recording played back through it, and the
// locations its delegate received set against the walk's truth.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include <unistd.h>

#include "BundleService.h"
#include "PlaybackRun.h"
#include "SimOptions.h"
#include "Simulator.h"
#include "WalkReport.h"
#include "lxlocation/core/LXCore.h"
#include "lxlocation/managed/manager/LXManagedServices.h"
#include "lxlocation/testing/TestPlatform.h"
#include "wrentest/ScopedTimeZone.h"

namespace lxsdkdemo {
namespace {

namespace fs = std::filesystem;

class SdkDemoTest : public ::testing::Test {
protected:
  SdkDemoTest() {
    platform.useRealHttp();
    lxlocation::LXManagedServices::setCurrent(lxlocation::LXManagedServices::over(platform.platform));
  }
  ~SdkDemoTest() override {
    platform.time.clear();
    lxlocation::LXManagedServices::setCurrent(std::nullopt);
    lxlocation::LXCore::reset();
  }

  // The demo's walk: the simulator's first walk of seed 1, 60 s, with its bundle and recording. Made
  // before any test platform, as the simulator runs the engine's clock for itself meanwhile.
  static void SetUpTestSuite() {
    const wrentest::ScopedTimeZone utc("UTC");
    algorithm::sim::SimOptions options;
    options.out = simulated();
    options.walks = 1;
    options.duration = 60.0;
    options.bundle = true;
    algorithm::sim::runSimulation(options);
  }
  static void TearDownTestSuite() { fs::remove_all(simulated()); }
  static fs::path simulated() {
    return fs::temp_directory_path() / ("lx-sdk-demo-test-" + std::to_string(::getpid()));
  }

  // Virtual time in steps of 50 ms; the loopback answers come on real threads, so each step also
  // gives them a moment. Gives up when both the virtual and a real limit have passed.
  Pump pump() {
    return [this](const std::function<bool()> &condition, double seconds) {
      const double until = platform.time.now() + seconds;
      const auto realLimit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
      while (!condition()) {
        if (platform.time.now() >= until && std::chrono::steady_clock::now() >= realLimit) {
          return false;
        }
        platform.time.advance(0.05);
        std::this_thread::sleep_for(std::chrono::microseconds(50));
      }
      return true;
    };
  }

  lxlocation::testing::TestPlatform platform;
};

TEST_F(SdkDemoTest, TheRecordedWalkPlayedThroughTheManagerFollowsTheTruth) {
  const fs::path sim = simulated();
  const auto truth = accuracy::readTruthFile((sim / "walks" / "walk-01.truth.csv").string());
  const BundleService service(sim / "bundle");

  const auto run =
      playRecordingThroughManager(service.bundleURL(), recordingFilesIn(sim / "recordings" / "walk-01"),
                                  *platform.platform->clock, pump(), 90.0);
  EXPECT_EQ(service.requestsFor(BundleService::kKeysPath), 1U);
  EXPECT_EQ(service.requestsFor(BundleService::kBundlePath), 1U);
  EXPECT_TRUE(run.errors.empty());
  // The recording ends with the walk's last ranging batch at 60 s: the window holding it ends 0.5 s later.
  EXPECT_NEAR(run.playbackEnd - run.playbackStart, 60.5, 0.051);

  const auto dots = locationsOnTheWalk(run, truth);
  std::ostringstream report;
  const auto metrics = reportWalk(dots, truth, report);
  SCOPED_TRACE(report.str());
  // One location per engine tick from the first fix on, none after the stop.
  EXPECT_GE(dots.size(), 100U);
  EXPECT_LE(dots.back().time - truth.front().time, 61.5);
  ASSERT_TRUE(metrics.firstFix);
  EXPECT_LE(*metrics.firstFix, 10.0);
  EXPECT_LE(metrics.errorPercentile(50), 4.5);
  EXPECT_GE(metrics.floorRightPercent(), 95.0);
}

} // namespace
} // namespace lxsdkdemo

/*
 * Checks the fakes that other tests lean on: what they deliver, on which queue, and when they stay
 * silent. Each test builds its own `TestPlatform`, scripts a service taken from it, and calls
 * `runUntilIdle()` to let the queued callbacks run. Expectations placed before that call prove
 * that delivery is deferred; those after it prove content and order.
 */
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "lxlocation/testing/FakeLocationService.h"
#include "lxlocation/testing/FakeMotionService.h"
#include "lxlocation/testing/TestPlatform.h"

namespace lxlocation::testing {
namespace {

// Flattens each callback into one short string, so a single comparison checks the kind, the
// content and the order of what was delivered.
struct Recorder : LocationServiceDelegate {
  std::vector<std::string> events;
  void didChangeAuthorizationStatus(LocationService &, CLAuthorizationStatus status) override {
    events.push_back("authorization " + std::to_string(static_cast<int>(status)));
  }
  void didRangeBeacons(LocationService &, const std::vector<CLBeacon> &beacons,
                       const CLBeaconRegion &region) override {
    events.push_back("ranged " + std::to_string(beacons.size()) + " in " + region.identifier);
  }
  void didUpdateHeading(LocationService &, const CLHeading &heading) override {
    events.push_back("heading " + std::to_string(static_cast<int>(heading.trueHeading)));
  }
  void didUpdateLocations(LocationService &, const std::vector<CLLocation> &locations) override {
    events.push_back("locations " + std::to_string(locations.size()));
  }
};

TEST(FakeLocationServiceTest, DeliversTheScriptOnTheMainLoopToALiveDelegate) {
  TestPlatform platform;
  auto service = platform.location;
  auto delegate = std::make_shared<Recorder>();
  service->setDelegate(delegate);
  const CLBeaconRegion region{*Uuid::fromString("F7826DA6-4FA2-4E98-8024-BC5B71E0893E"),
                              "com.example.wren.F7826DA6"};
  service->startRangingBeacons(region);
  // Starting the same region twice must still leave one ranged region, as the count below checks.
  service->startRangingBeacons(region);
  EXPECT_EQ(service->rangedRegions().size(), 1u);
  service->setAuthorizationStatus(CLAuthorizationStatus::AuthorizedWhenInUse);
  service->deliverRangedBeacons(
      {CLBeacon{region.proximityUUID, 1, 2, CLProximity::Near, 1.5, -70}, CLBeacon{}}, region);
  service->deliverHeading(CLHeading{10.0, 12.0, 5.0});
  service->deliverLocations({CLLocation(52.5, 13.4)});
  EXPECT_TRUE(delegate->events.empty()); // on the main loop, not at once
  platform.time.runUntilIdle();
  // Events arrive in the order they were scripted. The heading reads 12 because the recorder
  // writes `trueHeading`, not the 10.0 given first, and the beacon count of 2 includes the
  // default-constructed beacon.
  EXPECT_EQ(delegate->events,
            (std::vector<std::string>{"authorization 4", "ranged 2 in com.example.wren.F7826DA6",
                                      "heading 12", "locations 1"}));
  EXPECT_EQ(service->authorizationStatus(), CLAuthorizationStatus::AuthorizedWhenInUse);
  // The service also remembers what it was scripted with, so its status and last location can be
  // read without a delegate.
  ASSERT_TRUE(service->location());
  EXPECT_EQ(service->location()->coordinate().latitude, 52.5);
  // A released delegate is simply gone.
  service->deliverHeading(CLHeading{});
  // The heading is already queued when the last owner lets go, so the loop runs with a delivery
  // whose delegate no longer exists.
  delegate.reset();
  platform.time.runUntilIdle();
  service->stopRangingBeacons(region);
  EXPECT_TRUE(service->rangedRegions().empty());
}

TEST(FakeMotionServiceTest, SamplesGoToTheQueueOnlyWhileUpdatesRun) {
  TestPlatform platform;
  auto motion = platform.motion;
  std::vector<double> seen;
  motion->deliverDeviceMotion(CMDeviceMotion{}); // not started: dropped
  motion->setDeviceMotionUpdateInterval(0.01);
  motion->startDeviceMotionUpdates(
      platform.time.makeQueue("DeviceMotion"),
      [&](const std::optional<CMDeviceMotion> &sample, const std::optional<LXError> &) {
        // A missing sample is written as -1.0, which tells it apart from the real 0.25; the two
        // deliveries therefore give {0.25, -1.0}.
        seen.push_back(sample ? sample->userAcceleration.x : -1.0);
      });
  CMDeviceMotion sample;
  sample.userAcceleration.x = 0.25;
  motion->deliverDeviceMotion(sample);
  motion->deliverDeviceMotion(std::nullopt);
  EXPECT_TRUE(seen.empty());
  platform.time.runUntilIdle();
  EXPECT_EQ(seen, (std::vector<double>{0.25, -1.0}));
  EXPECT_EQ(motion->deviceMotionUpdateInterval(), 0.01);
  motion->stopDeviceMotionUpdates();
  // Delivered after the stop, so it must be dropped and the count stay at 2.
  motion->deliverDeviceMotion(sample);
  platform.time.runUntilIdle();
  EXPECT_EQ(seen.size(), 2u);

  // With altitude marked unavailable, a start must not take effect, even though a queue and a
  // handler are given.
  motion->setRelativeAltitudeAvailable(false);
  motion->startRelativeAltitudeUpdates(platform.time.makeQueue(),
                                       [&](const auto &, const auto &) { seen.push_back(9); });
  EXPECT_FALSE(motion->isDeliveringAltitude());
}

TEST(TestPlatformTest, IsTheCurrentPlatformWhileItLives) {
  {
    TestPlatform platform;
    EXPECT_EQ(Platform::shared(), platform.platform);
    EXPECT_EQ(Platform::shared()->makeLocationService(), platform.location);
    // Object caches go by name: the same name gives the same cache again, another name a different
    // one.
    EXPECT_EQ(Platform::shared()->objectCache("a"), Platform::shared()->objectCache("a"));
    EXPECT_NE(Platform::shared()->objectCache("a"), Platform::shared()->objectCache("b"));
    // The task is not ended, so it still counts as running on the next line.
    platform.backgroundTasks->beginBackgroundTask([] {});
    EXPECT_EQ(platform.backgroundTasks->runningCount(), 1u);
  }
}

} // namespace
} // namespace lxlocation::testing

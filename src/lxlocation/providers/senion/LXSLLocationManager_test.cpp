/*
 * Runs the Senion manager against a fake SDK that records the calls made to it and can deliver
 * fixes, availability changes and failures. A test installs the fake before make(), because the
 * manager looks for the SDK only while it is being created. Callbacks are then triggered by hand,
 * the main loop is run, and the recording delegate is read.
 */
#include "lxlocation/providers/senion/LXSLLocationManager.h"

#include <thread>

#include <gtest/gtest.h>

#include "lxlocation/foundation/Floor.h"
#include "lxlocation/foundation/NotificationCenter.h"
#include "lxlocation/public/LXLocationConstants.h"
#include "lxlocation/testing/FakeSenionSdk.h"
#include "lxlocation/testing/RecordingLocationManagerDelegate.h"
#include "lxlocation/testing/TestPlatform.h"

namespace lxlocation {
namespace {

using testing::FakeSenionSdk;

class LXSLLocationManagerTest : public ::testing::Test {
protected:
  // The registration outlives a single test, so it is taken back here; otherwise the test without
  // an SDK could find one left by another test.
  ~LXSLLocationManagerTest() override { FakeSenionSdk::uninstall(); }
  std::shared_ptr<LXSLLocationManager> make() {
    auto manager = LXSLLocationManager::initWithMapIdentifier("map-key", "customer-id");
    manager->setDelegate(delegate);
    return manager;
  }

  testing::TestPlatform platform;
  std::shared_ptr<testing::RecordingLocationManagerDelegate> delegate =
      std::make_shared<testing::RecordingLocationManagerDelegate>();
};

TEST_F(LXSLLocationManagerTest, WithoutTheSdkItReportsNoServiceAndDoesNothing) {
  auto manager = make();
  // No availability was ever reported, so the answer comes from the registry, where the class is
  // missing.
  EXPECT_FALSE(manager->locationServicesAvailable());
  manager->startUpdatingLocation();
  manager->stopUpdatingLocation();
  platform.time.advance(10.0);
  EXPECT_TRUE(delegate->reports().empty());
  EXPECT_EQ(manager->location(), nullptr);
}

TEST_F(LXSLLocationManagerTest, SetsTheSdkUpInOrderAndStartsAndStopsIt) {
  const auto sdk = FakeSenionSdk::install();
  auto manager = make();
  // The order matters: the keys are given before loading, high performance mode is attached after
  // it, and both delegates are in place before any start.
  EXPECT_EQ(sdk->calls(),
            (std::vector<std::string>{"managerWithConfig:", "withApiKey:customer-id", "withMapKey:map-key",
                                      "loadSdk", "attachHighPerformanceMode",
                                      "addStatusDelegate:", "positioning", "addDelegate:"}));
  EXPECT_TRUE(manager->locationServicesAvailable());
  manager->startUpdatingLocation();
  manager->stopUpdatingLocation();
  manager->startUpdatingLocation();
  const auto calls = sdk->calls();
  // Looks at the last three calls only, since the set-up calls come first. A start after a stop
  // reuses the same SDK without setting it up again.
  EXPECT_EQ(std::vector<std::string>(calls.end() - 3, calls.end()),
            (std::vector<std::string>{"start", "stop", "start"}));
}

TEST_F(LXSLLocationManagerTest, MapsTheSenionFloorAndPostsItsOwnFloorText) {
  struct Case {
    const char *floorText;
    Value mapping;
    std::int64_t floor;
  };
  // The last two rows differ only in the mapping: an empty text is read as floor 0, which {"0": 5}
  // maps to 5 and {"2": 7} does not map. A null mapping behaves like an empty one.
  const std::vector<Case> cases = {
      {"2", Value{{"2", 7}}, 7},       {"2", Value::object(), kNoFloor}, {"2", Value(), kNoFloor},
      {"", Value{{"2", 7}}, kNoFloor}, {"", Value{{"0", 5}}, 5},
  };
  const auto sdk = FakeSenionSdk::install();
  auto manager = make();
  std::vector<std::string> posted;
  const auto token = NotificationCenter::defaultCenter().addObserver(
      LXLocationDebugNotification, nullptr, [&](const Notification &notification) {
        posted.push_back(*notification.userInfoValue<std::string>(LXProviderFloorId));
      });
  for (const auto &c : cases) {
    SCOPED_TRACE(std::string(c.floorText) + " " + c.mapping.dump());
    delegate->clear();
    posted.clear();
    manager->setFloorIDMapping(c.mapping);
    sdk->deliverLocation({1.5, 2.5, 4.0, c.floorText});
    platform.time.runUntilIdle();
    const auto locations = delegate->locations();
    ASSERT_EQ(locations.size(), 1u);
    EXPECT_EQ(locations[0]->floorID(), c.floor);
    EXPECT_EQ(locations[0]->coordinate(), (CLLocationCoordinate2D{1.5, 2.5}));
    EXPECT_EQ(locations[0]->horizontalAccuracy(), 4.0);
    EXPECT_EQ(secondsSince1970(locations[0]->timestamp()), platform.time.now());
    // An empty floor text posts nothing, even in the row where it is mapped to floor 5.
    EXPECT_EQ(posted,
              *c.floorText == '\0' ? std::vector<std::string>{} : std::vector<std::string>{c.floorText});
  }
  // The block refers to the local vector posted, while the notification center lives on after the
  // test, so the observer must be removed before the vector goes away.
  NotificationCenter::defaultCenter().removeObserver(token);
}

TEST_F(LXSLLocationManagerTest, UpdatesWaitForTheSdkToReportAvailabilityAgainAfterTheFirstFix) {
  const auto sdk = FakeSenionSdk::install();
  auto manager = make();
  sdk->deliverAvailability(1);
  EXPECT_FALSE(manager->locationServicesAvailable());
  sdk->deliverLocation({1, 1, 3, "1"}); // the first fix is taken whatever the availability
  // Dropped although the main loop has not run yet, so location() must be set as soon as the first
  // fix is announced and not when the delegate hears of it.
  sdk->deliverLocation({2, 2, 3, "1"});
  sdk->deliverAvailability(0);
  sdk->deliverLocation({3, 3, 3, "1"});
  sdk->deliverLocation({95, 3, 3, "1"}); // not a valid coordinate: dropped without a report
  platform.time.runUntilIdle();
  const auto locations = delegate->locations();
  ASSERT_EQ(locations.size(), 2u);
  EXPECT_EQ(locations[0]->coordinate().latitude, 1);
  // Latitude 3 follows 1 directly: the fix with latitude 2 was thrown away, not held until the SDK
  // was available again.
  EXPECT_EQ(locations[1]->coordinate().latitude, 3);
  EXPECT_TRUE(delegate->errors().empty());
  EXPECT_EQ(manager->location(), locations[1]);
}

TEST_F(LXSLLocationManagerTest, SdkFailuresBecomeTheLibrarysErrors) {
  struct Case {
    std::int64_t sdkCode;
    std::int64_t code;
    const char *message;
  };
  // Codes 0, 3 and 4 share one error, 2 has its own, and 9 stands for the codes without a case.
  const std::vector<Case> cases = {
      {0, 401, kLXLocationErrorUnauthorized},     {3, 401, kLXLocationErrorUnauthorized},
      {4, 401, kLXLocationErrorUnauthorized},     {2, 503, kLXLocationErrorServiceUnavailable},
      {9, 0, kLXLocationErrorServiceUnavailable},
  };
  const auto sdk = FakeSenionSdk::install();
  auto manager = make();
  for (const auto &c : cases) {
    sdk->failWithCode(c.sdkCode);
  }
  platform.time.runUntilIdle();
  const auto errors = delegate->errors();
  // The failures were sent in a row before the loop ran, and each still gets its own report, in
  // order, even where two are alike.
  ASSERT_EQ(errors.size(), cases.size());
  for (std::size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].sdkCode);
    EXPECT_EQ(errors[i].domain, kLXLocationErrorDomain);
    EXPECT_EQ(errors[i].code, cases[i].code);
    EXPECT_EQ(errors[i].localizedDescription(), cases[i].message);
  }
}

TEST_F(LXSLLocationManagerTest, ReportsFromTheSdksThreadsReachTheDelegateOnTheMainQueue) {
  const auto sdk = FakeSenionSdk::install();
  auto manager = make();
  std::thread sdkThread([&] {
    sdk->deliverLocation({1, 2, 3, "1"});
    sdk->failWithCode(2);
  });
  // After the join both callbacks have returned, so the empty list below means that the reports
  // are waiting for the main loop, not that they are still on their way from the other thread.
  sdkThread.join();
  EXPECT_TRUE(delegate->reports().empty()); // nothing before the main queue runs
  platform.time.runUntilIdle();
  const auto reports = delegate->reports();
  ASSERT_EQ(reports.size(), 2u);
  for (const auto &report : reports) {
    // The test's own thread runs the main loop, so its id is the one expected, not that of
    // sdkThread.
    EXPECT_EQ(report.thread, std::this_thread::get_id());
    EXPECT_EQ(report.loop, platform.time.mainLoop().get());
  }
}

} // namespace
} // namespace lxlocation

/*
 * Feeds locations, authorization changes and failures into the test platform's location service
 * and checks what the GPS manager passes to its delegate. Reports come on the main loop, so the
 * tests first push their input, then call runUntilIdle, and only then read the recording delegate.
 * The manager's own location() and error() are compared with the last thing reported, as callers
 * may ask for either without a delegate.
 */
#include "lxlocation/providers/gps/LXGPSLocationManager.h"

#include <gtest/gtest.h>

#include "lxlocation/public/LXLocationConstants.h"
#include "lxlocation/testing/RecordingLocationManagerDelegate.h"
#include "lxlocation/testing/TestPlatform.h"

namespace lxlocation {
namespace {

class LXGPSLocationManagerTest : public ::testing::Test {
protected:
  LXGPSLocationManagerTest() { manager->setDelegate(delegate); }

  // Only position, horizontal accuracy and time vary between fixes; altitude stays 0 and vertical
  // accuracy 5. The time is in seconds since 1970.
  static CLLocation fix(double latitude, double longitude, double accuracy, double time) {
    return CLLocation({latitude, longitude}, 0.0, accuracy, 5.0, dateFromSecondsSince1970(time));
  }

  testing::TestPlatform platform;
  // Members are built in the order they are declared, so platform must stay above manager, which
  // takes platform.location. The constructor body runs after all three, when delegate already
  // exists.
  std::shared_ptr<LXGPSLocationManager> manager =
      LXGPSLocationManager::initWithCLLocationManager(platform.location);
  std::shared_ptr<testing::RecordingLocationManagerDelegate> delegate =
      std::make_shared<testing::RecordingLocationManagerDelegate>();
};

TEST_F(LXGPSLocationManagerTest, AsksTheServiceForNavigationFixesAndFollowsStartAndStop) {
  EXPECT_EQ(platform.location->desiredAccuracy(), kCLLocationAccuracyBestForNavigation);
  EXPECT_EQ(platform.location->activityType(), CLActivityType::Fitness);
  EXPECT_TRUE(manager->locationServicesAvailable());
  platform.location->setLocationServicesEnabled(false);
  EXPECT_FALSE(manager->locationServicesAvailable());
  // The second round shows that a stop does not keep a later start from working.
  for (int round = 0; round < 2; ++round) {
    manager->startUpdatingLocation();
    EXPECT_TRUE(platform.location->isUpdatingLocation());
    manager->stopUpdatingLocation();
    EXPECT_FALSE(platform.location->isUpdatingLocation());
  }
}

TEST_F(LXGPSLocationManagerTest, ABatchGivesOneFixFromItsLastLocationOnTheDefaultFloor) {
  manager->setDefaultFloorId(7);
  platform.location->deliverLocations({fix(1, 1, 30, 100), fix(2, 2, 20, 101), fix(3, 4, 12.5, 102)});
  // The loop runs before the default floor is cleared, so the first report has floor 7 whether the
  // manager reads it on delivery or on the main loop.
  platform.time.runUntilIdle();
  manager->setDefaultFloorId(std::nullopt);
  platform.location->deliverLocations({fix(5, 6, 8, 103)});
  platform.time.runUntilIdle();

  const auto locations = delegate->locations();
  ASSERT_EQ(locations.size(), 2u);
  EXPECT_EQ(locations[0]->coordinate(), (CLLocationCoordinate2D{3, 4}));
  EXPECT_EQ(locations[0]->floorID(), 7);
  EXPECT_EQ(locations[0]->horizontalAccuracy(), 12.5);
  EXPECT_EQ(secondsSince1970(locations[0]->timestamp()), 102);
  EXPECT_EQ(locations[1]->floorID(), 0); // no default floor
  // Compares pointers: the manager hands out the very object the delegate got last.
  EXPECT_EQ(manager->location(), locations[1]);
  for (const auto &report : delegate->reports()) {
    EXPECT_EQ(report.loop, platform.time.mainLoop().get());
  }
}

TEST_F(LXGPSLocationManagerTest, AFixWithAnInvalidCoordinateIsDroppedAndTheNextOneComes) {
  platform.location->deliverLocations({fix(91, 0, 5, 100)});
  platform.location->deliverLocations({fix(0, 200, 5, 101)});
  platform.location->deliverLocations({fix(1, 2, 5, 102)});
  platform.time.runUntilIdle();
  const auto reports = delegate->reports();
  // Counts reports of both kinds, so latitude 91 (above 90) and longitude 200 (above 180) gave
  // neither a location nor an error.
  ASSERT_EQ(reports.size(), 1u);
  ASSERT_TRUE(reports[0].location);
  EXPECT_EQ(reports[0].location->coordinate(), (CLLocationCoordinate2D{1, 2}));
}

TEST_F(LXGPSLocationManagerTest, AuthorizationsThatDoNotAllowUpdatesAreReportedAsErrors) {
  struct Case {
    // Kept as a plain number so that 7, which is no named authorization status, can go through the
    // cast below.
    int status;
    std::optional<std::int64_t> code; // none: no error
    const char *message;
  };
  const std::vector<Case> cases = {
      {3, std::nullopt, ""},
      {4, std::nullopt, ""},
      {2, 401, kLXLocationErrorSystemDenied},
      {1, 503, kLXLocationErrorSystemRestricted},
      {0, 503, kLXLocationErrorSystemNotDetermined},
      {7, 0, kLXLocationErrorUnknown},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.status);
    // Without this the errors of earlier cases would still be counted in the size checks below.
    delegate->clear();
    platform.location->setAuthorizationStatus(static_cast<CLAuthorizationStatus>(c.status));
    platform.time.runUntilIdle();
    const auto errors = delegate->errors();
    if (!c.code) {
      EXPECT_TRUE(errors.empty());
      continue;
    }
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].domain, kLXLocationErrorDomain);
    EXPECT_EQ(errors[0].code, *c.code);
    EXPECT_EQ(errors[0].localizedDescription(), c.message);
    EXPECT_EQ(manager->error(), errors[0]);
  }
}

TEST_F(LXGPSLocationManagerTest, APlatformFailureIsKeptAndPassedOnAndFixesComeAgainAfterIt) {
  const LXError failure(kCLErrorDomain, kCLErrorLocationUnknown);
  platform.location->failWithError(failure);
  platform.location->deliverLocations({fix(1, 2, 5, 100)});
  // Failure and fix are both waiting when the loop runs, so the indexes below also check that they
  // arrive in the order they were made.
  platform.time.runUntilIdle();
  const auto reports = delegate->reports();
  ASSERT_EQ(reports.size(), 2u);
  EXPECT_EQ(reports[0].error, failure);
  // The fix came after the failure, yet error() still returns it: a good fix does not clear the
  // last error.
  EXPECT_EQ(manager->error(), failure);
  EXPECT_TRUE(reports[1].location);
}

} // namespace
} // namespace lxlocation

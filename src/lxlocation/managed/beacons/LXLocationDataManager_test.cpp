/*
 * Runs the location data manager against a fake location service, lifecycle and clock. The tests
 * set an authorization status or application state, ask for ranging or headings, and then check
 * what the fake service was told to start and what reached the delegates. One recorder serves as
 * both beacon and heading delegate, so batches, headings and errors can be compared side by side.
 * The loop is run until idle before deliveries are checked.
 */
#include "lxlocation/managed/beacons/LXLocationDataManager.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "lxlocation/public/LXLocationConstants.h"
#include "lxlocation/testing/LogCapture.h"
#include "lxlocation/testing/TestPlatform.h"

namespace lxlocation {
namespace {

using testing::TestPlatform;

const Uuid kFirst = *Uuid::fromString("f7826da6-4fa2-4e98-8024-bc5b71e0893e");
const Uuid kSecond = *Uuid::fromString("B9407F30-F5F8-466E-AFF9-25556B57FE6D");

// The overloads differ only in their second parameter, so the type of what is delivered decides
// which list it lands in.
struct Delegates : LXLocationDataManagerBeaconDelegate, LXLocationDataManagerHeadingDelegate {
  std::vector<std::vector<CLBeacon>> batches;
  std::vector<CLHeading> headings;
  std::vector<LXError> errors;
  void locationManager(LXLocationDataManager &, const std::vector<CLBeacon> &beaconList) override {
    batches.push_back(beaconList);
  }
  void locationManager(LXLocationDataManager &, const CLHeading &heading) override {
    headings.push_back(heading);
  }
  void locationManager(LXLocationDataManager &, const LXError &error) override { errors.push_back(error); }
  void locationManagerWillDisplayHeadingCalibration(LXLocationDataManager &) override {}
};

class LXLocationDataManagerTest : public ::testing::Test {
protected:
  LXLocationDataManagerTest() {
    dataManager->setBeaconDelegate(delegates);
    dataManager->setHeadingDelegate(delegates);
  }
  // Uses the manager's own naming, so a batch delivered for this region is accepted as long as the
  // UUID is among the current ones.
  CLBeaconRegion region(const Uuid &uuid) const {
    return {uuid, LXLocationDataManager::regionIdentifier(uuid)};
  }
  void range(const std::vector<CLBeacon> &beacons, const CLBeaconRegion &in) {
    platform.location->deliverRangedBeacons(beacons, in);
    platform.time.runUntilIdle();
  }

  TestPlatform platform;
  std::shared_ptr<LXLocationDataManager> dataManager = LXLocationDataManager::create(platform.platform);
  // Held by the fixture because the manager keeps only weak pointers; without an owner here the
  // recorder would be gone before the first delivery.
  std::shared_ptr<Delegates> delegates = std::make_shared<Delegates>();
};

struct AuthorizationCase {
  CLAuthorizationStatus status;
  // When not empty, the text is expected both as the error's description and in the log.
  const char *error; // "" for none
  bool starts;
};

TEST_F(LXLocationDataManagerTest, TheAuthorizationDecidesWhatStarts) {
  const std::vector<AuthorizationCase> cases{
      {CLAuthorizationStatus::NotDetermined, "", false},
      {CLAuthorizationStatus::Restricted,
       "Location service is unavailable since the authorization status is not restricted", false},
      {CLAuthorizationStatus::Denied,
       "Location service is unavailable since the authorization status is not denied", false},
      {CLAuthorizationStatus::AuthorizedWhenInUse, "", true},
      {CLAuthorizationStatus::AuthorizedAlways, "", true},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(static_cast<int>(c.status));
    // Each status gets its own platform, manager and recorder, so regions and errors of one case
    // cannot count towards the next.
    TestPlatform each;
    each.location->setAuthorizationStatus(c.status);
    // The status is settled before the manager exists, so the start call below reads it directly
    // instead of learning it from a change.
    each.time.runUntilIdle();
    const auto manager = LXLocationDataManager::create(each.platform);
    const auto recorder = std::make_shared<Delegates>();
    manager->setBeaconDelegate(recorder);
    manager->setHeadingDelegate(recorder);
    // Must exist before the start call, which is where the refusal is logged.
    testing::LogCapture log;
    manager->startRangingBeaconsWithProximityUUIDs({kFirst, kSecond});
    each.time.runUntilIdle();

    EXPECT_EQ(each.location->rangedRegions().size(), c.starts ? 2u : 0u);
    if (*c.error == '\0') {
      EXPECT_TRUE(recorder->errors.empty());
    } else {
      // One error for two UUIDs: the authorization is applied once per start call, not once per
      // region.
      ASSERT_EQ(recorder->errors.size(), 1u);
      EXPECT_EQ(recorder->errors[0].domain, kLXLocationErrorDomain);
      EXPECT_EQ(recorder->errors[0].code, 500);
      EXPECT_EQ(recorder->errors[0].localizedDescription(), c.error);
      EXPECT_NE(log.all().find(c.error), std::string::npos);
    }
    EXPECT_TRUE(recorder->batches.empty());
  }
}

// The fixture's status is left untouched, so this test relies on the fake service beginning as
// NotDetermined.
TEST_F(LXLocationDataManagerTest, NotDeterminedIsOnlyLogged) {
  testing::LogCapture log;
  dataManager->startUpdatingHeading();
  EXPECT_NE(
      log.all().find("Location service is unavailable since the authorization status is not determinde"),
      std::string::npos);
  EXPECT_TRUE(delegates->errors.empty());
  EXPECT_FALSE(platform.location->isUpdatingHeading());
}

TEST_F(LXLocationDataManagerTest, WhatWasAskedForStartsWhenTheAuthorizationChanges) {
  dataManager->startUpdatingHeading();
  dataManager->startRangingBeaconsWithProximityUUIDs({kFirst});
  // Both requests are now recorded, but nothing may run until permission is given.
  EXPECT_TRUE(platform.location->rangedRegions().empty());

  platform.location->setAuthorizationStatus(CLAuthorizationStatus::AuthorizedWhenInUse);
  platform.time.runUntilIdle();
  EXPECT_EQ(platform.location->rangedRegions(), std::vector<CLBeaconRegion>{region(kFirst)});
  EXPECT_TRUE(platform.location->isUpdatingHeading());
  range({CLBeacon{kFirst, 1, 2}}, region(kFirst));
  ASSERT_EQ(delegates->batches.size(), 1u);

  platform.location->setAuthorizationStatus(CLAuthorizationStatus::Denied);
  platform.time.runUntilIdle();
  // The count is exact: neither the undecided status at the start nor the grant produced an error,
  // so the single one comes from the withdrawal.
  ASSERT_EQ(delegates->errors.size(), 1u);
  EXPECT_EQ(delegates->errors[0].code, 500);
  EXPECT_EQ(delegates->batches.size(), 1u);
}

TEST_F(LXLocationDataManagerTest, OnlyTheBatchesOfTheCurrentRegionsGoOn) {
  platform.location->setAuthorizationStatus(CLAuthorizationStatus::AuthorizedAlways);
  platform.time.runUntilIdle();
  testing::LogCapture log;
  dataManager->startRangingBeaconsWithProximityUUIDs({kFirst});
  // The second call replaces the list of the first and keeps its own order, so kSecond comes first
  // in the checks below.
  dataManager->startRangingBeaconsWithProximityUUIDs({kSecond, kFirst});
  // The log shows the UUID in upper case although the constant is written in lower case.
  EXPECT_NE(log.all().find("Prepare for ranging proximityUUID: F7826DA6-4FA2-4E98-8024-BC5B71E0893E"),
            std::string::npos);
  EXPECT_EQ(dataManager->beaconRegions()[0].identifier,
            "com.vantrel.wren.B9407F30-F5F8-466E-AFF9-25556B57FE6D");
  EXPECT_EQ(dataManager->proximityUUIDs(), (std::vector<Uuid>{kSecond, kFirst}));

  // Three batches are delivered and two go on: a filled one and an empty one of current regions.
  // The third has a known UUID but an unknown identifier and is dropped.
  range({CLBeacon{kSecond, 7, 8}}, region(kSecond));
  range({}, region(kFirst));
  range({CLBeacon{kFirst, 1, 1}}, CLBeaconRegion{kFirst, "com.other.app.region"});
  ASSERT_EQ(delegates->batches.size(), 2u);
  EXPECT_EQ(delegates->batches[0].at(0).major, 7);
  EXPECT_TRUE(delegates->batches[1].empty());

  dataManager->stopRangingBeacons();
  // kFirst is in both start calls, so the current list covers all regions that were started, and
  // stopping it leaves none.
  EXPECT_TRUE(platform.location->rangedRegions().empty());
  EXPECT_NE(log.all().find("Stop ranging for proximityUUID: B9407F30-F5F8-466E-AFF9-25556B57FE6D"),
            std::string::npos);
  EXPECT_FALSE(dataManager->isRangingBeacons());
}

TEST_F(LXLocationDataManagerTest, RangingAndHeadingsPauseUntilAGracePeriodAfterBecomingActive) {
  platform.location->setAuthorizationStatus(CLAuthorizationStatus::AuthorizedAlways);
  dataManager->startUpdatingHeading();
  dataManager->startRangingBeaconsWithProximityUUIDs({kFirst});
  platform.lifecycle->setApplicationState(UIApplicationState::Background);
  // The loop runs between the two states so that going to the background is handled before the app
  // becomes active again.
  platform.time.runUntilIdle();
  platform.lifecycle->setApplicationState(UIApplicationState::Active);
  // The two steps lie on either side of the grace period: at 0.9 s results are still dropped, at
  // 1.1 s they pass.
  platform.time.advance(0.9);
  range({CLBeacon{kFirst, 1, 1}}, region(kFirst));
  platform.location->deliverHeading(CLHeading{});
  platform.time.runUntilIdle();
  EXPECT_TRUE(delegates->batches.empty());
  EXPECT_TRUE(delegates->headings.empty());

  platform.time.advance(0.2);
  range({CLBeacon{kFirst, 1, 1}}, region(kFirst));
  platform.location->deliverHeading(CLHeading{});
  platform.time.runUntilIdle();
  // One batch and one heading, not two of each: what came during the pause was discarded, not kept
  // for later.
  EXPECT_EQ(delegates->batches.size(), 1u);
  EXPECT_EQ(delegates->headings.size(), 1u);
}

// Uses no fixture, because the gate takes its first state from the application state when the
// manager is created, and the fixture creates its manager before a test body runs.
TEST(LXLocationDataManagerStartTest, AnAppStartedInTheBackgroundCollectsNothing) {
  TestPlatform platform;
  platform.lifecycle->setApplicationState(UIApplicationState::Background);
  EXPECT_FALSE(LXLocationDataManager::create(platform.platform)->shouldCollectData());
}

} // namespace
} // namespace lxlocation

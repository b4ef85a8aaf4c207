/*
 * Feeds ranged batches straight into the beacon manager's location callback, on a fake platform
 * with virtual time and canned HTTP answers. What comes out is read from the recording delegate,
 * from the cache of last-heard beacons and from the captured upload requests. The fixture
 * registers two beacons, on floors 10 and 20, and sets an upload URL, so a test starts with a
 * manager that can both match and upload. Results are looked at after the virtual loop has run,
 * and uploads that depend on a timer need the clock advanced as well.
 */
#include "lxlocation/managed/beacons/LXBeaconManager.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "lxlocation/testing/TestPlatform.h"
#include "lxlocation/utility/DateHelper.h"

namespace lxlocation {
namespace {

using testing::TestPlatform;

const Uuid kVenueUuid = *Uuid::fromString("f7826da6-4fa2-4e98-8024-bc5b71e0893e");
const Uuid kOtherUuid = *Uuid::fromString("B9407F30-F5F8-466E-AFF9-25556B57FE6D");
constexpr char kUploadURL[] = "https://events.test/v1.0/beacons-last-heard";

LXBeacon registered(std::int64_t major, std::int64_t minor, std::optional<std::int64_t> floor) {
  LXBeacon beacon(kVenueUuid.UUIDString(), major, minor);
  beacon.setFloorId(floor);
  return beacon;
}

// The key goes through UUIDString on purpose: the constant above is written in lower case, while
// the string form is upper case, so a key built from the literal would not match.
std::string idOf(std::int64_t major, std::int64_t minor) {
  return LXBeacon::beaconIdStringForUUID(kVenueUuid.UUIDString(), major, minor);
}

struct Recorder : LXBeaconManagerDelegate {
  std::vector<std::vector<LXRawBeaconReading>> batches;
  void beaconManager(LXBeaconManager &, const std::vector<LXRawBeaconReading> &beaconList) override {
    batches.push_back(beaconList);
  }
};

class LXBeaconManagerTest : public ::testing::Test {
protected:
  LXBeaconManagerTest() {
    manager->setBeaconsById({{idOf(1, 1), registered(1, 1, 10)}, {idOf(1, 2), registered(1, 2, 20)}});
    manager->setDelegate(delegate);
    manager->setUploadURL(kUploadURL);
  }
  // Calls the manager directly, with the data manager only as the sender, so authorization, region
  // matching and the activity gate play no part in the tests that use it.
  void hear(const std::vector<CLBeacon> &beacons) {
    manager->locationManager(*dataManager, beacons);
    platform.time.runUntilIdle();
  }
  // The callback writes into a local by reference, so the loop is run until idle before the copy
  // is returned.
  LXBeaconManager::BeaconsById cached() {
    LXBeaconManager::BeaconsById copy;
    manager->cachedBeacons([&copy](const LXBeaconManager::BeaconsById &beacons) { copy = beacons; });
    platform.time.runUntilIdle();
    return copy;
  }

  // The order of these members matters: the platform must exist before the data manager, and both
  // before the manager, since each initialiser uses the ones above it.
  TestPlatform platform;
  std::shared_ptr<LXLocationDataManager> dataManager = LXLocationDataManager::create(platform.platform);
  std::shared_ptr<LXBeaconManager> manager = LXBeaconManager::create(platform.platform, dataManager);
  std::shared_ptr<Recorder> delegate = std::make_shared<Recorder>();
};

TEST_F(LXBeaconManagerTest, MasksTheMajorOfEveryRangedBeacon) {
  struct Case {
    std::int64_t mask;
    std::int64_t major;
    std::int64_t expected;
  };
  // The mask is a bitwise and: 0x12345 with 0xFFFF leaves 0x2345, with 0xF leaves 0x5, and 7 lies
  // wholly inside 0xFFFF and is unchanged.
  for (const auto &c : std::vector<Case>{{0xFFFF, 0x12345, 0x2345}, {0xF, 0x12345, 0x5}, {0xFFFF, 7, 7}}) {
    SCOPED_TRACE(c.mask);
    manager->setMajorIdentifierMask(c.mask);
    // Without this the batch of the previous case would still be there, and both the count and
    // index 0 would be wrong.
    delegate->batches.clear();
    hear({CLBeacon{kVenueUuid, c.major, 3, CLProximity::Near, 1.5, -70}});
    ASSERT_EQ(delegate->batches.size(), 1u);
    const auto &reading = delegate->batches[0].at(0);
    EXPECT_EQ(reading.major(), c.expected);
    EXPECT_EQ(reading.minor(), 3);
    EXPECT_EQ(reading.rssi(), -70);
    EXPECT_EQ(reading.proximity(), 2);
  }
}

TEST_F(LXBeaconManagerTest, EveryBeaconReachesTheDelegateAndOnlyRegisteredOnesTheCache) {
  hear({});
  EXPECT_TRUE(delegate->batches.empty());
  // One registered beacon, one with the same major and minor under another UUID, and one
  // unregistered pair. The second shows that the UUID is part of the match.
  hear({CLBeacon{kVenueUuid, 1, 1}, CLBeacon{kOtherUuid, 1, 1}, CLBeacon{kVenueUuid, 9, 9}});
  ASSERT_EQ(delegate->batches.size(), 1u);
  EXPECT_EQ(delegate->batches[0].size(), 3u);
  const auto beacons = cached();
  ASSERT_EQ(beacons.size(), 1u);
  EXPECT_EQ(beacons.begin()->first, idOf(1, 1));
  EXPECT_EQ(beacons.begin()->second.floorId(), 10);
  EXPECT_EQ(manager->floorIdForBeacon(delegate->batches[0][0]), 10);
  EXPECT_EQ(manager->floorIdForBeacon(delegate->batches[0][2]), std::nullopt);
}

TEST_F(LXBeaconManagerTest, HearingsInterleavedWithAnUploadAreKeptForTheNextOne) {
  platform.http->respond("POST", kUploadURL, 200, "{}");
  hear({CLBeacon{kVenueUuid, 1, 1}});
  // The upload reads the cache; a new beacon and the first one again are heard before its answer.
  manager->updateServer();
  // The loop has not run since updateServer, so this batch arrives while the upload is still
  // pending.
  manager->locationManager(*dataManager, {CLBeacon{kVenueUuid, 1, 2}, CLBeacon{kVenueUuid, 1, 1}});
  platform.time.runUntilIdle();
  ASSERT_EQ(platform.http->requests().size(), 1u);
  // Only beacon 1/1 is in the body, because 1/2 was heard after the upload had read the cache.
  EXPECT_EQ(Value::parse(platform.http->requests()[0].body)["beacons"].size(), 1u);
  // Every entry the upload read is cleared; the one first heard meanwhile waits for the next upload.
  const auto kept = cached();
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(kept.begin()->first, idOf(1, 2));
  // No second updateServer call is made; the passing of virtual time alone brings the next
  // request.
  platform.time.advance(5.0);
  ASSERT_EQ(platform.http->requests().size(), 2u);
  EXPECT_EQ(Value::parse(platform.http->requests()[1].body)["beacons"][0]["minor"], 2);
  EXPECT_TRUE(cached().empty());
  // Heard again by the same manager, a cleared beacon is not cached again.
  hear({CLBeacon{kVenueUuid, 1, 2}});
  EXPECT_TRUE(cached().empty());
}

TEST_F(LXBeaconManagerTest, LaterHearingsMoveTheTimeOfAnEntryAFailedUploadKept) {
  // The answers are used in order: the first upload fails and keeps its entry, the second
  // succeeds.
  platform.http->respond("POST", kUploadURL, 500, "{}");
  platform.http->respond("POST", kUploadURL, 200, "{}");
  hear({CLBeacon{kVenueUuid, 1, 1}});
  platform.time.advance(5.0);
  ASSERT_EQ(platform.http->requests().size(), 1u);
  platform.time.advance(1.0);
  // Taken just before the second hearing, at second 6 of the test. The request that goes out by
  // second 15 must carry this time and not that of the first hearing at second 0.
  const double heardAgain = platform.time.now();
  hear({CLBeacon{kVenueUuid, 1, 1}});
  platform.time.advance(9.0);
  ASSERT_EQ(platform.http->requests().size(), 2u);
  const auto body = Value::parse(platform.http->requests()[1].body);
  ASSERT_EQ(body["beacons"].size(), 1u);
  EXPECT_EQ(body["beacons"][0]["heard"],
            timeIntervalSince1970Milliseconds(dateFromSecondsSince1970(heardAgain)));
}

TEST_F(LXBeaconManagerTest, WithoutAnIntervalNothingIsUploadedButTheCacheFills) {
  manager->setBundleTimerInterval(std::nullopt);
  hear({CLBeacon{kVenueUuid, 1, 1}});
  platform.time.advance(120.0);
  // Even an explicit call sends nothing without an interval, so the missing timer is not the only
  // thing that holds uploads back.
  manager->updateServer();
  platform.time.runUntilIdle();
  EXPECT_TRUE(platform.http->requests().empty());
  EXPECT_FALSE(manager->hasServerUpdateTimer());
  EXPECT_EQ(delegate->batches.size(), 1u);
  EXPECT_EQ(cached().size(), 1u);

  // Having an interval is not enough: at half a second, last-heard updates stay off.
  manager->setBundleTimerInterval(0.5);
  EXPECT_FALSE(manager->shouldUpdateLastHeard());
}

TEST_F(LXBeaconManagerTest, StartRangesTheVenueUuidsOnlyWhenItHasThem) {
  // Permission is granted first, so the empty region list below can only come from the missing
  // UUIDs.
  platform.location->setAuthorizationStatus(CLAuthorizationStatus::AuthorizedWhenInUse);
  manager->start();
  EXPECT_TRUE(platform.location->rangedRegions().empty());
  manager->setProximityUUIDs(std::set<Uuid>{kVenueUuid, kOtherUuid});
  manager->start();
  EXPECT_EQ(platform.location->rangedRegions().size(), 2u);
  // The identifier has to be built as the data manager builds it, because batches are matched by
  // identifier. The second delivery has the same UUID under another name and is dropped, which
  // leaves one batch.
  const CLBeaconRegion venue{kVenueUuid, LXLocationDataManager::regionIdentifier(kVenueUuid)};
  platform.location->deliverRangedBeacons({CLBeacon{kVenueUuid, 1, 1}}, venue);
  platform.location->deliverRangedBeacons({CLBeacon{kVenueUuid, 1, 1}},
                                          CLBeaconRegion{kVenueUuid, "elsewhere"});
  platform.time.runUntilIdle();
  EXPECT_EQ(delegate->batches.size(), 1u);
}

} // namespace
} // namespace lxlocation

/*
 * Runs eight masters that pass on stored fixes against a virtual clock, by feeding, resetting and
 * querying them. makeMaster, ownFeed and feed hide how the masters differ in class, feed and
 * record type, so that one loop can cover them all; tests of a single master's rule build that
 * master directly. A table holds the answer rules, one row per situation, and the tests after it
 * add lingering, repeated places, grading and ignored records. Times are offsets from kCreated,
 * and the clock is set before a master is built, fed or asked, because ages are measured against
 * it.
 */
#include "wren/rawestimates/StoredFixRawEstimateMaster.h"

#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "wren/helpers/Clock.h"
#include "wren/rawestimates/AccuwareRawEstimateMaster.h"
#include "wren/rawestimates/AwarepointRawEstimateMaster.h"
#include "wren/rawestimates/CMXRawEstimateMaster.h"
#include "wren/rawestimates/GPSRawEstimateMaster.h"
#include "wren/rawestimates/IndoorAtlasRawEstimateMaster.h"
#include "wren/rawestimates/MistRawEstimateMaster.h"
#include "wren/rawestimates/SenionRawEstimateMaster.h"
#include "wren/rawestimates/WiFiRawEstimateMaster.h"
#include "wren/settings/Settings.h"

namespace algorithm {
namespace {

using namespace settings;

// The clock's start and so the creation time of the masters. It is well above zero, which leaves
// room for fixes stamped an hour (3600 s) before creation.
constexpr double kCreated = 10000.0;
constexpr EstimatedLocationProviderType kMasters[] = {CMX,        Mist, GPS,         WiFi,
                                                      Awarepoint, Zir,  IndoorAtlas, Accuware};

// Callers use the result without a null check, so a provider added to kMasters needs a case here
// and in ownFeed.
std::unique_ptr<StoredFixRawEstimateMaster> makeMaster(EstimatedLocationProviderType provider,
                                                       Settings *settings) {
  switch (provider) {
  case CMX:
    return std::make_unique<CMXRawEstimateMaster>(settings);
  case Mist:
    return std::make_unique<MistRawEstimateMaster>(settings);
  case GPS:
    return std::make_unique<GPSRawEstimateMaster>(settings);
  case WiFi:
    return std::make_unique<WiFiRawEstimateMaster>(settings);
  case Awarepoint:
    return std::make_unique<AwarepointRawEstimateMaster>(settings);
  case Zir:
    return std::make_unique<SenionRawEstimateMaster>(settings);
  case IndoorAtlas:
    return std::make_unique<IndoorAtlasRawEstimateMaster>(settings);
  case Accuware:
    return std::make_unique<AccuwareRawEstimateMaster>(settings);
  default:
    return nullptr;
  }
}

DataFeedType ownFeed(EstimatedLocationProviderType provider) {
  switch (provider) {
  case CMX:
    return FeedWithCMX;
  case Mist:
    return FeedWithMist;
  case GPS:
    return FeedWithGPS;
  case WiFi:
    return FeedWithWiFi;
  case Awarepoint:
    return FeedWithAwarepoint;
  case Zir:
    return FeedWithZir;
  case IndoorAtlas:
    return FeedWithIndoorAtlas;
  case Accuware:
    return FeedWithAccuware;
  default:
    return FeedWithNone;
  }
}

// Longitude and floor are fixed, so two fixes of the same latitude are the same place to
// storeMovedFix. The provider is None, which lets a test see that the master stamped its own on
// the stored copy.
graph::IndoorLocation fixAt(double latitude, double timestamp) {
  graph::IndoorLocation fix(latitude, -73.98, 3, 1, 2.5f, None);
  fix.timestamp = timestamp;
  return fix;
}

// Feeds the fix through the master's own feed, wrapped in the record that feed carries.
void feed(StoredFixRawEstimateMaster &master, const graph::IndoorLocation &fix, float gpsAccuracy = 10) {
  // The GPS and WiFi masters take their own record types and ignore a bare location, so the fix
  // has to be wrapped for them. The records are locals passed by address: the master must have
  // copied what it keeps by the time the call returns.
  if (master.provider == GPS) {
    GPSSensorData data;
    data.location = fix;
    data.horizontalAccuracy = gpsAccuracy;
    master.feedData(FeedWithGPS, &data);
  } else if (master.provider == WiFi) {
    WiFiSensorData data;
    data.location = fix;
    master.feedData(FeedWithWiFi, &data);
  } else {
    graph::IndoorLocation copy = fix;
    master.feedData(ownFeed(master.provider), &copy);
  }
}

void giveMotion(EstimatedLocationBase &master, MotionType type) {
  accelerometer::AccelerometerData record;
  record.clear(type);
  master.setAccelData(record);
}

// Each test gets a new fixture, so a setting changed in one test does not reach the next. The
// clock is a member and therefore runs before any master is built in a test body.
class StoredFixRawEstimateMasterTest : public ::testing::Test {
protected:
  helpers::VirtualClock clock{kCreated};
  Settings settings;
};

// Checks what each subclass hands to the base constructor. The masks are compared whole, so an
// extra bit fails as well as a missing one.
TEST_F(StoredFixRawEstimateMasterTest, EachMasterHasItsIdentity) {
  struct Case {
    EstimatedLocationProviderType provider;
    int regions;
    int feeds;
    // Mist and WiFi expect None here although their own provider differs: it is the reset
    // provider, not the master's, that cleared locations carry.
    EstimatedLocationProviderType lastAnswersProvider; // after the constructor's full reset
    int responses;
  };
  const int indoor = RegionIndoorBle | RegionIndoorNoBle;
  const int positionAndFloor = RespondWithLatLon | RespondWithFloor;
  const Case cases[] = {
      {CMX, indoor, FeedWithCMX, CMX, positionAndFloor},
      {Mist, indoor, FeedWithMist, None, positionAndFloor},
      {GPS, RegionOutdoor, FeedWithGPS, GPS, RespondWithLatLon},
      {WiFi, indoor, FeedWithWiFi, None, positionAndFloor},
      {Awarepoint, RegionIndoorBle, FeedWithBeaconChirps | FeedWithAwarepoint, Awarepoint, positionAndFloor},
      {Zir, RegionIndoorBle, FeedWithBeaconChirps | FeedWithZir, Zir, positionAndFloor},
      {IndoorAtlas, RegionIndoorBle, FeedWithBeaconChirps | FeedWithIndoorAtlas, IndoorAtlas,
       positionAndFloor},
      {Accuware, RegionIndoorBle, FeedWithBeaconChirps | FeedWithAccuware, Accuware, positionAndFloor},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.provider);
    const auto master = makeMaster(c.provider, &settings);
    EXPECT_EQ(master->provider, c.provider);
    EXPECT_EQ(master->operatingRegions, c.regions);
    EXPECT_EQ(master->wantedFeeds, c.feeds);
    EXPECT_EQ(master->responses, c.responses);
    // Holds before any reset is asked for, so it shows that construction itself ends in a full
    // reset.
    EXPECT_EQ(master->lastResetType, RT_FULL);
    EXPECT_FALSE(master->storedFix.isValid());
    EXPECT_EQ(master->lastGoodLocation.provider, c.lastAnswersProvider);
    EXPECT_EQ(master->lastReturnedLocation.provider, c.lastAnswersProvider);
  }
}

// The answer rule of every master. Times are seconds after the master was created; the motion is
// given at creation. A reset, when there is one, comes at its own time, before or after the fix.
struct RuleCase {
  const char *name;
  EstimatedLocationProviderType master;
  MotionType motion;
  double fedAt;
  // Sets the fix's timestamp, not the time of feeding. Fed at 1 with age 3, the fix is stamped 2 s
  // before creation, and asked at 2.5 it is 4.5 s old.
  double fixAge; // age of the fix when it is fed
  // Ignored when resetAt is negative; such rows carry RT_FULL only to fill the place.
  ResetType reset;
  double resetAt; // negative: no reset
  double askedAt;
  // When true, the two fields after it are not looked at, so those rows leave them out.
  bool answersFix;
  // Otherwise the (invalid) answer's provider and description.
  EstimatedLocationProviderType emptyProvider = None;
  // Provider and description together tell why an answer is empty. An outdated stored Mist fix
  // gives an empty location of Mist, while a Mist fix that was never stored, or was reset away,
  // gives one of None; an outdated GPS fix says "stale".
  const char *emptyDescription = "cleared";
};

// Being below zero, it fails the first reset check in AnswerRules, and the second as long as no
// row is fed at -1 or earlier.
constexpr double kNoReset = -1;

// Rows come in pairs around a limit where there is one. The CMX wait must exceed 8 s and is not
// counted from the fix: fed at 1 and asked at 8.5, the fix is only 7.5 s old yet is answered. A
// full or user reset starts the wait again: after a reset at 20, asking at 27 is 7 s and gives
// nothing, while 28.5 is 8.5 s and gives the fix. For WiFi and IndoorAtlas the limit itself
// already answers, at 1 s and 10 s.
const RuleCase kRuleCases[] = {
    // CMX: by motion, the fix answered however old it is.
    {"CMX standing 8 s exactly", CMX, MT_STATIONARY, 1, 0, RT_FULL, kNoReset, 8, false, CMX},
    {"CMX standing over 8 s", CMX, MT_STATIONARY, 1, 0, RT_FULL, kNoReset, 8.5, true},
    {"CMX locked stationary over 8 s", CMX, MT_LOCKED_STATIONARY, 1, 0, RT_FULL, kNoReset, 8.5, true},
    {"CMX fix fed after 5 s standing waits for 8 s", CMX, MT_STATIONARY, 5, 0, RT_FULL, kNoReset, 7.9, false,
     CMX},
    {"CMX fix an hour old, standing", CMX, MT_STATIONARY, 1, 3600, RT_FULL, kNoReset, 9, true},
    {"CMX walking, no lingering", CMX, MT_WALKING, 1, 0, RT_FULL, kNoReset, 1.5, false, CMX},
    {"CMX uninitialized motion", CMX, MT_UNINITIALIZED, 1, 0, RT_FULL, kNoReset, 20, false, CMX},
    {"CMX unknown motion", CMX, MT_UNKNOWN, 1, 0, RT_FULL, kNoReset, 20, false, None},
    {"CMX fix after a full reset, 7 s", CMX, MT_STATIONARY, 21, 0, RT_FULL, 20, 27, false, CMX},
    {"CMX fix after a full reset, 8.5 s", CMX, MT_STATIONARY, 21, 0, RT_FULL, 20, 28.5, true},
    {"CMX fix after a user reset, 7 s", CMX, MT_STATIONARY, 21, 0, RT_USER_REQUEST, 20, 27, false, CMX},
    {"CMX full reset clears the fix", CMX, MT_STATIONARY, 1, 0, RT_FULL, 2, 30, false, CMX},
    {"CMX floor-change reset keeps it", CMX, MT_STATIONARY, 1, 0, RT_FLOOR_CHANGE, 2, 9, true},
    // Mist: fresh fixes only, whatever the motion.
    {"Mist fresh", Mist, MT_WALKING, 1, 0, RT_FULL, kNoReset, 5, true},
    {"Mist 4 s old", Mist, MT_STATIONARY, 1, 2, RT_FULL, kNoReset, 3, true},
    {"Mist over 4 s old", Mist, MT_STATIONARY, 1, 2, RT_FULL, kNoReset, 3.5, false, Mist},
    {"Mist fed 5 s old is not stored", Mist, MT_STATIONARY, 1, 5, RT_FULL, kNoReset, 1, false, None},
    {"Mist full reset", Mist, MT_STATIONARY, 1, 0, RT_FULL, 2, 3, false, None},
    {"Mist back-from-background reset keeps it", Mist, MT_STATIONARY, 1, 0, RT_BACK_FROM_BACKGROUND, 2, 3,
     true},
    // GPS: fresh for 4 s standing, 2 s walking; kept across resets.
    {"GPS 3 s old standing", GPS, MT_STATIONARY, 1, 3, RT_FULL, kNoReset, 1, true},
    {"GPS 4.5 s old standing", GPS, MT_STATIONARY, 1, 3, RT_FULL, kNoReset, 2.5, false, GPS, "stale"},
    {"GPS 3 s old walking", GPS, MT_WALKING, 1, 3, RT_FULL, kNoReset, 1, false, GPS, "stale"},
    {"GPS 1.5 s old walking", GPS, MT_WALKING, 1, 1.5, RT_FULL, kNoReset, 1, true},
    {"GPS full reset keeps the fix", GPS, MT_STATIONARY, 1, 0, RT_FULL, 2, 3, true},
    {"GPS user reset keeps the fix", GPS, MT_STATIONARY, 1, 0, RT_USER_REQUEST, 2, 3, true},
    // WiFi: nothing during the first second, then the fix, however old.
    {"WiFi first second", WiFi, MT_STATIONARY, 0.5, 0, RT_FULL, kNoReset, 0.9, false, WiFi},
    {"WiFi after a second", WiFi, MT_STATIONARY, 0.5, 0, RT_FULL, kNoReset, 1, true},
    {"WiFi old fix, walking", WiFi, MT_WALKING, 1, 3600, RT_FULL, kNoReset, 60, true},
    {"WiFi full reset", WiFi, MT_STATIONARY, 1, 0, RT_FULL, 2, 3, false, None},
    // IndoorAtlas: nothing during the first 10 s, then the fix.
    {"IndoorAtlas first 10 s", IndoorAtlas, MT_STATIONARY, 1, 0, RT_FULL, kNoReset, 9.9, false, IndoorAtlas},
    {"IndoorAtlas after 10 s", IndoorAtlas, MT_WALKING, 1, 3600, RT_FULL, kNoReset, 10, true},
    {"IndoorAtlas full reset", IndoorAtlas, MT_STATIONARY, 1, 0, RT_FULL, 2, 20, false, IndoorAtlas},
    // Awarepoint, Senion and Accuware: no rule, the last fix until a full or user reset.
    {"Awarepoint old fix, walking", Awarepoint, MT_WALKING, 1, 3600, RT_FULL, kNoReset, 60, true},
    {"Awarepoint floor-change reset keeps it", Awarepoint, MT_STATIONARY, 1, 0, RT_FLOOR_CHANGE, 2, 3, true},
    {"Awarepoint user reset", Awarepoint, MT_STATIONARY, 1, 0, RT_USER_REQUEST, 2, 3, false, Awarepoint},
    {"Senion old fix, uninitialized", Zir, MT_UNINITIALIZED, 1, 3600, RT_FULL, kNoReset, 60, true},
    {"Senion full reset", Zir, MT_STATIONARY, 1, 0, RT_FULL, 2, 3, false, Zir},
    {"Accuware old fix, standing", Accuware, MT_STATIONARY, 1, 3600, RT_FULL, kNoReset, 60, true},
    {"Accuware full reset", Accuware, MT_WALKING, 1, 0, RT_FULL, 2, 3, false, Accuware},
};

TEST_F(StoredFixRawEstimateMasterTest, AnswerRules) {
  for (const RuleCase &c : kRuleCases) {
    SCOPED_TRACE(c.name);
    // The previous row left the clock later; without going back, this master would be created late
    // and each offset of the row would be wrong.
    clock.set(kCreated);
    const auto master = makeMaster(c.master, &settings);
    giveMotion(*master, c.motion);
    const graph::IndoorLocation fix = fixAt(40.75, kCreated + c.fedAt - c.fixAge);
    const auto resetNow = [&] {
      clock.set(kCreated + c.resetAt);
      master->reset(c.reset);
    };
    // A reset earlier than the fix runs first, so the clock only moves forward within a row. With
    // a reset at 20 and a fix at 21 the fix survives the reset.
    if (c.resetAt >= 0 && c.resetAt < c.fedAt) {
      resetNow();
    }
    clock.set(kCreated + c.fedAt);
    feed(*master, fix);
    // The other order: with a fix at 1 and a reset at 2 the reset meets a stored fix. Equal times
    // also come here, so the fix is fed first.
    if (c.resetAt >= c.fedAt) {
      resetNow();
    }
    clock.set(kCreated + c.askedAt);

    const EstimatedLocationData answer = master->getCookedEstimatedLocation();
    // Stops the whole test, remaining rows included, before getLocation is called on an answer of
    // another kind.
    ASSERT_TRUE(answer.isIndoorLocationData());
    const graph::IndoorLocation &location = answer.getLocation();
    // Checked for both outcomes, because an empty answer is remembered as the last returned one
    // too.
    EXPECT_EQ(master->lastReturnedLocation.description, location.description);
    if (c.answersFix) {
      EXPECT_TRUE(location.isValid());
      EXPECT_EQ(location.latitude, fix.latitude);
      EXPECT_EQ(location.longitude, fix.longitude);
      EXPECT_EQ(location.provider, c.master);
      EXPECT_EQ(master->lastGoodLocation.latitude, fix.latitude);
    } else {
      EXPECT_FALSE(location.isValid());
      EXPECT_EQ(location.provider, c.emptyProvider);
      EXPECT_EQ(location.description, c.emptyDescription);
      // Holds because each row asks only once, so no earlier valid answer can have been
      // remembered.
      EXPECT_FALSE(master->lastGoodLocation.isValid());
    }
  }
}

// The table has the opposite case, where a walking CMX master with untouched settings does not
// answer its fix. Master, motion and fix all start at kCreated here, so the test does not tell
// which of them the lingering is counted from.
TEST_F(StoredFixRawEstimateMasterTest, CMXLingersWhileWalkingWhenTheVenueAllowsIt) {
  settings.cmx.configCMX_maximumLingeringTime = 3;
  CMXRawEstimateMaster master(&settings);
  giveMotion(master, MT_WALKING);
  master.setCMXRawLocationInformation(fixAt(40.75, kCreated));
  clock.set(kCreated + 2.9);
  EXPECT_TRUE(master.getCookedEstimatedLocation().getLocation().isValid());
  // The limit is exclusive: with 3 s configured, 2.9 still answers and 3 does not.
  clock.set(kCreated + 3);
  EXPECT_FALSE(master.getCookedEstimatedLocation().getLocation().isValid());
  // The last good answer stays the fix; the last returned is the cleared one.
  EXPECT_EQ(master.lastGoodLocation.latitude, 40.75);
  EXPECT_EQ(master.lastReturnedLocation.description, "cleared");
}

TEST_F(StoredFixRawEstimateMasterTest, TheSamePlaceAgainRefreshesNothing) {
  for (const EstimatedLocationProviderType provider : kMasters) {
    if (provider == GPS) {
      continue; // stores every fix
    }
    SCOPED_TRACE(provider);
    clock.set(kCreated);
    const auto master = makeMaster(provider, &settings);
    feed(*master, fixAt(40.75, kCreated));
    // Same latitude, longitude and floor, but a newer timestamp and another confidence. Neither
    // may reach the stored fix.
    graph::IndoorLocation again = fixAt(40.75, kCreated + 3);
    again.confidenceFactor = 0.2f;
    clock.set(kCreated + 3);
    feed(*master, again);
    EXPECT_EQ(master->storedFix.timestamp, kCreated);
    // Only inequality is checked, since the WiFi master stores its configured confidence instead
    // of the fed one and no single value fits all masters.
    EXPECT_NE(master->storedFix.confidenceFactor, 0.2f);

    // Differs from the stored fix in the floor alone, which shows that the floor is part of the
    // place. The record is then replaced whole, so the timestamp moves on as well.
    graph::IndoorLocation otherFloor = again;
    otherFloor.floorId = 4;
    feed(*master, otherFloor);
    EXPECT_EQ(master->storedFix.floorId, 4);
    EXPECT_EQ(master->storedFix.timestamp, kCreated + 3);
    EXPECT_EQ(master->storedFix.provider, provider);
  }
}

TEST_F(StoredFixRawEstimateMasterTest, MistFixRefedInPlaceStillAgesOut) {
  MistRawEstimateMaster master(&settings);
  master.setMistRawLocationInformation(fixAt(40.75, kCreated));
  clock.set(kCreated + 3);
  master.setMistRawLocationInformation(fixAt(40.75, kCreated + 3));
  clock.set(kCreated + 4.5);
  const graph::IndoorLocation answer = master.getCookedEstimatedLocation().getLocation();
  EXPECT_FALSE(answer.isValid());
  EXPECT_EQ(answer.provider, Mist);
}

TEST_F(StoredFixRawEstimateMasterTest, GPSFixesAreGradedByAccuracy) {
  struct Case {
    const char *name;
    float accuracy;
    float configuredFactor;
    float factor;
    const char *description;
  };
  // An accuracy of exactly 80 is still accepted. A rejected fix is stored all the same, with the
  // factor 0.01: a configured 0.05 is replaced, not kept.
  const Case cases[] = {
      {"accurate", 10, 0.9f, 0.9f, "OK"},
      {"at the acceptance radius", 80, 0.9f, 0.9f, "OK"},
      {"beyond the acceptance radius", 100, 0.9f, 0.01f, "bad1"},
      {"configured factor too low", 10, 0.05f, 0.01f, "bad2"},
      {"both: the accuracy speaks first", 100, 0.05f, 0.01f, "bad1"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // Set before the master is built and fed, and a new master is made for each row, so no row
    // sees a fix graded with another row's factor.
    settings.gps.confidenceFactor = c.configuredFactor;
    GPSRawEstimateMaster master(&settings);
    feed(master, fixAt(40.75, kCreated), c.accuracy);
    const graph::IndoorLocation &stored = master.storedFix;
    EXPECT_EQ(stored.provider, GPS);
    // The fix was fed with floor 3; the GPS master drops it.
    EXPECT_EQ(stored.floorId, -1);
    // The radius checked below follows from this factor: 0.9 gives 2.8 and 0.01 gives 1.02, so a
    // badly graded fix has the smaller radius.
    EXPECT_FLOAT_EQ(stored.confidenceFactor, c.factor);
    // The radius follows the factor, not the reported accuracy.
    EXPECT_FLOAT_EQ(stored.confidenceRadius, c.factor * 2 + 1);
    EXPECT_EQ(stored.description, c.description);
  }
}

// The GPS master does not skip a repeated place as the others do. If it did, the timestamp would
// stay at kCreated and a device standing still would have a stale fix after 4 s, however many new
// ones arrived.
TEST_F(StoredFixRawEstimateMasterTest, GPSStoresTheSamePlaceAgain) {
  GPSRawEstimateMaster master(&settings);
  feed(master, fixAt(40.75, kCreated));
  clock.set(kCreated + 3);
  feed(master, fixAt(40.75, kCreated + 3));
  EXPECT_EQ(master.storedFix.timestamp, kCreated + 3);
}

TEST_F(StoredFixRawEstimateMasterTest, WiFiFixesTakeTheWiFiConfidence) {
  settings.wifi.confidenceFactor = 0.35f;
  WiFiRawEstimateMaster master(&settings);
  feed(master, fixAt(40.75, kCreated));
  EXPECT_FLOAT_EQ(master.storedFix.confidenceFactor, 0.35f);
  EXPECT_EQ(master.storedFix.provider, WiFi);
}

// GPS and WiFi are left out because they write their own confidence over the fed one.
TEST_F(StoredFixRawEstimateMasterTest, OtherFixesKeepTheConfidenceTheyArriveWith) {
  for (const EstimatedLocationProviderType provider : {CMX, Mist, Awarepoint, Zir, IndoorAtlas, Accuware}) {
    SCOPED_TRACE(provider);
    const auto master = makeMaster(provider, &settings);
    graph::IndoorLocation fix = fixAt(40.75, kCreated);
    fix.confidenceFactor = 0.42f;
    fix.description = "as fed";
    feed(*master, fix);
    EXPECT_FLOAT_EQ(master->storedFix.confidenceFactor, 0.42f);
    EXPECT_EQ(master->storedFix.floorId, 3);
    EXPECT_EQ(master->storedFix.description, "as fed");
  }
}

// Null records, records of another kind and other feeds leave the stored fix alone.
TEST_F(StoredFixRawEstimateMasterTest, NullAndForeignPayloadsAreIgnored) {
  for (const EstimatedLocationProviderType provider : kMasters) {
    SCOPED_TRACE(provider);
    const auto master = makeMaster(provider, &settings);
    feed(*master, fixAt(40.75, kCreated));
    const double stored = master->storedFix.latitude;
    // Without a stored fix to begin with, the comparison at the end would prove nothing.
    ASSERT_EQ(stored, 40.75);

    // Another place with a fresh timestamp, so neither the same-place check nor Mist's age limit
    // would hide a record that was wrongly accepted.
    graph::IndoorLocation elsewhere = fixAt(41.0, kCreated);
    GPSSensorData gps;
    gps.location = elsewhere;
    WiFiSensorData wifi;
    wifi.location = elsewhere;
    // An empty payload, then a null pointer of each listed record type, since a payload can name a
    // type and still hold nothing.
    const std::vector<FeedPayload> payloads = {
        FeedPayload{},
        static_cast<graph::IndoorLocation *>(nullptr),
        static_cast<GPSSensorData *>(nullptr),
        static_cast<WiFiSensorData *>(nullptr),
        static_cast<beacons::BeaconReadingPtrList *>(nullptr),
    };
    for (const FeedPayload &payload : payloads) {
      // The null pointer of the type the master expects is the telling one here: it passes the
      // feed check and must be stopped by the payload test.
      master->feedData(ownFeed(provider), payload);
      // Some of the masters also want beacon chirps, but only their own feed may change the stored
      // fix.
      master->feedData(FeedWithBeaconChirps, payload);
    }
    // A well-formed record of another kind on the master's feed, and each other master's feed.
    if (provider == GPS || provider == WiFi) {
      master->feedData(ownFeed(provider), &elsewhere);
    } else {
      master->feedData(ownFeed(provider), &gps);
    }
    // For a master that takes bare locations, `elsewhere` is a well-formed record, so only the
    // feed type check in feedData keeps it out.
    for (const EstimatedLocationProviderType other : kMasters) {
      if (other != provider) {
        master->feedData(ownFeed(other), &elsewhere);
        master->feedData(ownFeed(other), &gps);
        master->feedData(ownFeed(other), &wifi);
      }
    }
    EXPECT_EQ(master->storedFix.latitude, stored);
    // Ignored records still go through the base class's feedData, and no query has changed the
    // status since.
    EXPECT_EQ(master->status, STA_feedData);
  }
}

} // namespace
} // namespace algorithm

/*
 * Drives the arbiter with a virtual clock and mostly with probe masters whose answers the cases
 * script, then checks the returned location together with the arbiter's public state and the
 * shared settings. The usual path is a motion, a scripted answer, a clock step and a query; an
 * engine tick adds the heartbeat, which switches between cached and fresh answers. Cases on
 * construction and on the fatal latch build their own arbiter or a whole Algorithm, because there
 * the provider mask or the listener matters. Floors, the last blue dot and the last beacon time
 * live in the settings, so they carry over between the steps of a case until something clears
 * them.
 */
#include "wren/rawestimates/EstimatedLocationMaster.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "wren/accelerometer/AccelerometerData.h"
#include "wren/beacons/BeaconReadingPtrList.h"
#include "wren/engine/Algorithm.h"
#include "wren/graph/Graph.h"
#include "wren/gyroscope/GyroNotification.h"
#include "wren/helpers/Clock.h"
#include "wren/helpers/DiagnosticSink.h"
#include "wren/rawestimates/GPSRawEstimateMaster.h"
#include "wren/rawestimates/GPSSensorData.h"
#include "wren/settings/Settings.h"
#include "wrentest/ArbiterProbes.h"

namespace algorithm {
namespace {

using namespace settings;
using graph::IndoorLocation;
using wrentest::addProbe;
using wrentest::probeFix;
using wrentest::ProbeMaster;

// Far from zero, so that a time given by the clock cannot be confused with the 0.0 to which
// lastSensorBleTime is cleared.
constexpr double kStart = 1.0e6;

// An arbiter built without providers (nobody hears its configuration errors), into which each case
// registers the probes it needs.
class ArbiterTest : public ::testing::Test {
protected:
  ArbiterTest() : elm(None, &settings) {}

  // Passes a cleared record that carries only the motion type; the arbiter hands it on, so the
  // probes see the same motion.
  void motion(MotionType type) {
    accelerometer::AccelerometerData data;
    data.clear(type);
    elm.setAccelData(data);
  }
  // A query tick, whatever the rhythm says.
  IndoorLocation query() {
    // The arbiter answers from its cache while tick is true, so forcing it to false makes this
    // call reach the providers.
    elm.tick = false;
    return elm.getCookedEstimatedLocation().location;
  }
  // One engine tick: the answer, then the heartbeat.
  IndoorLocation tickOnce() {
    // The answer has to come before the heartbeat, which flips tick: after a reset the first call
    // is fresh, the second cached and the third fresh again.
    const IndoorLocation answer = elm.getCookedEstimatedLocation().location;
    elm.heartbeat(gyroscope::GyroNotification());
    return answer;
  }

  // Members are built in this order and destroyed in reverse: the capture and the clock must be in
  // place before the arbiter is constructed, and settings must outlive elm, which keeps a pointer
  // to it.
  helpers::DiagnosticCapture diagnostics;
  helpers::VirtualClock clock{kStart};
  Settings settings;
  EstimatedLocationMaster elm;
};

TEST(EstimatedLocationMasterConstruction, CreatesMastersInFixedOrderAndPublishesTheirUnions) {
  helpers::DiagnosticCapture diagnostics;
  helpers::VirtualClock clock(kStart);
  Settings settings;
  // An old beacon time that construction has to wipe, as checked at the end of the case.
  settings.lastSensorBleTime = 5.0;
  const int mask = Audit | GPS | Beryl | Ruvo | CMX;
  EstimatedLocationMaster elm(mask, &settings);

  std::vector<int> types;
  int regions = 0;
  int wanted = 0;
  int responses = 0;
  for (const beacons::LocationProviderInfo &info : elm.providers) {
    types.push_back(info.type);
    ASSERT_NE(info.master, nullptr);
    // A registration holds its own copy of the master's bits; the two have to agree, since the
    // unions below are formed from the copies.
    EXPECT_EQ(info.operatingRegions, info.master->operatingRegions);
    EXPECT_EQ(info.wantedFeeds, info.master->wantedFeeds);
    EXPECT_EQ(info.responses, info.master->responses);
    regions |= info.operatingRegions;
    wanted |= info.wantedFeeds;
    responses |= info.responses;
  }
  // A bit mask has no order of its own, so this list pins the arbiter's order of creation.
  EXPECT_EQ(types, (std::vector<int>{Ruvo, CMX, Beryl, GPS, Audit}));
  // Audit is created last, so back() is its registration; auditMaster must point at that same
  // object and not at a second master.
  EXPECT_EQ(elm.auditMaster, elm.providers.back().master.get());
  EXPECT_EQ(elm.getMaster(Audit), elm.auditMaster);
  // Mist is not in the mask, so no registration carries its bit and the lookup gives null.
  EXPECT_EQ(elm.getMaster(Mist), nullptr);
  EXPECT_EQ(elm.getMaster(Beryl)->provider, Beryl);
  EXPECT_EQ(settings.providerOperatingRegions, regions);
  EXPECT_EQ(settings.providerWantList, wanted);
  EXPECT_EQ(settings.providerResponseList, responses);
  // The arbiter wants every feed one of its masters wants.
  EXPECT_EQ(elm.wantedFeeds, FeedWithEnvironment | wanted);
  EXPECT_EQ(elm.operatingRegions, regions);
  EXPECT_EQ(elm.responses, responses);
  EXPECT_EQ(settings.lastSensorBleTime, 0.0);
  // A new arbiter stands as after a full reset: the first answer will be a fresh query, and the
  // motion is locked stationary until a record says otherwise.
  EXPECT_FALSE(elm.tick);
  EXPECT_EQ(elm.accelData.motion, MT_LOCKED_STATIONARY);
}

// A GPS fix is outdoors: its position is used, never a floor, and the settings' text says so.
TEST(EstimatedLocationMasterConstruction, GpsAnswersAPositionAndNoFloor) {
  helpers::DiagnosticCapture diagnostics;
  helpers::VirtualClock clock(kStart);
  Settings settings;
  EstimatedLocationMaster elm(GPS, &settings);
  ASSERT_EQ(elm.providers.size(), 1U);
  EXPECT_EQ(elm.providers[0].responses, RespondWithLatLon);
  EXPECT_NE(settings.toStringInitSettings().find("\n    providerResponseList=[RespondWithLatLon]\n"),
            std::string::npos);

  GPSSensorData record;
  record.location = probeFix(GPS, 0, 0.9f, -1);
  record.location.timestamp = kStart;
  // An accuracy above the acceptance radius would store the fix with confidence 0.01 instead of
  // the configured one.
  record.horizontalAccuracy = 5;
  elm.feedData(FeedWithGPS, &record);
  // Whatever floor a GPS answer carries, the arbiter keeps none of it.
  auto &gps = static_cast<GPSRawEstimateMaster &>(*elm.getMaster(GPS));
  // The master sets the floor to -1 itself when it takes a fix, so the floor is planted
  // afterwards; only then does the case show that the arbiter drops it.
  gps.storedFix.floorId = 3;
  const IndoorLocation answer = elm.getProviderPosition();
  // The query leaves the provider's answer here after the fields it cannot answer were forgotten:
  // RespondWithLatLon covers no floor, so the planted 3 becomes -1.
  const IndoorLocation &estimate = elm.providers[0].lastEstimate;
  EXPECT_TRUE(estimate.isValid());
  EXPECT_EQ(estimate.floorId, -1);
  EXPECT_EQ(estimate.latitude, record.location.latitude);
  EXPECT_EQ(estimate.longitude, record.location.longitude);
  EXPECT_EQ(answer.floorId, -1);
  EXPECT_EQ(answer.latitude, record.location.latitude);
}

TEST(EstimatedLocationMasterConstruction, BeaconListOnlyWithABerylMaster) {
  helpers::DiagnosticCapture diagnostics;
  Settings settings;
  EstimatedLocationMaster withoutBeryl(GPS | Audit, &settings);
  EXPECT_EQ(withoutBeryl.getBeaconList(), nullptr);
  // A master under the Beryl bit that is not the fingerprint master has no beacon list either.
  addProbe(withoutBeryl, Beryl, RegionIndoorBle);
  EXPECT_EQ(withoutBeryl.getBeaconList(), nullptr);
}

// The configuration errors reach the listener of the Algorithm that builds the arbiter, once.
TEST(EstimatedLocationMasterConstruction, ReportsConfigurationErrorsOnceThroughTheAlgorithm) {
  struct Case {
    int mask;
    std::vector<std::pair<ErrorSeverityType, ErrorCodeType>> expected;
  };
  // None brings neither a region, a position nor an audit, so all three codes appear, in this
  // order. GPS lacks only the audit, Audit lacks region and position, and Beryl with Audit lacks
  // nothing.
  const Case cases[] = {
      {None,
       {{EST_ERROR, EC_NO_OPERATING_REGIONS},
        {EST_WARNING, EC_NO_LATLON},
        {EST_WARNING, EC_NO_ESTIMATE_BY_AUDIT}}},
      {GPS, {{EST_WARNING, EC_NO_ESTIMATE_BY_AUDIT}}},
      {Audit, {{EST_ERROR, EC_NO_OPERATING_REGIONS}, {EST_WARNING, EC_NO_LATLON}}},
      {Beryl | Audit, {}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.mask);
    helpers::DiagnosticCapture diagnostics;
    Settings settings;
    settings.elm.locationProviders = static_cast<EstimatedLocationProviderType>(c.mask);
    graph::Graph graph(&settings);
    wrentest::ArbiterListener listener;
    // The arbiter is built inside this constructor, so the listener must exist before it, and the
    // configuration errors are already collected when it returns.
    Algorithm algorithm(&graph, &listener, &settings);
    std::vector<std::pair<ErrorSeverityType, ErrorCodeType>> reported;
    for (const AlgorithmError &error : listener.errors) {
      reported.emplace_back(error.severityLevel, error.errorCode);
    }
    EXPECT_EQ(reported, c.expected);
    const std::size_t before = listener.errors.size();
    // A full reset must not report the configuration again, and even an EST_ERROR among these
    // errors leaves the engine enabled.
    algorithm.reset(RT_FULL);
    EXPECT_EQ(listener.errors.size(), before);
    EXPECT_FALSE(algorithm.isDisabled());
  }
}

// ---- Tick caching

TEST_F(ArbiterTest, CachedTickAnswersByTheAgeOfTheLastAnswers) {
  struct Case {
    double age;
    const char *description;
    bool valid;
  };
  // One case for each kind of cached answer: at 1 s and 3 s the last answer is repeated under
  // different descriptions, at 5 s it is too old and an invalid location with the blue dot's
  // provider and floor takes its place.
  const Case cases[] = {{1.0, "tick2", true}, {3.0, "tick4", true}, {5.0, "tick0", false}};
  ProbeMaster &beryl = addProbe(elm, Beryl, RegionIndoorBle);
  // Provider Algo differs from the probe's Beryl, so the 5 s case can tell the fallback from a
  // repeated answer.
  settings.lastBlueDot = IndoorLocation(7, Algo);
  for (const Case &c : cases) {
    SCOPED_TRACE(c.description);
    // A round runs three ticks and so ends with tick true; without the reset the next round would
    // begin on a cached answer.
    elm.reset(RT_FULL);
    clock.advance(10);
    beryl.answerLocation(probeFix(Beryl, 0, 0.8f));
    const IndoorLocation fresh = tickOnce();
    ASSERT_TRUE(fresh.isValid());
    ASSERT_TRUE(elm.tick);
    clock.advance(c.age);
    const int queries = beryl.queries;
    const IndoorLocation cached = tickOnce();
    EXPECT_EQ(beryl.queries, queries); // the cache does not ask the providers
    EXPECT_EQ(cached.description, c.description);
    EXPECT_EQ(cached.isValid(), c.valid);
    if (c.valid) {
      EXPECT_EQ(cached.latitude, fresh.latitude);
      // The repeated answer keeps the time of the fresh one, so caching does not make it look
      // younger than it is.
      EXPECT_EQ(cached.timestamp, fresh.timestamp);
    } else {
      EXPECT_EQ(cached.provider, Algo);
      EXPECT_EQ(cached.floorId, 7);
    }
    EXPECT_EQ(elm.lastReturnedLocation.description, c.description);
    // Every second tick queries again.
    tickOnce();
    EXPECT_EQ(beryl.queries, queries + 1);
  }
}

TEST_F(ArbiterTest, FullResetMakesTheNextAnswerAFreshQuery) {
  ProbeMaster &beryl = addProbe(elm, Beryl, RegionIndoorBle);
  beryl.answerLocation(probeFix(Beryl, 0, 0.8f));
  tickOnce();
  ASSERT_TRUE(elm.tick);
  // Tick is true at this point, so without the reset the second tickOnce would answer from the
  // cache and the probe would stay at one query.
  elm.reset(RT_FULL);
  EXPECT_FALSE(elm.tick);
  tickOnce();
  EXPECT_EQ(beryl.queries, 2);
}

// ---- Warm-up of the smoothing queue

TEST_F(ArbiterTest, GpsAnswersAreNotQueuedUntilEightHavePassed) {
  ProbeMaster &gps = addProbe(elm, GPS, RegionOutdoor);
  gps.answerLocation(probeFix(GPS, 0, 0.5f));
  motion(MT_WALKING);
  // Eight GPS answers bring warmUp to 4.0, that is 0.5 each, and the ninth is the first to be
  // queued. Until then the queue is empty and the arbiter answers an invalid location, although
  // the probe has a fix to give.
  for (int i = 1; i <= 8; ++i) {
    clock.advance(0.1);
    const IndoorLocation answer = query();
    EXPECT_FALSE(answer.isValid()) << i;
    EXPECT_EQ(answer.description, "noELM");
    EXPECT_EQ(elm.smoothingQueue.size(), 0U);
  }
  EXPECT_EQ(elm.warmUp, 4.0);
  clock.advance(0.1);
  EXPECT_TRUE(query().isValid());
  EXPECT_EQ(elm.smoothingQueue.size(), 1U);
}

TEST_F(ArbiterTest, FirstBerylAnswerIsQueuedAtOnceAndEndsTheWarmUp) {
  ProbeMaster &beryl = addProbe(elm, Beryl, RegionIndoorBle);
  beryl.answerLocation(probeFix(Beryl, 0, 0.8f));
  motion(MT_WALKING);
  const IndoorLocation answer = query();
  EXPECT_TRUE(answer.isValid());
  EXPECT_EQ(elm.smoothingQueue.size(), 1U);
  // One Beryl answer takes warmUp straight to 4.0, the value that eight GPS answers reach, so a
  // GPS answer that follows is queued as well.
  EXPECT_EQ(elm.warmUp, 4.0);
  EXPECT_TRUE(elm.shouldAddInQueue(probeFix(GPS, 0, 0.5f)));
}

// ---- Conflict rule

TEST_F(ArbiterTest, AnswerThatBarelyMovedWhileWalkingLosesTenPercent) {
  struct Case {
    MotionType motion;
    float factor;
  };
  // The second fix lies 0.05 m from the first. While walking that costs a tenth, 0.8 * 0.9 = 0.72;
  // while standing the rule does not apply and 0.8 stays.
  for (const Case c : {Case{MT_WALKING, 0.72f}, Case{MT_STATIONARY, 0.8f}}) {
    SCOPED_TRACE(c.motion);
    // The arbiter outlives the round, so the last good answer and the queue are dropped to leave
    // the first query with nothing to be compared or averaged with.
    elm.reset(RT_FULL);
    elm.smoothingQueue.clear();
    ProbeMaster &beryl = addProbe(elm, Beryl, RegionIndoorBle);
    motion(c.motion);
    clock.advance(10);
    beryl.answerLocation(probeFix(Beryl, 0, 0.8f));
    ASSERT_FLOAT_EQ(query().confidenceFactor, 0.8f);
    clock.advance(1.0);
    beryl.answerLocation(probeFix(Beryl, 0.05, 0.8f));
    EXPECT_FLOAT_EQ(query().confidenceFactor, c.factor);
    // The registration owns its master, so this destroys the probe and ends the use of the
    // reference; the next round registers a new one.
    elm.providers.pop_back();
  }
}

// ---- Stationary behaviours

TEST_F(ArbiterTest, AverageAllAnswersTheCentreOfTheLastFifteenSeconds) {
  settings.elm.stationaryBehavior = SBT_AVG_ALL;
  ProbeMaster &beryl = addProbe(elm, Beryl, RegionIndoorBle);
  motion(MT_STATIONARY);
  IndoorLocation answer;
  // The query comes before the clock step, so the last one happens at second 20 and not at 21.
  for (int second = 0; second <= 20; ++second) {
    beryl.answerLocation(probeFix(Beryl, second, 0.8f));
    answer = query();
    clock.advance(1.0);
  }
  // The answers of seconds 5 to 20 are at most 15 s old.
  EXPECT_EQ(elm.smoothingQueue.size(), 16U);
  // The fix moves 1 m per second, so the queued answers lie at 5 to 20 m and their centre at (5 +
  // 20) / 2 = 12.5 m.
  EXPECT_NEAR(answer.latitude, probeFix(Beryl, 12.5, 0.8f).latitude, 1e-9);
  EXPECT_EQ(answer.floorId, settings.elmLastFloorId);
  EXPECT_EQ(answer.provider, Beryl);
  EXPECT_EQ(answer.description, "Bq/UNK");
}

// Walk so that locking is enabled, then stand still at `stop`.
class LockTest : public ArbiterTest {
protected:
  void walkThenStop(StationaryBehaviorType behaviour, double stop) {
    settings.elm.stationaryBehavior = behaviour;
    beryl.answerLocation(probeFix(Beryl, stop, 0.8f));
    // The answer given while walking is what sets lockEnabled; standing still without it gives no
    // lock that counts.
    motion(MT_WALKING);
    query();
    // A failed ASSERT leaves only this helper; the calling case goes on.
    ASSERT_TRUE(elm.lockEnabled);
    clock.advance(2.0); // the walking answers age out of the queue
    motion(MT_STATIONARY);
    query(); // locks the last answer
    ASSERT_TRUE(elm.haveLockLocation());
  }

  // The base class has built elm by now, so the probe can be registered here. The reference stays
  // valid when more probes are added, because the list holds its masters by pointer.
  ProbeMaster &beryl = addProbe(elm, Beryl, RegionIndoorBle);
};

TEST_F(ArbiterTest, NoLockBeforeTheFirstWalkingAnswer) {
  settings.elm.stationaryBehavior = SBT_LOCK_IN_PLACE;
  ProbeMaster &beryl = addProbe(elm, Beryl, RegionIndoorBle);
  beryl.answerLocation(probeFix(Beryl, 0, 0.8f));
  query();
  query();
  // haveLockLocation and noLockLocation are not opposites: with a location stored but no walking
  // answer so far, both are false.
  EXPECT_TRUE(elm.lockedLocation.isValid());
  EXPECT_FALSE(elm.haveLockLocation());
  EXPECT_FALSE(elm.noLockLocation());
}

TEST_F(LockTest, LockInPlaceHoldsThePositionUntilWalking) {
  walkThenStop(SBT_LOCK_IN_PLACE, 0);
  const IndoorLocation lock = elm.lockedLocation;
  clock.advance(1.0);
  beryl.answerLocation(probeFix(Beryl, 20, 0.8f));
  const IndoorLocation held = query();
  // Only the position comes from the lock; provider and time are set anew, so a held answer does
  // not age while the device stands still.
  EXPECT_EQ(held.latitude, lock.latitude);
  EXPECT_EQ(held.provider, ELM);
  EXPECT_EQ(held.timestamp, clock.now());
  // The held answer is not a lock of its own: the lock stays the provider's position.
  EXPECT_EQ(elm.lockedLocation.provider, lock.provider);

  // The lock holds only answers of the locked provider.
  ProbeMaster &cmx = addProbe(elm, CMX, RegionIndoorBle);
  cmx.answerLocation(probeFix(CMX, 30, 0.9f));
  // No query runs before the extraction, so the estimate that CMX would have left in its
  // registration is planted by hand.
  elm.providers.back().lastEstimate = probeFix(CMX, 30, 0.9f);
  EXPECT_EQ(elm.extractPositionFromEstimates().description, "nobody");

  motion(MT_WALKING); // a motion change away from standing releases the lock
  EXPECT_FALSE(elm.haveLockLocation());
  EXPECT_TRUE(elm.noLockLocation());
  // 1e-5 degrees of latitude is about 1.1 m, so the answer must have clearly left the lock for the
  // new fixes.
  EXPECT_GT(query().latitude, lock.latitude + 1e-5);
}

TEST_F(LockTest, AnyMotionChangeButToStationaryReleasesTheLock) {
  for (const MotionType other : {MT_UNKNOWN, MT_LOCKED_STATIONARY, MT_WALKING}) {
    SCOPED_TRACE(other);
    walkThenStop(SBT_LOCK_IN_PLACE, 0);
    // Repeating the same motion keeps the lock, so further records that arrive while standing do
    // not release it. MT_LOCKED_STATIONARY does release it, although it too is a stationary type.
    motion(MT_STATIONARY);
    EXPECT_TRUE(elm.haveLockLocation());
    motion(other);
    EXPECT_FALSE(elm.haveLockLocation());
  }
}

TEST_F(LockTest, AverageWithinNOfStopQueuesOnlyAnswersNearTheStop) {
  walkThenStop(SBT_AVG_WITHIN_N_OF_STOP, 0);
  const std::size_t queued = elm.smoothingQueue.size();
  clock.advance(0.5);
  beryl.answerLocation(probeFix(Beryl, 1.0, 0.8f)); // within the 3 m radius
  const IndoorLocation near = query();
  EXPECT_EQ(elm.smoothingQueue.size(), queued + 1);
  clock.advance(0.5);
  beryl.answerLocation(probeFix(Beryl, 10.0, 0.8f)); // outside it
  const IndoorLocation far = query();
  // The fix is 10 m from the lock at 0 m and so stays out of the queue, yet the query still
  // answers, with the centre of what is queued.
  EXPECT_EQ(elm.smoothingQueue.size(), queued + 1);
  EXPECT_NEAR(far.latitude, near.latitude, 1e-12); // the far answer does not move the centre
  EXPECT_TRUE(elm.haveLockLocation());
}

TEST_F(LockTest, AverageWithinNOfStopAnswersTheLockWhenNothingIsLeft) {
  walkThenStop(SBT_AVG_WITHIN_N_OF_STOP, 0);
  const IndoorLocation lock = elm.lockedLocation;
  // Without a known floor an empty answer is not a floor-only one.
  settings.elmLastKnownFloorId = -1;
  settings.elmLastFloorId = -1;
  clock.advance(20.0); // every queued answer ages out
  elm.heartbeat(gyroscope::GyroNotification());
  // An answer without a position adds nothing to the queue, so the lock is all that is left to
  // answer from.
  beryl.answerLocation(IndoorLocation(Beryl));
  const IndoorLocation held = query();
  EXPECT_TRUE(held.isValid());
  EXPECT_EQ(held.latitude, lock.latitude);
  EXPECT_EQ(held.provider, ELM);
}

// ---- Resets

TEST_F(ArbiterTest, ResetsClearWhatTheirTypeSays) {
  struct Case {
    ResetType type;
    bool clearsHistory;
    bool clearsQueueAndFloors;
    const char *message;
  };
  // RT_FULL clears all the state checked here, RT_FLOOR_CHANGE keeps history, queue and floors,
  // and the other three clear only the history of these. All five drop the last answers and the
  // lock.
  const Case cases[] = {
      {RT_FULL, true, true, "RT_FULL clearing lastGoodLocation to "},
      {RT_FLOOR_CHANGE, false, false, "RT_FLOOR_CHANGE clearing lastGoodLocation to "},
      {RT_USER_REQUEST, true, false, "RT_USER_REQUEST, etc clearing lastGoodLocation to "},
      {RT_COMPASS_CALIBRATE, true, false, "RT_USER_REQUEST, etc clearing lastGoodLocation to "},
      {RT_BACK_FROM_BACKGROUND, true, false, "RT_USER_REQUEST, etc clearing lastGoodLocation to "},
  };
  settings.elm.stationaryBehavior = SBT_LOCK_IN_PLACE;
  ProbeMaster &beryl = addProbe(elm, Beryl, RegionIndoorBle);
  ProbeMaster &cmx = addProbe(elm, CMX, RegionIndoorBle);
  for (const Case &c : cases) {
    SCOPED_TRACE(c.type);
    // The types after RT_FULL leave some state behind, so a full reset puts each round on the same
    // footing.
    elm.reset(RT_FULL);
    beryl.answerLocation(probeFix(Beryl, 0, 0.8f));
    motion(MT_WALKING);
    query();
    motion(MT_STATIONARY);
    query();
    // The heartbeat takes the blue dot for the history from the settings, so the dot must be set
    // first.
    settings.lastBlueDot = probeFix(Algo, 0, 0.9f);
    elm.heartbeat(gyroscope::GyroNotification());
    settings.lastSensorBleTime = 9.0;
    // State that was already empty would pass the checks after the reset without having been
    // cleared, so all of it must be filled first.
    ASSERT_TRUE(elm.lastGoodLocation.isValid());
    ASSERT_TRUE(elm.haveLockLocation());
    ASSERT_FALSE(elm.smoothingQueue.empty());
    ASSERT_FALSE(elm.blueDotHistory.empty());
    ASSERT_EQ(settings.elmLastKnownFloorId, 3);
    // The probes have also recorded the RT_FULL that opened the round; it must go, since exactly
    // one reset is expected below.
    beryl.resets.clear();
    cmx.resets.clear();
    diagnostics.clear();

    elm.reset(c.type);
    EXPECT_FALSE(elm.lastGoodLocation.isValid());
    EXPECT_EQ(elm.lastGoodLocation.provider, ELM);
    EXPECT_FALSE(elm.lastReturnedLocation.isValid());
    EXPECT_FALSE(elm.haveLockLocation());
    EXPECT_EQ(elm.blueDotHistory.empty(), c.clearsHistory);
    EXPECT_EQ(elm.smoothingQueue.empty(), c.clearsQueueAndFloors);
    EXPECT_EQ(settings.elmLastKnownFloorId == -1, c.clearsQueueAndFloors);
    EXPECT_EQ(settings.elmLastFloorId == -1, c.clearsQueueAndFloors);
    // Only the full reset wipes the beacon time and returns to the initial motion; after the
    // others the MT_STATIONARY set above still holds.
    EXPECT_EQ(settings.lastSensorBleTime == 0.0, c.type == RT_FULL);
    EXPECT_EQ(elm.accelData.motion, c.type == RT_FULL ? MT_LOCKED_STATIONARY : MT_STATIONARY);
    EXPECT_EQ(elm.lastResetType, c.type);
    // A search by rfind from position 0 can match only there, so this asks whether the diagnostic
    // text begins with the message.
    EXPECT_EQ(diagnostics.text().rfind(c.message, 0), 0U) << diagnostics.text();
    EXPECT_EQ(beryl.resets, std::vector<ResetType>{c.type});
    EXPECT_EQ(cmx.resets, std::vector<ResetType>{c.type});
  }
}

// ---- Feeds, motion and heartbeats reach the providers

TEST_F(ArbiterTest, FeedsReachTheProvidersThatWantThem) {
  ProbeMaster &chirps = addProbe(elm, Beryl, RegionIndoorBle);
  // This probe wants GPS records alone, so its empty feed list below shows that the arbiter
  // filters by the wanted feeds.
  ProbeMaster &gps = addProbe(elm, GPS, RegionOutdoor, RespondWithLatLon, FeedWithGPS);
  beacons::BeaconReadingPtrList batch;
  elm.feedData(FeedWithBeaconChirps, &batch);
  // The batch was given no readings: its arrival is enough to stamp the beacon time.
  EXPECT_EQ(settings.lastSensorBleTime, kStart);
  EXPECT_EQ(chirps.feeds, std::vector<DataFeedType>{FeedWithBeaconChirps});
  EXPECT_TRUE(gps.feeds.empty());

  // A null batch is not a sign of beacons.
  settings.lastSensorBleTime = 0.0;
  // The cast picks the batch alternative of the variant; a bare nullptr would not say which kind
  // of record is meant.
  elm.feedData(FeedWithBeaconChirps, static_cast<beacons::BeaconReadingPtrList *>(nullptr));
  EXPECT_EQ(settings.lastSensorBleTime, 0.0);

  Environment outdoors(EMT_AUTOMATIC, ENT_OUTDOOR, MET_UNKNOWN);
  // The arbiter wants this feed for itself, whatever its masters want, and keeps the value in its
  // own member.
  elm.feedData(FeedWithEnvironment, &outdoors);
  EXPECT_EQ(elm.environment.navigationType, ENT_OUTDOOR);

  // A registration without a master is skipped everywhere.
  elm.providers.emplace_back();
  elm.feedData(FeedWithBeaconChirps, &batch);
  motion(MT_WALKING);
  elm.heartbeat(gyroscope::GyroNotification());
  elm.reset(RT_USER_REQUEST);
  query();
  // Motion and resets go to a master whatever feeds it wants; this probe asked for GPS records
  // only.
  EXPECT_EQ(gps.accelData.motion, MT_WALKING);
  EXPECT_EQ(gps.status, STA_reset);
}

TEST_F(ArbiterTest, HeartbeatTogglesTheTickAndKeepsTheBlueDotHistory) {
  settings.lastBlueDot = probeFix(Algo, 0, 0.9f);
  for (int i = 0; i < 10; ++i) {
    elm.heartbeat(gyroscope::GyroNotification());
    // Tick starts false, so the first heartbeat and every second one after it turn it true.
    EXPECT_EQ(elm.tick, i % 2 == 0);
    clock.advance(0.5);
    // Gives the dot the new time before the next heartbeat stores it, so that the entries of the
    // history differ in age.
    settings.lastBlueDot.rebirth();
  }
  // Three seconds of blue dots: those of 1.5 s to 4.5 s.
  EXPECT_EQ(elm.blueDotHistory.size(), 7U);
}

// ---- Helpers that no engine step calls

TEST_F(ArbiterTest, SmoothingAndAgeingOfAnAnswer) {
  elm.lastGoodLocation = probeFix(Beryl, 0, 0.8f);
  IndoorLocation walked = probeFix(Beryl, 10, 0.8f);
  motion(MT_WALKING);
  elm.smoothRetLocation(walked);
  // While walking the answer covers 0.85 of the 10 m from the last good one.
  EXPECT_NEAR(walked.distanceFrom2D(elm.lastGoodLocation), 8.5, 0.01);
  IndoorLocation stood = probeFix(Beryl, 10, 0.8f);
  motion(MT_STATIONARY);
  elm.smoothRetLocation(stood);
  // Otherwise the step is capped at 1.5 m, however far away the fix lies.
  EXPECT_NEAR(stood.distanceFrom2D(elm.lastGoodLocation), 1.5, 0.01);

  IndoorLocation old = probeFix(Beryl, 0, 0.8f);
  old.timestamp = clock.now() - 15.0;
  EstimatedLocationMaster::lowerConfidenceWithAge(old);
  // The loss grows evenly up to 30 s: 0.8 * (1 - 15 / 30) = 0.4.
  EXPECT_FLOAT_EQ(old.confidenceFactor, 0.4f);
  old.timestamp = clock.now() - 45.0;
  old.confidenceFactor = 0.8f;
  EstimatedLocationMaster::lowerConfidenceWithAge(old);
  // At 45 s the same formula would give a negative share; the confidence stops at 0.
  EXPECT_FLOAT_EQ(old.confidenceFactor, 0.0f);
}

// ---- A master answering the wrong kind latches the engine fatal

TEST(EstimatedLocationMasterFatal, WrongAnswerKindLatchesTheEngine) {
  for (const bool fromAudit : {false, true}) {
    SCOPED_TRACE(fromAudit ? "audit answers a location" : "provider answers audit data");
    helpers::DiagnosticCapture diagnostics;
    helpers::VirtualClock clock(kStart);
    Settings settings;
    settings.elm.locationProviders = static_cast<EstimatedLocationProviderType>(Beryl | Audit);
    graph::Graph graph(&settings);
    wrentest::ArbiterListener listener;
    Algorithm algorithm(&graph, &listener, &settings);
    EstimatedLocationMaster &elm = *algorithm.getEstimatedLocationMaster();
    // auditMaster points into this list and would dangle once the real masters are gone, so it is
    // nulled along with them.
    elm.providers.clear();
    elm.auditMaster = nullptr;
    ProbeMaster &audit = addProbe(elm, Audit, RegionNone, RespondWithNone);
    ProbeMaster &beryl = addProbe(elm, Beryl, RegionIndoorBle);
    if (fromAudit) {
      audit.answerLocation(probeFix(Audit, 0, 0.8f));
    } else {
      // Here the audit has to answer its proper kind, so that the tick gets past it and the
      // provider's audit data is what stops the engine.
      audit.answerAudit(3, BAS_TRUST_BEACONS);
      beryl.answerAudit(3, BAS_TRUST_BEACONS);
    }
    settings.environment.navigationType = ENT_BLE_COVERED;

    algorithm.cookAlgorithmInput();
    EXPECT_TRUE(algorithm.isDisabled());
    EXPECT_TRUE(elm.isStopped());
    EXPECT_EQ(algorithm.getLastError().severityLevel, EST_FATAL);
    EXPECT_EQ(algorithm.getLastError().errorCode, EC_ELM_STATE_MACHINE);
    // Nothing after the fatal error reaches the listener.
    ASSERT_EQ(listener.errors.size(), 1U);
    EXPECT_TRUE(listener.coverage.empty());
    EXPECT_TRUE(listener.colorDots.empty());
    EXPECT_EQ(listener.others, 0);

    // Counted after the fatal tick: from here on feeds, ticks and even a full reset must not reach
    // a probe or the listener.
    const int queries = audit.queries + beryl.queries;
    beacons::BeaconReadingPtrList batch;
    algorithm.feedData(FeedWithBeaconChirps, &batch);
    algorithm.cookAlgorithmInput();
    algorithm.runAlgorithm();
    algorithm.reset(RT_FULL);
    EXPECT_TRUE(beryl.feeds.empty());
    EXPECT_EQ(audit.queries + beryl.queries, queries);
    EXPECT_EQ(listener.errors.size(), 1U);
    EXPECT_EQ(listener.others, 0);
    // Asked directly, the stopped arbiter answers nothing.
    EXPECT_FALSE(elm.getCookedEstimatedLocation().location.isValid());
    EXPECT_EQ(audit.queries + beryl.queries, queries);
  }
}

} // namespace
} // namespace algorithm

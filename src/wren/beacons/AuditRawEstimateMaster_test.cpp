/*
 * Drives the audit through its public calls under a virtual clock and checks trust state, floor
 * vote, histories, counters and telemetry. The base fixture owns the clock, the settings and a
 * small venue; derived fixtures add a trusted start or one-second windows. A scenario sets the
 * settings, makes the audit, then alternates between moving the clock, feeding chirps and
 * querying. The order matters, because chirps are aged by the clock and a query itself takes the
 * trust and floor decisions. Two audits side by side show that pending changes and vote records
 * are not shared.
 */
#include "wren/beacons/AuditRawEstimateMaster.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "wren/beacons/BeaconReading.h"
#include "wren/beacons/BeaconReadingPtrList.h"
#include "wren/graph/Geometry.h"
#include "wren/graph/Node.h"
#include "wren/graph/NodeList.h"
#include "wren/helpers/Clock.h"
#include "wren/helpers/DiagnosticSink.h"
#include "wren/settings/Settings.h"

namespace algorithm {
namespace {

using beacons::BeaconList;
using beacons::BeaconReading;
using beacons::BeaconReadingPtrList;
using beacons::BeaconSpec;
using settings::BAS_IGNORE_BEACONS;
using settings::BAS_INIT;
using settings::BAS_TRUST_BEACONS;
using settings::BAS_UNKNOWN;
using settings::BAS_UNUSED;

const std::string kUuid = "F7826DA6-4FA2-4E98-8024-BC5B71E0893E";
const std::string kOtherUuid = "B9407F30-F5F8-466E-AFF9-25556B57FE6D";

// One reading to feed. The UUID defaults to the venue's, so {11, -60.0f} is a chirp of registered
// beacon 11, while a third value makes it foreign.
struct Chirp {
  int minor; // floor * 10 + beacon for the venue's beacons
  float rssi;
  std::string uuid = kUuid;
};

// Gives 4 * perBeacon chirps, round by round: floorChirps(1, 2, -60.0f) yields 11, 12, 13, 14, 11,
// 12, 13, 14. All share one level, so their mean equals their maximum.
std::vector<Chirp> floorChirps(int floor, int perBeacon, float rssi) {
  std::vector<Chirp> chirps;
  for (int round = 0; round < perBeacon; ++round) {
    for (int beacon = 1; beacon <= 4; ++beacon) {
      chirps.push_back({floor * 10 + beacon, rssi});
    }
  }
  return chirps;
}

// Takes the left side by value and appends to that copy, so the operands stay as they were and the
// left chirps come first in the batch. The tie cases depend on that order.
std::vector<Chirp> operator+(std::vector<Chirp> a, const std::vector<Chirp> &b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// A small venue: beacons 11 to 14 on floor 1 and 21 to 24 on floor 2, none with a family.
class AuditTest : public testing::Test {
protected:
  AuditTest() {
    configure(settings);
    for (int floor = 1; floor <= 2; ++floor) {
      for (int beacon = 1; beacon <= 4; ++beacon) {
        const int minor = floor * 10 + beacon;
        // Each spec lives on the heap, so the raw pointer handed to venueBeacons stays valid when
        // the specs vector grows. One step of 1e-4 degrees of latitude sets neighbouring beacons
        // about 11 m apart.
        specs.push_back(std::make_unique<BeaconSpec>(
            minor, 2.5f, graph::IndoorLocation(52.5 + beacon * 1e-4, 13.4, floor, floor - 1, settings::Corvo),
            nullptr, "b" + std::to_string(minor), kUuid, std::uint16_t{1}, static_cast<std::uint16_t>(minor),
            -60.0f, 2.0f, false));
        venueBeacons.addBeacon(specs.back().get());
      }
    }
  }

  // Static and applied to a given object, so a test with a second settings object can prepare it
  // in the same way. Three required beacons is one fewer than the four of a floor, so one may be
  // missing from a vote.
  static void configure(settings::Settings &target) {
    target.audit.beaconsRequiredForFloor = 3;
    target.universalFloorMapping.addFloorIdEntry("1", "1", "Ground");
    target.universalFloorMapping.addFloorIdEntry("2", "2", "First");
  }

  std::unique_ptr<AuditRawEstimateMaster> makeAudit() { return makeAudit(settings); }
  // The audit works on the settings it is given and writes auditLastFloorId there, so the target
  // must outlive it. The beacon list is fed at once because chirps that come before a list are not
  // looked at.
  std::unique_ptr<AuditRawEstimateMaster> makeAudit(settings::Settings &target) {
    auto audit = std::make_unique<AuditRawEstimateMaster>(&target);
    audit->feedData(settings::FeedWithBeaconList, &venueBeacons);
    return audit;
  }

  // Feeds the chirps as one batch that borrows its readings, as the ranging bridge hands them over.
  static void feed(AuditRawEstimateMaster &audit, const std::vector<Chirp> &chirps) {
    std::vector<BeaconReading> readings;
    // The batch stores addresses of these elements. Without the reservation a growing vector would
    // move them and leave the earlier pointers dangling. The pointers are good only until this
    // function returns.
    readings.reserve(chirps.size());
    BeaconReadingPtrList batch;
    for (const Chirp &chirp : chirps) {
      readings.emplace_back(chirp.uuid, std::uint16_t{1}, static_cast<std::uint16_t>(chirp.minor), chirp.rssi,
                            1.5f, settings::BPT_Near);
      batch.push_back(&readings.back());
    }
    audit.feedData(settings::FeedWithBeaconChirps, &batch);
  }

  // Time in seconds, standing still until a test moves it. An audit made at 1000 has its 5 s trust
  // window full at 1005.
  helpers::VirtualClock clock{1000.0};
  settings::Settings settings;
  // Owns the specs that venueBeacons points to. Declared before the list, it is destroyed after
  // it.
  std::vector<std::unique_ptr<BeaconSpec>> specs;
  BeaconList venueBeacons;
};

TEST_F(AuditTest, ConstructionRequestsInitAndAnswersAuditData) {
  // A stale floor from an earlier run; construction must replace it with -1.
  settings.auditLastFloorId = 5;
  const auto audit = makeAudit();
  EXPECT_EQ(settings.auditLastFloorId, -1);
  EXPECT_EQ(audit->provider, settings::Audit);
  EXPECT_EQ(audit->operatingRegions, settings::RegionNone);
  EXPECT_EQ(audit->wantedFeeds,
            settings::FeedWithBeaconChirps | settings::FeedWithBeaconList | settings::FeedWithAllNodes);
  EXPECT_EQ(audit->responses, settings::RespondWithFloor | settings::RespondWithBeaconTrust);
  EXPECT_EQ(audit->beaconAuditStateCurrent, BAS_INIT);
  EXPECT_EQ(audit->status, settings::STA_IDLE);

  const EstimatedLocationData answer = audit->getCookedEstimatedLocation();
  EXPECT_TRUE(answer.isAuditData());
  EXPECT_EQ(answer.getFloorId(), -1);
  EXPECT_EQ(answer.getAuditState(), BAS_INIT);
  EXPECT_FALSE(answer.location.isValid());
  EXPECT_EQ(audit->status, settings::STA_IDLE);
}

// With both beacon counts at zero before construction, the audit offers no response and starts in
// BAS_UNUSED. Eight seconds of strong chirps outlast the 5 s window, so a full window must not
// start a decision either.
TEST_F(AuditTest, SwitchedOffDecisionsStayUnused) {
  settings.audit.beaconsRequiredForBleNav = 0;
  settings.audit.beaconsRequiredForFloor = 0;
  const auto audit = makeAudit();
  EXPECT_EQ(audit->responses, settings::RespondWithNone);
  EXPECT_EQ(audit->beaconAuditStateCurrent, BAS_UNUSED);
  for (int second = 1; second <= 8; ++second) {
    clock.set(1000.0 + second);
    feed(*audit, floorChirps(1, 5, -60.0f));
    const EstimatedLocationData answer = audit->getCookedEstimatedLocation();
    EXPECT_EQ(answer.getAuditState(), BAS_UNUSED);
    EXPECT_EQ(answer.getFloorId(), -1);
  }
}

struct TrustCase {
  std::string label;
  float loud;  // half of the chirps
  float quiet; // the other half
  settings::BeaconAuditStateType expected;
};

// Joins the venue fixture with the parameter interface, so every threshold case starts from a
// fresh venue, clock and settings.
class AuditTrust : public AuditTest, public testing::WithParamInterface<TrustCase> {};

TEST_P(AuditTrust, DecidesOnceTheWindowIsFull) {
  const TrustCase &c = GetParam();
  const auto audit = makeAudit();
  clock.set(1004.0);
  // 30 chirps on floor 1 from its four beacons.
  std::vector<Chirp> chirps;
  // Beacon and level both follow i, so 11 and 13 carry the loud half and 12 and 14 the quiet one,
  // 15 chirps at each level. With -70 and -90 the mean is -80 and the maximum -70.
  for (int i = 0; i < 30; ++i) {
    chirps.push_back({11 + i % 4, i % 2 == 0 ? c.loud : c.quiet});
  }
  feed(*audit, chirps);
  // The window of 5 s is not full yet, however strong the beacons.
  EXPECT_EQ(audit->getCookedEstimatedLocation().getAuditState(), BAS_INIT);
  // The chirps are now 1 s old and still in the window, which has just filled. Leaving BAS_INIT is
  // not debounced, so a single query is enough even for the ignore cases.
  clock.set(1005.0);
  EXPECT_EQ(audit->getCookedEstimatedLocation().getAuditState(), c.expected);
}

// The second case has mean (-92 - 100) / 2 = -96 and maximum -92. In the third, mean and maximum
// are both -85.
INSTANTIATE_TEST_SUITE_P(Thresholds, AuditTrust,
                         testing::Values(TrustCase{"Mean80Max70Trusts", -70.0f, -90.0f, BAS_TRUST_BEACONS},
                                         TrustCase{"Mean96Ignores", -92.0f, -100.0f, BAS_IGNORE_BEACONS},
                                         TrustCase{"Max85Ignores", -85.0f, -85.0f, BAS_IGNORE_BEACONS}),
                         [](const testing::TestParamInfo<TrustCase> &info) { return info.param.label; });

class AuditTrusted : public AuditTest {
protected:
  // Trusted at 1005 from chirps heard at 1004, which leave the 5 s window after 1009.
  std::unique_ptr<AuditRawEstimateMaster> trustedAudit() {
    auto audit = makeAudit();
    clock.set(1004.0);
    feed(*audit, floorChirps(1, 5, -60.0f));
    clock.set(1005.0);
    EXPECT_EQ(audit->getCookedEstimatedLocation().getAuditState(), BAS_TRUST_BEACONS);
    return audit;
  }

  // Not a passive read: the query decides anew and can start, confirm or cancel a pending change.
  // Leaving one out or adding one alters the scenario.
  settings::BeaconAuditStateType queryAt(AuditRawEstimateMaster &audit, double time) {
    clock.set(time);
    return audit.getCookedEstimatedLocation().getAuditState();
  }
};

// The chirps of 1004 are gone by 1011, so that query starts the delay. At 1013.9 only 2.9 s have
// passed and trust holds; at 1014.0 exactly 3 s have passed and the change takes effect, so the
// bound is inclusive.
TEST_F(AuditTrusted, IgnoringNeedsTwoDecisionsTheDelayApart) {
  const auto audit = trustedAudit();
  EXPECT_EQ(queryAt(*audit, 1011.0), BAS_TRUST_BEACONS); // first IGNORE decision: pending
  EXPECT_EQ(audit->pendingBeaconAuditState, BAS_IGNORE_BEACONS);
  EXPECT_EQ(queryAt(*audit, 1013.9), BAS_TRUST_BEACONS);
  EXPECT_EQ(queryAt(*audit, 1014.0), BAS_IGNORE_BEACONS);
  EXPECT_EQ(audit->pendingBeaconAuditState, BAS_UNUSED);
  EXPECT_EQ(audit->lastStateChangeTime, 1014.0);
}

// If the trust decision at 1012 left the request of 1011 pending, the query at 1018 would find it
// 7 s old and switch at once. Instead the delay starts over at 1018 and ends at 1021.
TEST_F(AuditTrusted, TrustDecisionInBetweenCancelsThePendingChange) {
  const auto audit = trustedAudit();
  EXPECT_EQ(queryAt(*audit, 1011.0), BAS_TRUST_BEACONS);
  clock.set(1012.0);
  feed(*audit, floorChirps(1, 5, -60.0f));
  EXPECT_EQ(queryAt(*audit, 1012.0), BAS_TRUST_BEACONS);
  EXPECT_EQ(audit->pendingBeaconAuditState, BAS_UNUSED);
  // The chirps of 1012 are gone after 1017: a new first decision, then the second one 3 s later.
  EXPECT_EQ(queryAt(*audit, 1018.0), BAS_TRUST_BEACONS);
  EXPECT_EQ(queryAt(*audit, 1020.0), BAS_TRUST_BEACONS);
  EXPECT_EQ(queryAt(*audit, 1021.0), BAS_IGNORE_BEACONS);
}

TEST_F(AuditTrusted, ChangeToIgnoreClearsTheFloorWindow) {
  const auto audit = trustedAudit();
  clock.set(1006.0);
  feed(*audit, floorChirps(1, 2, -60.0f));
  // A request that is only pending returns false and must leave the floor window alone.
  EXPECT_FALSE(audit->requestBeaconState(BAS_IGNORE_BEACONS));
  EXPECT_FALSE(audit->floorHistory.empty());
  clock.set(1009.0);
  // Three seconds after the first request the change goes through. It empties the floor window,
  // while the trust window stays, since later trust decisions still draw on it.
  EXPECT_TRUE(audit->requestBeaconState(BAS_IGNORE_BEACONS));
  EXPECT_TRUE(audit->floorHistory.empty());
  EXPECT_FALSE(audit->bleNavHistory.empty());
}

TEST_F(AuditTrusted, PendingChangeBelongsToItsAuditAndSurvivesResets) {
  // Both audits are made while the clock stands at 1000, so both windows are full at 1005. They
  // even share one settings object, so a pending change must be kept in the audit itself.
  const auto first = makeAudit();
  const auto second = makeAudit();
  clock.set(1004.0);
  feed(*first, floorChirps(1, 5, -60.0f));
  feed(*second, floorChirps(1, 5, -60.0f));
  EXPECT_EQ(queryAt(*first, 1005.0), BAS_TRUST_BEACONS);
  EXPECT_EQ(queryAt(*second, 1005.0), BAS_TRUST_BEACONS);
  clock.set(1006.0);
  EXPECT_FALSE(first->requestBeaconState(BAS_IGNORE_BEACONS));
  clock.set(1009.0);
  // The second audit never asked before: its first request only starts its own delay.
  EXPECT_FALSE(second->requestBeaconState(BAS_IGNORE_BEACONS));
  EXPECT_EQ(second->beaconAuditStateCurrent, BAS_TRUST_BEACONS);
  // The reset falls between request and confirmation. Had it dropped the pending change, the
  // request below would start a new delay and return false.
  first->reset(settings::RT_USER_REQUEST);
  EXPECT_EQ(first->beaconAuditStateCurrent, BAS_TRUST_BEACONS);
  EXPECT_TRUE(first->requestBeaconState(BAS_IGNORE_BEACONS));
  EXPECT_EQ(first->beaconAuditStateCurrent, BAS_IGNORE_BEACONS);
}

// Goes from the mildest reset to the strongest. A floor change keeps the trust window; a return
// from the background empties both windows but keeps state and counters; a full reset also
// restarts the state, clears and time-stamps the counters and withdraws the floor.
TEST_F(AuditTrusted, ResetsKeepOrRestartTheState) {
  const auto audit = trustedAudit();
  audit->reset(settings::RT_FLOOR_CHANGE);
  EXPECT_FALSE(audit->bleNavHistory.empty());

  audit->reset(settings::RT_BACK_FROM_BACKGROUND);
  EXPECT_TRUE(audit->bleNavHistory.empty());
  EXPECT_TRUE(audit->floorHistory.empty());
  EXPECT_EQ(audit->beaconAuditStateCurrent, BAS_TRUST_BEACONS);
  EXPECT_EQ(audit->goodBeacons.size(), 4u);
  // The windows refill: the next decision asks for INIT, which needs no confirmation.
  EXPECT_EQ(queryAt(*audit, 1005.5), BAS_INIT);

  // Put in by hand so that the -1 checked below can only come from the full reset.
  settings.auditLastFloorId = 2;
  clock.set(1006.0);
  audit->reset(settings::RT_FULL);
  EXPECT_EQ(audit->beaconAuditStateCurrent, BAS_INIT);
  EXPECT_TRUE(audit->goodBeacons.empty());
  EXPECT_EQ(audit->goodBeacons.clearedTime, 1006.0);
  EXPECT_EQ(audit->rogueBeacons.clearedTime, 1006.0);
  EXPECT_EQ(settings.auditLastFloorId, -1);
  EXPECT_EQ(audit->lastFloorChangeTime, 1006.0);
}

class AuditFloor : public AuditTest {
protected:
  // Runs after the base constructor and before a test body makes an audit, so the audit is built
  // with the short windows already set.
  AuditFloor() { configureWindows(settings); }

  // One-second windows let chirps of 1000.5 decide trust and floor at 1001, and let a floor's
  // chirps age out between two steps of a test.
  static void configureWindows(settings::Settings &target) {
    target.audit.queueSizeForBleNav = 1.0f;
    target.audit.queueSizeForFloor = 1.0f;
  }

  // The query takes the vote and may change the published floor in the settings, so the calls must
  // run in rising time and none is a mere look.
  std::int64_t floorAt(AuditRawEstimateMaster &audit, double time) {
    clock.set(time);
    return audit.getCookedEstimatedLocation().getFloorId();
  }

  // Chirps carry no time of their own, so the clock has to be moved before they are fed.
  void feedAt(AuditRawEstimateMaster &audit, double time, const std::vector<Chirp> &chirps) {
    clock.set(time);
    feed(audit, chirps);
  }
};

// Eight chirps from four beacons, above the required three, with no rival floor. The entry's name
// comes from the floor mapping in the settings, and its beacon count is 4 because repeated chirps
// of one beacon count once.
TEST_F(AuditFloor, LoneFloorIsTakenAndNamed) {
  const auto audit = makeAudit();
  feedAt(*audit, 1000.5, floorChirps(1, 2, -60.0f));
  EXPECT_EQ(floorAt(*audit, 1001.0), 1);
  EXPECT_EQ(audit->beaconAuditStateCurrent, BAS_TRUST_BEACONS);
  EXPECT_EQ(settings.auditLastFloorId, 1);
  EXPECT_EQ(audit->vote.testName, "(Glad) - all chirps on one floor; easy!");
  ASSERT_EQ(audit->voteFloors.size(), 1u);
  EXPECT_EQ(audit->voteFloors.begin()->name, "Ground");
  EXPECT_EQ(audit->voteFloors.begin()->beaconCount(), 4u);
}

TEST_F(AuditFloor, HoldCountsFromTheLastFloorChange) {
  const auto audit = makeAudit();
  feedAt(*audit, 1000.5, floorChirps(1, 2, -60.0f));
  EXPECT_EQ(floorAt(*audit, 1001.0), 1); // the floor changes at 1001
  // By the query at 1002 the floor 1 chirps are 1.5 s old and outside the window, so floor 2
  // stands alone and only the hold keeps floor 1.
  feedAt(*audit, 1001.5, floorChirps(2, 2, -60.0f));
  EXPECT_EQ(floorAt(*audit, 1002.0), 1); // floor 2 voted, held
  feedAt(*audit, 1003.5, floorChirps(2, 2, -60.0f));
  // 2.9 s after the change at 1001, just short of the 3 s hold.
  EXPECT_EQ(floorAt(*audit, 1003.9), 1);
  EXPECT_EQ(settings.auditLastFloorId, 1);
  feedAt(*audit, 1004.0, floorChirps(2, 2, -60.0f));
  // 3.1 s after the change to floor 1, though only 2.1 s after floor 2 was first voted.
  EXPECT_EQ(floorAt(*audit, 1004.1), 2);
  EXPECT_EQ(settings.auditLastFloorId, 2);
  EXPECT_EQ(audit->lastFloorChangeTime, 1004.1);
  // The floor window restarts: no vote until it has refilled, and the floor stays published.
  EXPECT_TRUE(audit->floorHistory.empty());
  feedAt(*audit, 1004.3, floorChirps(2, 2, -60.0f));
  // The window restarted at 1004.1 and is 0.4 s, or 40 %, loaded, short of the 75 % a vote needs.
  // The answer is -1 while the settings keep floor 2, so the two can differ. At 1004.9 it is 80 %
  // loaded and votes again.
  EXPECT_EQ(floorAt(*audit, 1004.5), -1);
  EXPECT_EQ(settings.auditLastFloorId, 2);
  EXPECT_EQ(floorAt(*audit, 1004.9), 2);
}

TEST_F(AuditFloor, ConflictingVoteDropsTheFloorAtOnce) {
  const auto audit = makeAudit();
  feedAt(*audit, 1000.5, floorChirps(1, 2, -60.0f));
  EXPECT_EQ(floorAt(*audit, 1001.0), 1);
  // Floor 1 is 15 dB louder, floor 2 has 2.25 times the chirps.
  feedAt(*audit, 1001.5,
         floorChirps(1, 1, -60.0f) + std::vector<Chirp>{{21, -75.0f},
                                                        {22, -75.0f},
                                                        {23, -75.0f},
                                                        {21, -75.0f},
                                                        {22, -75.0f},
                                                        {23, -75.0f},
                                                        {21, -75.0f},
                                                        {22, -75.0f},
                                                        {23, -75.0f}});
  // Only 1 s after floor 1 was taken: the hold delays a change to another floor but does not
  // protect a floor from a conflicting vote. The trust state is decided apart from this and stays.
  EXPECT_EQ(floorAt(*audit, 1002.0), -1);
  EXPECT_EQ(audit->beaconAuditStateCurrent, BAS_TRUST_BEACONS);
  EXPECT_GE(audit->vote.conflicts, 1);
  EXPECT_EQ(settings.auditLastFloorId, -1);
}

// One unmeasurable chirp among steady ones must neither end the trust nor lose the floor.
TEST_F(AuditTest, UnmeasurableChirpKeepsTheTrustAndTheFloor) {
  const auto audit = makeAudit();
  bool settled = false;
  for (int tick = 1; tick <= 40; ++tick) {
    SCOPED_TRACE(tick);
    clock.set(1000.0 + tick * 0.5);
    std::vector<Chirp> chirps = floorChirps(1, 1, -70.0f);
    // Tick 16 is 1008.0, 3 s after the trust window filled. A NaN let into the window would turn
    // the mean into NaN, and every ordered comparison with it would be false.
    if (tick == 16) {
      chirps.push_back({11, std::numeric_limits<float>::quiet_NaN()});
    }
    feed(*audit, chirps);
    const EstimatedLocationData answer = audit->getCookedEstimatedLocation();
    // Latches at the first answer of floor 1; from then on every tick must keep both trust and
    // floor.
    settled = settled || answer.getFloorId() == 1;
    if (settled) {
      EXPECT_EQ(answer.getAuditState(), BAS_TRUST_BEACONS);
      EXPECT_EQ(answer.getFloorId(), 1);
    }
  }
  // Without this check the test would pass even if the floor were never found and the checks in
  // the loop never ran.
  EXPECT_TRUE(settled);
}

TEST_F(AuditFloor, EachAuditKeepsItsOwnVoteRecord) {
  // The published floor lives in the settings, so the two audits need separate objects to show 1
  // and -1 side by side.
  settings::Settings otherSettings;
  configure(otherSettings);
  configureWindows(otherSettings);
  const auto lone = makeAudit();
  const auto torn = makeAudit(otherSettings);
  clock.set(1000.5);
  feed(*lone, floorChirps(1, 2, -60.0f));
  // Floor 1 is 15 dB louder with 4 chirps, floor 2 has 12, so loudness and chirp count name
  // different floors.
  feed(*torn, floorChirps(1, 1, -60.0f) + floorChirps(2, 3, -75.0f));
  EXPECT_EQ(floorAt(*lone, 1001.0), 1);
  EXPECT_EQ(floorAt(*torn, 1001.0), -1);
  EXPECT_EQ(lone->vote.testName, "(Glad) - all chirps on one floor; easy!");
  EXPECT_EQ(lone->vote.conflicts, 0);
  ASSERT_NE(lone->vote.chosen, nullptr);
  EXPECT_EQ(lone->vote.chosen->floorId, 1);
  EXPECT_EQ(torn->vote.conflicts, 1);
  EXPECT_EQ(settings.auditLastFloorId, 1);
  EXPECT_EQ(otherSettings.auditLastFloorId, -1);
}

// The expected trust state tells which of the two equally wide floors was picked, since only floor
// 1 is strong enough to be trusted.
struct TieCase {
  std::string label;
  std::vector<Chirp> chirps;
  settings::BeaconAuditStateType expected;
};

class AuditFloorTie : public AuditFloor, public testing::WithParamInterface<TieCase> {};

// Both floors are heard through four beacons; the one met first in the loudest-first window decides,
// whatever order the batch had. Floor 1 passes the trust thresholds, floor 2 (mean -98 dBm) does not.
TEST_P(AuditFloorTie, WidestFloorTieGoesToTheFloorOfTheLoudestChirp) {
  const auto audit = makeAudit();
  feedAt(*audit, 1000.5, GetParam().chirps);
  clock.set(1001.0);
  EXPECT_EQ(audit->getCookedEstimatedLocation().getAuditState(), GetParam().expected);
}

// Twelve chirps, three from each of beacons 21 to 24, with one louder than the rest. For a loudest
// of -80 the mean is (-80 - 11 * 100) / 12, about -98.3.
std::vector<Chirp> quietFloorTwo(float loudest) {
  std::vector<Chirp> chirps = {{21, loudest}};
  for (int i = 1; i < 12; ++i) {
    // -100 is the weakest level that still enters the windows; a little less and floor 2 would
    // lose its four-beacon width and the tie.
    chirps.push_back({21 + i % 4, -100.0f});
  }
  return chirps;
}

// In both cases the losing floor comes first in the batch: -80 beats -82 in the first and -82
// beats -83 in the second. Picking by batch order would turn both results around.
INSTANTIATE_TEST_SUITE_P(
    Order, AuditFloorTie,
    testing::Values(
        TieCase{"FloorTwoLoudest", floorChirps(1, 1, -82.0f) + quietFloorTwo(-80.0f), BAS_IGNORE_BEACONS},
        TieCase{"FloorOneLoudest", quietFloorTwo(-83.0f) + floorChirps(1, 1, -82.0f), BAS_TRUST_BEACONS}),
    [](const testing::TestParamInfo<TieCase> &info) { return info.param.label; });

TEST_F(AuditTest, MinimumPowerAndSilentChirps) {
  const auto audit = makeAudit();
  // The limit is inclusive: -100.0 is kept and -100.1 is dropped, as is a reading of exactly 0.
  // Counting is separate from measuring, so all three beacons appear as heard.
  feed(*audit, {{11, -100.0f}, {12, -100.1f}, {13, 0.0f}});
  EXPECT_EQ(audit->bleNavHistory.size(), 1u);
  EXPECT_EQ(audit->floorHistory.size(), 1u);
  EXPECT_EQ(audit->floorHistory.begin()->floorId, 1);
  EXPECT_EQ(audit->goodBeacons.size(), 3u); // heard, if not used
  EXPECT_TRUE(audit->rogueBeacons.empty());
}

TEST_F(AuditTest, ChirpsWithoutAFiniteRssiAreHeardButNotMeasured) {
  settings.audit.watchmanUuid = kOtherUuid;
  // A minimum-power check alone is not enough here: positive infinity would pass it, and a NaN
  // fails every ordered comparison, so the outcome would hang on how the condition is written.
  for (const float rssi : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                           -std::numeric_limits<float>::infinity()}) {
    SCOPED_TRACE(rssi);
    // A new audit for each value, so the counts below start from zero.
    const auto audit = makeAudit();
    feed(*audit, {{11, -70.0f}, {12, rssi}, {77, rssi, kOtherUuid}, {78, -70.0f, kOtherUuid}});
    EXPECT_EQ(audit->bleNavHistory.size(), 1u);
    EXPECT_EQ(audit->floorHistory.size(), 1u);
    EXPECT_EQ(audit->watchHistory.size(), 1u);
    EXPECT_EQ(audit->goodBeacons.size(), 2u);
    EXPECT_EQ(audit->watchedBeacons.size(), 2u);
  }
}

TEST_F(AuditTest, BorrowedBatchesWithZerosDuplicatesAndUnknownsAreOnlyRead) {
  const auto audit = makeAudit();
  // Per batch, beacon 11 is heard three times and measured twice, beacon 12 heard twice and
  // measured once. The foreign UUID and the unregistered minor 99 make two rogue beacons.
  std::vector<BeaconReading> readings = {{kUuid, 1, 11, -70.0f, 1.0f, settings::BPT_Near},
                                         {kUuid, 1, 11, -70.0f, 1.0f, settings::BPT_Near},
                                         {kUuid, 1, 11, 0.0f, -1.0f, settings::BPT_Unknown},
                                         {kOtherUuid, 1, 11, -60.0f, 1.0f, settings::BPT_Near},
                                         {kUuid, 1, 99, -60.0f, 1.0f, settings::BPT_Immediate},
                                         {kUuid, 1, 12, 0.0f, -1.0f, settings::BPT_Unknown},
                                         {kUuid, 1, 12, -65.0f, 2.0f, settings::BPT_Far}};
  BeaconReadingPtrList batch;
  for (BeaconReading &reading : readings) {
    batch.push_back(&reading);
  }
  // The same batch is fed twelve times, so a change made to it in one round would carry into the
  // next.
  for (int tick = 1; tick <= 12; ++tick) {
    clock.set(1000.0 + tick * 0.5);
    EXPECT_NO_THROW(audit->feedData(settings::FeedWithBeaconChirps, &batch));
    EXPECT_NO_THROW(audit->getCookedEstimatedLocation());
  }
  ASSERT_EQ(batch.size(), readings.size());
  // Compares addresses, so sorting the batch in place or removing entries from it would show up.
  for (std::size_t i = 0; i < readings.size(); ++i) {
    EXPECT_EQ(batch[i], &readings[i]);
  }
  EXPECT_EQ(readings[2].rssi, 0.0f);
  // Three chirps of beacon 11 in each of 12 batches; the one with RSSI 0 is counted too.
  EXPECT_EQ(audit->goodBeacons.findBeaconCounterEntry(readings[0].identification)->count, 36);
  EXPECT_EQ(audit->rogueBeacons.size(), 2u);
  EXPECT_EQ(audit->floorHistory.size(), 3u * 11u); // three used chirps per batch; 5 s old is still in
}

TEST_F(AuditTest, NullAndLaterBeaconListsAndFamilylessSpecs) {
  // Built directly, because makeAudit would feed the beacon list that this test wants to be
  // missing at first.
  AuditRawEstimateMaster audit(&settings);
  feed(audit, floorChirps(1, 1, -60.0f));
  EXPECT_TRUE(audit.goodBeacons.empty()); // nothing registered yet: chirps are not looked at
  EXPECT_TRUE(audit.rogueBeacons.empty());

  // A venue without a fingerprint provider hands over no list: an empty one.
  audit.feedData(settings::FeedWithBeaconList, static_cast<BeaconList *>(nullptr));
  EXPECT_TRUE(audit.allBeacons.empty());
  EXPECT_EQ(audit.beaconAuditStateCurrent, BAS_INIT);
  audit.feedData(settings::FeedWithBeaconList, static_cast<graph::NodeList *>(nullptr)); // wrong kind

  audit.feedData(settings::FeedWithBeaconList, &venueBeacons);
  EXPECT_EQ(audit.allBeacons.size(), 8u);
  // Holds a beacon the venue lacks. A null list still leaves room for the first real one, but once
  // beacons are registered a later list adds nothing, so minor 99 ends up as a rogue below.
  BeaconList other;
  BeaconSpec extra(99, 0.0f, graph::IndoorLocation(52.5, 13.4, 1, 0, settings::Corvo), nullptr, "x", kUuid,
                   std::uint16_t{1}, std::uint16_t{99}, 0.0f, 0.0f, true);
  other.addBeacon(&extra);
  audit.feedData(settings::FeedWithBeaconList, &other);
  EXPECT_EQ(audit.allBeacons.size(), 8u);

  // None of the venue's specs has a family; the audit does not need one.
  ASSERT_EQ(specs.front()->family, nullptr);
  feed(audit, floorChirps(1, 1, -60.0f) + std::vector<Chirp>{{99, -60.0f}});
  EXPECT_EQ(audit.goodBeacons.size(), 4u);
  EXPECT_EQ(audit.rogueBeacons.size(), 1u);
}

// Sends one chirp down each path: 11 is registered, 77 has the watched UUID and 78 has neither.
// The UUID is configured in lower case and heard in upper case, so the match must ignore case.
TEST_F(AuditTest, WatchmanMatchesAnyCaseAndLogsEveryTwoSeconds) {
  std::string lower = kOtherUuid;
  for (char &c : lower) {
    // The cast to unsigned char is required, since tolower is undefined for negative values other
    // than EOF.
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  settings.audit.watchmanUuid = lower;
  settings.lastBlueDot = graph::IndoorLocation(52.5, 13.4, 1, 0, settings::Algo);
  const auto audit = makeAudit();
  helpers::DiagnosticCapture capture;
  const std::vector<Chirp> chirps = {{11, -60.0f}, {77, -70.0f, kOtherUuid}, {78, -70.0f, "AAAA"}};
  clock.set(1000.5);
  feed(*audit, chirps);
  clock.set(1001.0);
  feed(*audit, {{77, -72.0f, kOtherUuid}});
  EXPECT_EQ(capture.text(), ""); // collecting for less than 2 s
  EXPECT_EQ(audit->watchedBeacons.size(), 1u);
  EXPECT_EQ(audit->rogueBeacons.size(), 1u);
  EXPECT_EQ(audit->goodBeacons.size(), 1u);

  // The first watched chirp is only 1.5 s old, so the 2 s run from the audit's creation at 1000.
  // The mean is (-70 - 72 - 74) / 3 = -72 over three chirps.
  clock.set(1002.0);
  feed(*audit, {{77, -74.0f, kOtherUuid}});
  EXPECT_EQ(capture.text(),
            "Watching beacons...\n77," + settings.lastBlueDot.toStringShort() + ",rssiMean=-72,chirps=3\n");
  EXPECT_TRUE(audit->watchHistory.empty());
  capture.clear();
  // One second after the log the window has started over, so nothing is written yet.
  clock.set(1003.0);
  feed(*audit, {{77, -74.0f, kOtherUuid}});
  EXPECT_EQ(capture.text(), "");
}

// Registration is decided ahead of the watch: a registered beacon counts as good even when its
// UUID is the watched one.
TEST_F(AuditTest, WatchedUuidOfARegisteredBeaconCountsAsRegistered) {
  settings.audit.watchmanUuid = kUuid;
  const auto audit = makeAudit();
  feed(*audit, {{11, -60.0f}});
  EXPECT_EQ(audit->goodBeacons.size(), 1u);
  EXPECT_TRUE(audit->watchedBeacons.empty());
}

TEST_F(AuditTest, TelemetryTexts) {
  const auto audit = makeAudit();
  const AuditTelemetry status = audit->getTelemetry(settings::ATD_AUDIT_STATUS);
  ASSERT_TRUE(std::holds_alternative<const std::string *>(status));
  EXPECT_EQ(*std::get<const std::string *>(status),
            "moduleStatus=[STA_IDLE]\nbeaconAuditStateCurrent=[BAS_INIT]\nMini test performance:\n");
  // The telemetry points at the audit's own string, so the pointer must not be used once the audit
  // is gone.
  EXPECT_EQ(std::get<const std::string *>(status), &audit->statusText);

  // With no entries the text ends at the heading; one entry adds its own line and a total.
  audit->testList.entries["(Fish)"] = {"(Fish)", 1, 2, ""};
  EXPECT_EQ(*std::get<const std::string *>(audit->getTelemetry(settings::ATD_AUDIT_STATUS)),
            "moduleStatus=[STA_IDLE]\nbeaconAuditStateCurrent=[BAS_INIT]\nMini test performance:\n"
            "  (Fish), 2 times\n  -- total 2\n");

  const AuditTelemetry rogue = audit->getTelemetry(settings::ATD_AUDIT_ROGUE_BEACONS);
  EXPECT_EQ(std::get<const beacons::BeaconCounterList *>(rogue), &audit->rogueBeacons);
  const AuditTelemetry good = audit->getTelemetry(settings::ATD_AUDIT_GOOD_BEACONS);
  EXPECT_EQ(std::get<const beacons::BeaconCounterList *>(good), &audit->goodBeacons);

  helpers::DiagnosticCapture capture;
  EXPECT_TRUE(std::holds_alternative<std::monostate>(audit->getTelemetry(settings::ATD_INIT_SETTINGS)));
  EXPECT_EQ(capture.text(), "AuditRawEstimateMaster::getTelemetry unknown TelemetryDataType 0\n");
}

// Feeds one batch (when there is one), queries, and writes down what the audit answered and why.
void step(AuditRawEstimateMaster &audit, const std::vector<Chirp> &chirps, std::string &trace) {
  // An empty batch means silence: nothing is fed and only the query runs, which lets old chirps
  // age out.
  if (!chirps.empty()) {
    std::vector<BeaconReading> readings;
    readings.reserve(chirps.size());
    BeaconReadingPtrList batch;
    for (const Chirp &chirp : chirps) {
      readings.emplace_back(chirp.uuid, std::uint16_t{1}, static_cast<std::uint16_t>(chirp.minor), chirp.rssi,
                            1.0f, settings::BPT_Near);
      batch.push_back(&readings.back());
    }
    audit.feedData(settings::FeedWithBeaconChirps, &batch);
  }
  const EstimatedLocationData answer = audit.getCookedEstimatedLocation();
  // A record reads floor, state, test name, conflicts/agreeing, status text, and ends with a bar.
  // The bar lets the searches below match a floor only at the start of a record. The telemetry is
  // fetched after the query, so it shows the state just decided.
  trace += std::to_string(answer.getFloorId()) + ' ' + std::to_string(answer.getAuditState()) + ' ' +
           audit.vote.testName + ' ' + std::to_string(audit.vote.conflicts) + '/' +
           std::to_string(audit.vote.agreeing) + ' ' +
           *std::get<const std::string *>(audit.getTelemetry(settings::ATD_AUDIT_STATUS)) + '|';
}

// Writes the entries in list order, so comparing two texts also compares the order of the lists.
std::string counters(const beacons::BeaconCounterList &list) {
  std::string text;
  for (const beacons::BeaconCounterEntry &entry : list) {
    text += entry.identification.toStringShort() + '=' + std::to_string(entry.count) + ',';
  }
  return text;
}

TEST_F(AuditFloor, SameChirpsGiveTheSameVotesAndTextsInTwoAudits) {
  // Floor 1 with a little of floor 2, then floor 2 with a little of floor 1, a conflict, silence.
  std::vector<std::vector<Chirp>> batches;
  for (int tick = 0; tick < 8; ++tick) {
    batches.push_back(floorChirps(1, 2, -60.0f - static_cast<float>(tick % 3)) +
                      std::vector<Chirp>{{21, -80.0f}, {22, -81.0f}});
  }
  for (int tick = 0; tick < 10; ++tick) {
    batches.push_back(floorChirps(2, 2, -58.0f) + std::vector<Chirp>{{12, -79.0f}, {99, -50.0f, kOtherUuid}});
  }
  batches.push_back(floorChirps(1, 1, -60.0f) + floorChirps(2, 3, -75.0f));
  batches.push_back(floorChirps(1, 1, -60.0f) + floorChirps(2, 3, -75.0f));
  // Twelve empty batches give 6 s of silence. The last chirps, fed at 1010.0, are out of the
  // window by 1011.5, and the 3 s delay ends at 1014.5, before the last step at 1016.0.
  batches.resize(batches.size() + 12);
  // Two engines side by side, each with its own settings: one audit would see the other's state if
  // they shared any.
  settings::Settings secondSettings;
  configure(secondSettings);
  configureWindows(secondSettings);
  const auto first = makeAudit();
  const auto second = makeAudit(secondSettings);
  std::string firstTrace;
  std::string secondTrace;
  bool conflict = false;
  for (std::size_t tick = 0; tick < batches.size(); ++tick) {
    // One clock drives both audits, and their steps alternate within a tick, so shared state would
    // make the traces drift apart.
    clock.set(1000.5 + 0.5 * static_cast<double>(tick));
    step(*first, batches[tick], firstTrace);
    step(*second, batches[tick], secondTrace);
    // Collected at every tick because the record holds only the latest vote.
    conflict = conflict || first->vote.conflicts > 0;
  }
  EXPECT_EQ(firstTrace, secondTrace);
  EXPECT_EQ(counters(first->goodBeacons), counters(second->goodBeacons));
  EXPECT_EQ(counters(first->rogueBeacons), counters(second->rogueBeacons));
  // The walk went through what it was meant to: both floors, a conflict, then ignoring.
  EXPECT_NE(firstTrace.find("|1 4 "), std::string::npos);
  EXPECT_NE(firstTrace.find("|2 4 "), std::string::npos);
  EXPECT_TRUE(conflict);
  EXPECT_EQ(first->beaconAuditStateCurrent, BAS_IGNORE_BEACONS);
}

TEST_F(AuditTest, PortalsWithinTenMetres) {
  const auto audit = makeAudit();
  const graph::IndoorLocation portalPlace(52.5, 13.4, 1, 0, settings::Corvo);
  EXPECT_FALSE(audit->isLocationNearPortals(portalPlace)); // no portals known
  // The last argument marks the portal: this node has one and the plain node an empty string, so
  // only this one is picked up.
  graph::Node portal(1, "lift", "", portalPlace, "P1");
  graph::Node plain(2, "hall", "", graph::IndoorLocation(52.6, 13.4, 1, 0, settings::Corvo), "");
  graph::NodeList nodes;
  nodes.push_back(&plain);
  nodes.push_back(&portal);
  audit->feedData(settings::FeedWithAllNodes, &nodes);
  ASSERT_EQ(audit->portalNodes.size(), 1u);
  EXPECT_EQ(audit->allNodes, &nodes);

  // Places on both sides of the 10 m limit, with a little room so that rounding in the geometry
  // cannot tip the result.
  const graph::IndoorLocation near = helpers::moveADistanceWithDirection(portalPlace, 90.0, 9.99);
  const graph::IndoorLocation far = helpers::moveADistanceWithDirection(portalPlace, 90.0, 10.5);
  EXPECT_TRUE(audit->isLocationNearPortals(near));
  EXPECT_FALSE(audit->isLocationNearPortals(far));
  EXPECT_FALSE(audit->isLocationNearPortals(graph::IndoorLocation(settings::Corvo)));

  // A new node list replaces the portals of the old one.
  graph::NodeList none;
  audit->feedData(settings::FeedWithAllNodes, &none);
  EXPECT_TRUE(audit->portalNodes.empty());
}

} // namespace
} // namespace algorithm

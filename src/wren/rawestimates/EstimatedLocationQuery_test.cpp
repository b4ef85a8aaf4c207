/*
 * Checks the arbiter's query tick by scripting what an Audit probe and provider probes answer,
 * running one or more queries, and reading back the returned location, the provider entries, the
 * settings and what the listener received. Most queries go straight to getProviderPosition; a few
 * go through getCookedEstimatedLocation, and the selection and floor cases call their single step
 * directly. Table cases share one fixture, so each row must set or remove whatever an earlier row
 * left behind.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "wren/engine/Algorithm.h"
#include "wren/graph/Graph.h"
#include "wren/helpers/Clock.h"
#include "wren/helpers/DiagnosticSink.h"
#include "wren/rawestimates/EstimatedLocationMaster.h"
#include "wren/settings/Settings.h"
#include "wrentest/ArbiterProbes.h"

namespace algorithm {
namespace {

using namespace settings;
using graph::IndoorLocation;
using wrentest::addProbe;
using wrentest::probeFix;
using wrentest::ProbeMaster;

// Far from 0, so a lastValidTime that was never written can be told from a query time.
constexpr double kStart = 2.0e6;
// Differs from -1 and from the 7 used in the tables, so each side of the default floor test in
// regionsRule is reached.
constexpr std::int64_t kDefaultFloor = 2;
// An audit state outside the named ones.
constexpr auto BAS_OTHER = static_cast<BeaconAuditStateType>(0x10);

// The arbiter of a live engine, so that its navigation changes and reports reach the engine and its
// listener. Its own masters are replaced by probes: an Audit probe first, then each case's providers.
class QueryTest : public ::testing::Test {
protected:
  // The base state wants beacon chirps and works in beacon regions. The errors are cleared last,
  // so that reports raised while the engine is built are not counted in a test.
  QueryTest() : graph(&settings), algorithm(&graph, &listener, &settings), elm(withoutMasters(algorithm)) {
    settings.defaultFloorId = kDefaultFloor;
    settings.providerWantList = FeedWithBeaconChirps;
    settings.providerOperatingRegions = RegionIndoorBle;
    listener.errors.clear();
  }

  // Empties the arbiter while the members are being initialised, before the Audit probe is added
  // to it.
  static EstimatedLocationMaster &withoutMasters(Algorithm &engine) {
    EstimatedLocationMaster &arbiter = *engine.getEstimatedLocationMaster();
    arbiter.providers.clear();
    // Reset together with the list, because queryAudit goes through this pointer and not through
    // the providers.
    arbiter.auditMaster = nullptr;
    arbiter.providerMask = None;
    return arbiter;
  }
  // Both copies are set: the state machine reads the one in the settings, while the discards and
  // processFloor read the arbiter's own.
  void setNavigation(EnvironmentNavigationType type) {
    settings.environment.navigationType = type;
    elm.environment.navigationType = type;
  }
  // Finds the entry by the address of its master, as a type may be used again by a later case. It
  // throws for a probe that has been removed, since there is no entry to refer to.
  beacons::LocationProviderInfo &infoOf(const ProbeMaster &probe) {
    for (beacons::LocationProviderInfo &info : elm.providers) {
      if (info.master.get() == &probe) {
        return info;
      }
    }
    throw std::logic_error("probe not registered");
  }

  // The order of these members is the order of construction: the settings, graph and listener must
  // exist before the engine, and the engine before the arbiter reference.
  helpers::DiagnosticCapture diagnostics;
  helpers::VirtualClock clock{kStart};
  Settings settings;
  graph::Graph graph;
  wrentest::ArbiterListener listener;
  Algorithm algorithm;
  EstimatedLocationMaster &elm;
  // Declared last, as its initialiser adds to the list that withoutMasters has just emptied. It
  // therefore takes the first place among the providers, which the resize in the selection test
  // relies on.
  ProbeMaster &audit = addProbe(elm, Audit, RegionNone, RespondWithNone);
};

// ---- The navigation state machine

TEST_F(QueryTest, NavigationStateTable) {
  // Coverage is held as an int in the table so that -1 can stand for no report at all.
  constexpr int kNone = -1;
  struct Case {
    EnvironmentNavigationType from;
    BeaconAuditStateType audit;
    int regions;
    bool chirpsWanted;
    std::int64_t lastKnownFloor;
    EnvironmentNavigationType to;
    int coverage; // the state reported, or kNone
    bool error4;
  };
  // The three ENT_UNKNOWN rows with RegionOutdoor differ only in the last known floor: -1 and 2
  // lead outdoors, 7 leads outside the covered area. The BAS_TRUST_BEACONS row above them ends in
  // ENT_INDOOR_NOBLE, as the audit state is not consulted when leaving ENT_UNKNOWN.
  const Case cases[] = {
      {ENT_NO_CHANGE, BAS_TRUST_BEACONS, RegionIndoorBle, true, -1, ENT_NO_CHANGE, kNone, true},
      {ENT_UNKNOWN, BAS_UNKNOWN, RegionIndoorBle, true, -1, ENT_INIT, kNone, false},
      {ENT_UNKNOWN, BAS_TRUST_BEACONS, RegionIndoorNoBle, false, -1, ENT_INDOOR_NOBLE, BCA_ENTERED, false},
      {ENT_UNKNOWN, BAS_INIT, RegionOutdoor, false, -1, ENT_OUTDOOR, BCA_EXITED, false},
      {ENT_UNKNOWN, BAS_INIT, RegionOutdoor, false, kDefaultFloor, ENT_OUTDOOR, BCA_EXITED, false},
      {ENT_UNKNOWN, BAS_INIT, RegionOutdoor, false, 7, ENT_OUTSIDE_COVER_AREA, BCA_EXITED, false},
      {ENT_UNKNOWN, BAS_INIT, RegionIndoorBle, false, -1, ENT_OUTSIDE_COVER_AREA, BCA_EXITED, false},
      {ENT_INIT, BAS_UNKNOWN, RegionIndoorBle, true, -1, ENT_INIT, kNone, true},
      {ENT_INIT, BAS_UNUSED, RegionIndoorNoBle | RegionOutdoor, true, -1, ENT_INDOOR_NOBLE, BCA_ENTERED,
       false},
      {ENT_INIT, BAS_INIT, RegionIndoorBle, true, -1, ENT_INIT, kNone, false},
      {ENT_INIT, BAS_TRUST_BEACONS, RegionIndoorBle, true, -1, ENT_BLE_COVERED, BCA_ENTERED, false},
      {ENT_INIT, BAS_OTHER, RegionIndoorBle, true, -1, ENT_INIT, kNone, false},
      {ENT_BLE_COVERED, BAS_UNKNOWN, RegionIndoorBle, true, -1, ENT_BLE_COVERED, kNone, true},
      {ENT_BLE_COVERED, BAS_IGNORE_BEACONS, RegionIndoorBle | RegionOutdoor, true, -1, ENT_OUTDOOR,
       BCA_EXITED, false},
      {ENT_BLE_COVERED, BAS_INIT, RegionIndoorBle, true, -1, ENT_INIT, kNone, false},
      {ENT_BLE_COVERED, BAS_TRUST_BEACONS, RegionIndoorBle, true, -1, ENT_BLE_COVERED, kNone, false},
      {ENT_BLE_COVERED, BAS_OTHER, RegionIndoorBle, true, -1, ENT_BLE_COVERED, kNone, false},
      {ENT_INDOOR_NOBLE, BAS_UNKNOWN, RegionIndoorNoBle, true, -1, ENT_INDOOR_NOBLE, kNone, true},
      {ENT_INDOOR_NOBLE, BAS_IGNORE_BEACONS, RegionIndoorBle, true, -1, ENT_OUTSIDE_COVER_AREA, BCA_EXITED,
       false},
      {ENT_INDOOR_NOBLE, BAS_INIT, RegionIndoorNoBle, true, -1, ENT_INIT, kNone, false},
      {ENT_INDOOR_NOBLE, BAS_TRUST_BEACONS, RegionIndoorNoBle, true, -1, ENT_BLE_COVERED, BCA_ENTERED, false},
      {ENT_INDOOR_NOBLE, BAS_OTHER, RegionIndoorNoBle, true, -1, ENT_INDOOR_NOBLE, kNone, false},
      {ENT_OUTDOOR, BAS_UNKNOWN, RegionOutdoor, true, -1, ENT_OUTDOOR, kNone, true},
      {ENT_OUTDOOR, BAS_UNUSED, RegionOutdoor, true, 7, ENT_OUTSIDE_COVER_AREA, BCA_EXITED, false},
      {ENT_OUTDOOR, BAS_INIT, RegionOutdoor, true, -1, ENT_INIT, kNone, false},
      {ENT_OUTDOOR, BAS_TRUST_BEACONS, RegionOutdoor, true, -1, ENT_BLE_COVERED, BCA_ENTERED, false},
      {ENT_OUTDOOR, BAS_OTHER, RegionOutdoor, true, -1, ENT_OUTDOOR, kNone, false},
      {ENT_OUTSIDE_COVER_AREA, BAS_UNKNOWN, RegionOutdoor, true, -1, ENT_OUTSIDE_COVER_AREA, kNone, true},
      {ENT_OUTSIDE_COVER_AREA, BAS_IGNORE_BEACONS, RegionOutdoor, true, -1, ENT_OUTDOOR, BCA_EXITED, false},
      {ENT_OUTSIDE_COVER_AREA, BAS_INIT, RegionOutdoor, true, -1, ENT_INIT, kNone, false},
      {ENT_OUTSIDE_COVER_AREA, BAS_TRUST_BEACONS, RegionOutdoor, true, -1, ENT_BLE_COVERED, BCA_ENTERED,
       false},
      {ENT_OUTSIDE_COVER_AREA, BAS_OTHER, RegionOutdoor, true, -1, ENT_OUTSIDE_COVER_AREA, kNone, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << "from " << c.from << " audit " << c.audit << " regions " << c.regions);
    setNavigation(c.from);
    settings.providerOperatingRegions = static_cast<OperatingRegionType>(c.regions);
    settings.providerWantList = c.chirpsWanted ? FeedWithBeaconChirps : FeedWithNone;
    // Set anew for each row, because a query may have stored another floor here in the row before.
    settings.elmLastKnownFloorId = c.lastKnownFloor;
    // The floor of -1 rules out a floor change, so regionsRule sees the last known floor of the
    // row.
    audit.answerAudit(-1, c.audit);
    listener.errors.clear();
    listener.coverage.clear();

    elm.getProviderPosition();
    EXPECT_EQ(settings.environment.navigationType, c.to);
    EXPECT_EQ(elm.environment.navigationType, c.to); // the change reaches the arbiter too
    if (c.coverage == kNone) {
      EXPECT_TRUE(listener.coverage.empty());
    } else {
      // Compares the whole list, so a second report for the same change would fail too.
      EXPECT_EQ(listener.coverage, std::vector<BeaconCoverageAreaStateType>{
                                       static_cast<BeaconCoverageAreaStateType>(c.coverage)});
    }
    // Asserted, as the lines below read the first error.
    ASSERT_EQ(listener.errors.size(), c.error4 ? 1U : 0U);
    if (c.error4) {
      EXPECT_EQ(listener.errors[0].severityLevel, EST_ERROR);
      EXPECT_EQ(listener.errors[0].errorCode, EC_ELM_STATE_MACHINE);
    }
    // Error 4 is only reported; it must not stop the engine.
    EXPECT_FALSE(algorithm.isDisabled());
  }
}

TEST_F(QueryTest, ErrorFourOnEveryQueryTickThatMeetsIt) {
  setNavigation(ENT_BLE_COVERED);
  audit.answerAudit(-1, BAS_UNKNOWN);
  for (int i = 0; i < 3; ++i) {
    // Clearing the flag makes the next call run a query again; the three reports below depend on
    // it.
    elm.tick = false;
    elm.getCookedEstimatedLocation();
  }
  EXPECT_EQ(listener.errors.size(), 3U);
  // The unknown audit state left the type alone, which is why each tick meets the same error.
  EXPECT_EQ(settings.environment.navigationType, ENT_BLE_COVERED);
  EXPECT_FALSE(algorithm.isDisabled());
}

TEST_F(QueryTest, WithoutBeaconProvidersTheFirstQueryGoesStraightToTheRegionsRule) {
  // The Audit is not configured: its probe is never asked.
  elm.providerMask = None;
  // Without chirps in the want list, ENT_UNKNOWN skips ENT_INIT and takes the regions rule in the
  // same tick.
  settings.providerWantList = FeedWithGPS;
  settings.providerOperatingRegions = RegionOutdoor;
  setNavigation(ENT_UNKNOWN);
  // If the probe were asked, floor 9 would count as a floor change and BAS_TRUST_BEACONS would be
  // read.
  audit.answerAudit(9, BAS_TRUST_BEACONS);
  const IndoorLocation answer = elm.getProviderPosition();
  EXPECT_EQ(audit.queries, 0);
  EXPECT_EQ(settings.environment.navigationType, ENT_OUTDOOR);
  EXPECT_NE(answer.floorId, 9); // no floor change from an Audit that is not configured
  // No provider gives a floor, so processFloor supplies the default: the state has just become
  // ENT_OUTDOOR, it was no later than ENT_INIT, and no floor was known.
  EXPECT_EQ(settings.elmLastKnownFloorId, kDefaultFloor);
}

// ---- Discards by navigation state

TEST_F(QueryTest, ProvidersThatCannotWorkInTheStateAreDiscarded) {
  struct Case {
    EnvironmentNavigationType navigation;
    // Each pairing leads back to the same type, for instance BAS_INIT in ENT_INIT, while BAS_OTHER
    // matches no branch of the table. The discard is thus judged in the state of the row.
    BeaconAuditStateType audit; // keeps the state
    int regions;
    bool discarded;
  };
  // The first and last rows mark the extremes: in ENT_INIT a provider without any region is kept,
  // and in ENT_OUTSIDE_COVER_AREA one with all three regions is dropped.
  const Case cases[] = {
      {ENT_INIT, BAS_INIT, RegionNone, false},
      {ENT_BLE_COVERED, BAS_TRUST_BEACONS, RegionIndoorBle, false},
      {ENT_BLE_COVERED, BAS_TRUST_BEACONS, RegionOutdoor, true},
      {ENT_INDOOR_NOBLE, BAS_OTHER, RegionIndoorNoBle, false},
      {ENT_INDOOR_NOBLE, BAS_OTHER, RegionIndoorBle | RegionOutdoor, true},
      {ENT_OUTDOOR, BAS_OTHER, RegionOutdoor, false},
      {ENT_OUTDOOR, BAS_OTHER, RegionIndoorBle | RegionIndoorNoBle, true},
      {ENT_OUTSIDE_COVER_AREA, BAS_OTHER, RegionIndoorBle | RegionIndoorNoBle | RegionOutdoor, true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << "navigation " << c.navigation << " regions " << c.regions);
    setNavigation(c.navigation);
    audit.answerAudit(-1, c.audit);
    ProbeMaster &probe = addProbe(elm, GPS, c.regions);
    IndoorLocation fix = probeFix(GPS, 0, 0.8f);
    fix.description = "probe";
    probe.answerLocation(fix);

    const IndoorLocation answer = elm.getProviderPosition();
    const beacons::LocationProviderInfo &info = infoOf(probe);
    EXPECT_EQ(probe.queries, 1); // a discarded master is still asked
    EXPECT_EQ(info.lastQueryTime, clock.now());
    // The valid time is renewed before the discard, so it holds for dropped answers as well.
    EXPECT_EQ(info.lastValidTime, clock.now());
    EXPECT_EQ(info.lastEstimate.isValid(), !c.discarded);
    // The empty estimate that replaces a dropped one must still say whose it is.
    EXPECT_EQ(info.lastEstimate.provider, GPS);
    EXPECT_EQ(info.lastEstimate.description, "probe");
    EXPECT_EQ(answer.isValid(), !c.discarded);
    // Removes the probe of this row so that the next one is the only provider again. The
    // references probe and info must not be used after this.
    elm.providers.pop_back();
  }
}

TEST_F(QueryTest, DiscardedGpsStillShowsItsColourDot) {
  // Both floors are set, so the empty answer is given floor 4 by processFloor and then matches the
  // last floor, which avoids a floor change.
  settings.elmLastKnownFloorId = 4;
  settings.elmLastFloorId = 4;
  setNavigation(ENT_BLE_COVERED);
  audit.answerAudit(-1, BAS_TRUST_BEACONS);
  ProbeMaster &gps = addProbe(elm, GPS, RegionOutdoor);
  // Floor 9 differs from the arbiter's 4, to show which of the two the dot carries.
  const IndoorLocation fix = probeFix(GPS, 0, 0.8f, 9);
  gps.answerLocation(fix);
  // Two ticks record the dot twice, yet only one is expected when the dots are drawn.
  for (int tick = 0; tick < 2; ++tick) {
    const IndoorLocation answer = elm.getProviderPosition();
    EXPECT_EQ(answer.description, "nobody");
    EXPECT_FALSE(infoOf(gps).lastEstimate.isValid());
  }
  algorithm.drawColorDots();
  ASSERT_EQ(listener.colorDots.size(), 1U);
  const IndoorLocation &dot = listener.colorDots[0].location;
  EXPECT_EQ(dot.provider, GPS);
  EXPECT_EQ(dot.latitude, fix.latitude);
  EXPECT_EQ(dot.floorId, 4); // the floor the arbiter last accepted
}

// ---- Clearing what a provider cannot answer, and the query times

TEST_F(QueryTest, ImpossibleFieldsAreClearedAndValidTimesKept) {
  // ENT_INIT discards nothing by region, so an empty field below can only come from the clearing.
  setNavigation(ENT_INIT);
  audit.answerAudit(-1, BAS_INIT);
  ProbeMaster &noFloor = addProbe(elm, CMX, RegionIndoorBle, RespondWithLatLon);
  ProbeMaster &floorOnly = addProbe(elm, Mist, RegionIndoorBle, RespondWithFloor);
  // Both probes answer the same kind of fix with a position and floor 6. The first may give only a
  // position and loses the floor; the second may give only a floor and loses the position, which
  // makes it invalid.
  noFloor.answerLocation(probeFix(CMX, 0, 0.5f, 6));
  floorOnly.answerLocation(probeFix(Mist, 0, 0.5f, 6));
  elm.getProviderPosition();
  EXPECT_EQ(infoOf(noFloor).lastEstimate.floorId, -1);
  EXPECT_TRUE(infoOf(noFloor).lastEstimate.isValid());
  EXPECT_EQ(infoOf(floorOnly).lastEstimate.floorId, 6);
  EXPECT_FALSE(infoOf(floorOnly).lastEstimate.isValid());
  // The raw answer held a position, but validity is judged after the clearing, so the time was
  // never written.
  EXPECT_EQ(infoOf(floorOnly).lastValidTime, 0.0);

  // Kept before the clock moves, to tell the last valid answer from the last query.
  const double firstQuery = clock.now();
  clock.advance(1.0);
  noFloor.answerLocation(IndoorLocation(CMX));
  elm.getProviderPosition();
  const beacons::LocationProviderInfo &info = infoOf(noFloor);
  EXPECT_EQ(info.lastQueryTime, clock.now());
  EXPECT_EQ(info.lastValidTime, firstQuery);
  // The empty answer still carries the time of the valid one before it.
  EXPECT_EQ(info.lastEstimate.previousValidTime, firstQuery);
}

TEST_F(QueryTest, AnswerWithoutRadiusGetsOneFromItsFactor) {
  setNavigation(ENT_INIT);
  audit.answerAudit(-1, BAS_INIT);
  ProbeMaster &cmx = addProbe(elm, CMX, RegionIndoorBle, RespondWithLatLon);
  // With no floor in the fix and none known, the floor stays -1, which leads to the branch that
  // derives the radius.
  IndoorLocation fix = probeFix(CMX, 0, 0.8f, -1);
  fix.confidenceRadius = 0;
  cmx.answerLocation(fix);
  IndoorLocation expected = fix;
  expected.confidenceRadiusFROMconfidenceFactor();
  // Guards the comparison below, which would also pass if both radii were 0.
  ASSERT_GT(expected.confidenceRadius, 0.0f);
  EXPECT_EQ(elm.getProviderPosition().confidenceRadius, expected.confidenceRadius);
}

// ---- Selection

TEST_F(QueryTest, MostConfidentSelection) {
  struct Case {
    std::vector<float> factors;
    int winner; // index, or -1 for nobody
  };
  // Only a strictly greater factor replaces the best so far, so 0.8 and 0.8 leave index 0 as
  // winner. In 0.09 and 0.1 the first is below the bound and the second exactly on it, so index 1
  // wins.
  const Case cases[] = {
      {{0.8f, 0.8f}, 0}, {{0.5f, 0.9f}, 1}, {{0.9f, 0.5f}, 0}, {{0.09f}, -1}, {{0.09f, 0.1f}, 1}, {{}, -1},
  };
  settings.elm.providerSelectionType = EST_MostConfident;
  // The Audit is never a candidate, however confident.
  infoOf(audit).lastEstimate = probeFix(Audit, 50, 1.0f);
  for (const Case &c : cases) {
    SCOPED_TRACE(c.winner);
    // Drops the probes of the previous row and keeps the Audit, whose factor of 1.0 would beat
    // each candidate if it were let in.
    elm.providers.resize(1);
    for (std::size_t i = 0; i < c.factors.size(); ++i) {
      addProbe(elm, i == 0 ? CMX : Mist, RegionIndoorBle);
      // The estimate is written straight into the entry, as no query runs here. The index goes
      // into the fix as its offset, so the latitude tells which entry won.
      elm.providers.back().lastEstimate = probeFix(i == 0 ? CMX : Mist, static_cast<double>(i), c.factors[i]);
    }
    const IndoorLocation best = elm.extractPositionFromEstimates();
    if (c.winner < 0) {
      EXPECT_EQ(best.description, "nobody");
      EXPECT_EQ(best.provider, ELM);
      EXPECT_FALSE(best.isValid());
    } else {
      EXPECT_EQ(best.latitude, probeFix(CMX, c.winner, 0.5f).latitude);
    }
  }
}

TEST_F(QueryTest, MeanSelectionIsTheCentreOfTheCandidates) {
  settings.elm.providerSelectionType = EST_Mean;
  addProbe(elm, CMX, RegionIndoorBle);
  elm.providers.back().lastEstimate = probeFix(CMX, 10, 0.5f);
  addProbe(elm, Mist, RegionIndoorBle);
  // Offsets 10 and 30 give a centre of 20, and factors 0.5 and 0.9 give 0.7. The centre is not
  // weighted: weighting by factor would give about 22.9.
  elm.providers.back().lastEstimate = probeFix(Mist, 30, 0.9f);
  addProbe(elm, GPS, RegionOutdoor);
  // Let in, this far offset would move the centre from 20 to 180.
  elm.providers.back().lastEstimate = probeFix(GPS, 500, 0.09f); // not a candidate
  const IndoorLocation mean = elm.extractPositionFromEstimates();
  EXPECT_NEAR(mean.latitude, probeFix(None, 20, 0).latitude, 1e-12);
  EXPECT_FLOAT_EQ(mean.confidenceFactor, 0.7f);
  // The result carries the bits of the providers that took part, without GPS.
  EXPECT_EQ(mean.provider, CMX | Mist);

  // A selection type outside the named ones takes the default branch and gives an empty location.
  settings.elm.providerSelectionType = static_cast<ElmProviderSelectionType>(7);
  EXPECT_FALSE(elm.extractPositionFromEstimates().isValid());
}

// ---- Floors

TEST_F(QueryTest, ProcessFloorFillsOnlyAnUnknownFloor) {
  struct Case {
    std::int64_t floor;
    EnvironmentNavigationType navigation;
    EnvironmentNavigationType before;
    std::int64_t lastKnown;
    std::int64_t expected;
  };
  // The default floor needs all of its conditions at once: the rows from ENT_BLE_COVERED, with
  // known floor 4, and outside the covered area each break one and get the last known floor
  // instead, even when that is -1.
  const Case cases[] = {
      {5, ENT_OUTDOOR, ENT_INIT, -1, 5},
      {-1, ENT_BLE_COVERED, ENT_INIT, 4, 4},
      {-1, ENT_OUTDOOR, ENT_INIT, -1, kDefaultFloor},
      {-1, ENT_OUTDOOR, ENT_UNKNOWN, -1, kDefaultFloor},
      {-1, ENT_OUTDOOR, ENT_BLE_COVERED, -1, -1},
      {-1, ENT_OUTDOOR, ENT_INIT, 4, 4},
      {-1, ENT_OUTSIDE_COVER_AREA, ENT_INIT, -1, -1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.floor << " " << c.navigation << " " << c.before << " "
                                    << c.lastKnown);
    elm.environment.navigationType = c.navigation;
    elm.environment.navigationWas = c.before;
    settings.elmLastKnownFloorId = c.lastKnown;
    IndoorLocation location = probeFix(CMX, 0, 0.5f, c.floor);
    elm.processFloor(location);
    EXPECT_EQ(location.floorId, c.expected);
  }
}

TEST_F(QueryTest, AuditFloorChangeGivesAFloorOnlyAnswerAndResetsTheArbiter) {
  settings.elmLastKnownFloorId = 2;
  settings.elmLastFloorId = 2;
  setNavigation(ENT_BLE_COVERED);
  ProbeMaster &beryl = addProbe(elm, Beryl, RegionIndoorBle);
  beryl.answerLocation(probeFix(Beryl, 0, 0.8f, 2));
  // Equal to the last known floor, so this tick is an ordinary one that yields a good position
  // before the change.
  audit.answerAudit(2, BAS_TRUST_BEACONS);
  elm.tick = false;
  ASSERT_TRUE(elm.getCookedEstimatedLocation().location.isValid());
  ASSERT_TRUE(elm.lastGoodLocation.isValid());
  // Only the resets caused by the change should be counted below.
  beryl.resets.clear();

  // Floor 3 against the known 2 is the change. Beryl still answers a valid position on floor 2,
  // which must not get through.
  audit.answerAudit(3, BAS_TRUST_BEACONS);
  elm.tick = false;
  const IndoorLocation changed = elm.getCookedEstimatedLocation().location;
  EXPECT_FALSE(changed.isValid());
  EXPECT_EQ(changed.floorId, 3);
  EXPECT_EQ(changed.provider, None);
  EXPECT_EQ(changed.description, "FloorOnly");
  EXPECT_FALSE(infoOf(beryl).lastEstimate.isValid()); // every provider is discarded on a change
  EXPECT_EQ(beryl.resets, std::vector<ResetType>{RT_FLOOR_CHANGE});
  // The Audit is skipped as a provider in the query, yet it is reset with the others.
  EXPECT_EQ(audit.resets, std::vector<ResetType>{RT_FLOOR_CHANGE});
  EXPECT_EQ(settings.elmLastKnownFloorId, 3);
  EXPECT_EQ(settings.elmLastFloorId, 3);
  EXPECT_FALSE(elm.smoothingQueue.empty()); // the floor change keeps the smoothing queue

  // The same audit floor again is no change.
  beryl.answerLocation(probeFix(Beryl, 0, 0.8f, 3));
  elm.tick = false;
  const IndoorLocation next = elm.getCookedEstimatedLocation().location;
  EXPECT_TRUE(next.isValid());
  EXPECT_EQ(next.floorId, 3);
  // Still the one reset from the change, as the known floor is now 3 as well.
  EXPECT_EQ(beryl.resets.size(), 1U);
}

TEST_F(QueryTest, FirstFloorIsNoChangeToReset) {
  setNavigation(ENT_BLE_COVERED);
  // With no floor known yet, 3 does count as a floor change and gives a floor-only answer, but
  // there is no old floor whose data would have to be reset.
  audit.answerAudit(3, BAS_TRUST_BEACONS);
  ProbeMaster &beryl = addProbe(elm, Beryl, RegionIndoorBle);
  const IndoorLocation answer = elm.getProviderPosition();
  EXPECT_EQ(answer.floorId, 3);
  EXPECT_TRUE(beryl.resets.empty());
  EXPECT_EQ(settings.elmLastKnownFloorId, 3);
}

TEST_F(QueryTest, ProviderFloorChangeResetsTheArbiter) {
  settings.elmLastKnownFloorId = 4;
  settings.elmLastFloorId = 4;
  setNavigation(ENT_BLE_COVERED);
  // The Audit offers no floor, so the change can only come from the provider's floor 5 against the
  // last 4.
  audit.answerAudit(-1, BAS_TRUST_BEACONS);
  ProbeMaster &beryl = addProbe(elm, Beryl, RegionIndoorBle);
  beryl.answerLocation(probeFix(Beryl, 0, 0.8f, 5));
  const IndoorLocation answer = elm.getProviderPosition();
  // Unlike a change found by the Audit, this one keeps the position that brought the new floor.
  EXPECT_TRUE(answer.isValid());
  EXPECT_EQ(answer.floorId, 5);
  EXPECT_EQ(beryl.resets, std::vector<ResetType>{RT_FLOOR_CHANGE});
  EXPECT_EQ(settings.elmLastKnownFloorId, 5);
  EXPECT_EQ(settings.elmLastFloorId, 5);
}

} // namespace
} // namespace algorithm

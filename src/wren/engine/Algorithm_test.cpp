/*
 * Checks the engine from the outside through a recording listener, captured diagnostics and a
 * clock the tests move: attachment to the settings, routing of feeds and cooked records,
 * telemetry, the fatal-error latch, the single-thread guard and the kinds of reset. A typical test
 * builds an engine, feeds a fix and ticks, then compares events, settings and arbiter state. Where
 * routing matters, a scripted master joins the arbiter and notes what it is fed. Events accumulate
 * in the listener, so tests clear them or remember their count before the step they judge.
 */
#include "wren/engine/Algorithm.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <thread>
#include <variant>

#include "wren/accelerometer/AccelerometerSensorData.h"
#include "wren/beacons/AuditRawEstimateMaster.h"
#include "wren/beacons/BeaconList.h"
#include "wren/beacons/BeaconReadingPtrList.h"
#include "wren/beacons/FingerprintFloorData.h"
#include "wren/compass/CompassSensorData.h"
#include "wren/graph/IndoorLocationList.h"
#include "wren/gyroscope/GyroSensorData.h"
#include "wren/rawestimates/CMXRawEstimateMaster.h"
#include "wrentest/EngineFixture.h"

namespace {

using namespace algorithm::settings;
using algorithm::Algorithm;
using algorithm::FeedPayload;
using algorithm::Telemetry;
using wrentest::EngineTest;
using wrentest::ScriptedMaster;
namespace graph = algorithm::graph;
namespace helpers = algorithm::helpers;

// Mask of the low 24 bits. Feed types are bit flags, so a scripted master given this mask asks for
// each feed the tests send.
constexpr int kEveryFeed = 0xFFFFFF;

using wrentest::addScriptedMaster;

TEST_F(EngineTest, ConstructionAttachesToTheSettingsAndDestructionDetaches) {
  build();
  EXPECT_EQ(settings.algo, engine.get());
  EXPECT_EQ(settings.startTime, kStart);
  EXPECT_EQ(settings.lastRunTime, kStart);
  EXPECT_EQ(settings.algoCurrentFloorId, -1);
  EXPECT_EQ(engine->getCookedAccelerometerData().motion, MT_LOCKED_STATIONARY);
  EXPECT_EQ(engine->getCookedBlueDot().provider, Algo);
  EXPECT_FALSE(engine->getCookedBlueDot().isValid());
  // Without the Audit the arbiter warns while it is built, through the listener already set.
  ASSERT_EQ(listener.errors(EC_NO_ESTIMATE_BY_AUDIT).size(), 1u);
  EXPECT_EQ(listener.errors(EC_NO_ESTIMATE_BY_AUDIT)[0].error.severityLevel, EST_WARNING);

  // Destroys the engine. The settings outlive it, so its destructor has to clear settings.algo, or
  // the forwards below would follow a dangling pointer.
  engine.reset();
  EXPECT_EQ(settings.algo, nullptr);
  // The settings' forwards do nothing without an engine.
  const std::size_t seen = listener.events.size();
  settings.drawRedDotPositions(graph::IndoorLocationList());
  settings.notifyListenerError(EST_FATAL, EC_ELM_STATE_MACHINE);
  settings.setNavigationType(ENT_OUTDOOR);
  EXPECT_EQ(settings.getSelectedDot(GDT_BLUE_DOT).provider, None);
  EXPECT_EQ(listener.events.size(), seen);
}

TEST_F(EngineTest, SettingsForwardsReachTheListener) {
  build();
  listener.events.clear();
  settings.drawGreenDotPositions(graph::IndoorLocationList());
  settings.drawRedDotPositions(graph::IndoorLocationList());
  settings.sendLogString("not wanted");
  listener.wantsLogStrings = true;
  settings.sendLogString("wanted");
  settings.notifyListenerBeaconCoverageAreaState(BCA_EXITED);
  EXPECT_EQ(listener.kinds(), (std::vector<std::string>{"GreenDotPositionsUpdate", "RedDotPositionsUpdate",
                                                        "SendLogString", "BeaconCoverageAreaStateChange"}));
}

TEST_F(EngineTest, EveryFeedReachesTheComponentsThatWantIt) {
  build();
  ScriptedMaster &spy = addScriptedMaster(elm(), Guide, kEveryFeed, &settings);
  algorithm::beacons::BeaconReadingPtrList chirps;
  algorithm::beacons::BeaconList beacons;
  algorithm::beacons::FingerprintFloorData floorData("", kFloor, FRF_CSV_TEXT);
  graph::IndoorLocation location = fix();
  algorithm::accelerometer::AccelerometerSensorData accel{0, -0.64, -0.77};
  algorithm::compass::CompassSensorData compass;
  compass.trueHeading = 90;
  compass.headingAccuracy = 5;
  algorithm::gyroscope::GyroSensorData gyro;
  Environment environment(EMT_NO_CHANGE, ENT_NO_CHANGE, MET_UNKNOWN);

  struct Case {
    DataFeedType type;
    FeedPayload payload;
    bool accelStamped;
    bool gyroStamped;
  };
  const Case cases[] = {
      {FeedWithBeaconChirps, &chirps, false, false},
      {FeedWithBeaconList, &beacons, false, false},
      {FeedWithBeaconFloor, &floorData, false, false},
      {FeedWithCMX, &location, false, false},
      {FeedWithMist, &location, false, false},
      {FeedWithEnvironment, &environment, false, false},
      {FeedWithAccelerometerSensorData, &accel, true, false},
      {FeedWithCompassSensorData, &compass, false, false},
      {FeedWithGyroSensorData, &gyro, false, true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.type);
    clock.advance(1);
    // Both times go back to 0 and the clock moves on a second per row, so a nonzero time can only
    // come from this row's feed.
    settings.lastSensorAccelTime = 0;
    settings.lastSensorGyroTime = 0;
    spy.fed.clear();
    engine->feedData(c.type, c.payload);
    ASSERT_EQ(spy.fed.size(), 1u);
    EXPECT_EQ(spy.fed[0], c.type);
    EXPECT_EQ(settings.lastSensorAccelTime, c.accelStamped ? clock.now() : 0.0);
    EXPECT_EQ(settings.lastSensorGyroTime, c.gyroStamped ? clock.now() : 0.0);
  }
  // The chirps stamp the arbiter's time, the compass reaches the heading master, and the environment
  // handed on is the settings' own after the merge.
  EXPECT_GT(settings.lastSensorBleTime, 0.0);
  EXPECT_EQ(engine->getCookedCompassData().compassHeadingCooked, 90);
  // Cleared so that at(0) is the payload of the next feed. Comparing addresses, not contents,
  // shows that the master gets the settings' merged environment and not the caller's record.
  spy.payloads.clear();
  engine->feedData(FeedWithEnvironment, &environment);
  EXPECT_EQ(algorithm::payloadAs<Environment>(spy.payloads.at(0)), &settings.environment);
  EXPECT_EQ(static_cast<const algorithm::CMXRawEstimateMaster *>(elm().getMaster(CMX))->storedFix.latitude,
            location.latitude);
}

TEST_F(EngineTest, TheTickRoutesItsCookedRecords) {
  build();
  ScriptedMaster &spy = addScriptedMaster(elm(), Guide, kEveryFeed, &settings);
  feedCmx(fix());
  tick();
  const auto routed = [&](DataFeedType type) { return std::count(spy.fed.begin(), spy.fed.end(), type); };
  // These counts cover one whole tick. With no route set, no route record goes out, while the
  // cooked motion and step records go out once.
  EXPECT_EQ(routed(FeedWithAccelerometerCooked), 1);
  EXPECT_EQ(routed(FeedWithStepCooked), 1);
  EXPECT_EQ(routed(FeedWithRouteCooked), 0);
  EXPECT_EQ(routed(FeedWithCompassSensorData), 1); // the floor-change reset's unknown heading

  graph::LongList route;
  route.push_back(1);
  route.push_back(2);
  engine->setHighlightedEdgeIDsWithNodeIDs(route);
  // Cleared after the route is set, so that only what the next tick routes is counted: the route
  // record now goes out beside the step record.
  spy.fed.clear();
  tick();
  EXPECT_EQ(routed(FeedWithStepCooked), 1);
  EXPECT_EQ(routed(FeedWithRouteCooked), 1);
}

TEST_F(EngineTest, PayloadOfAnotherKindIsRefusedWithADiagnosticLine) {
  build();
  Environment environment(EMT_NO_CHANGE, ENT_OUTDOOR, MET_UNKNOWN);
  diagnostics.clear();
  // The payload's kind is checked against the feed type before anything in it is used, so the
  // outdoor navigation type of this record does not reach the settings.
  engine->feedData(FeedWithCMX, &environment);
  EXPECT_NE(diagnostics.text().find("Algorithm::feedData refused a payload that is not the record of feed 8"),
            std::string::npos);
  EXPECT_EQ(settings.environment.navigationType, ENT_UNKNOWN);

  graph::IndoorLocation location = fix();
  diagnostics.clear();
  // Each of the two flags goes with a location, yet both at once name no single feed, so the
  // combination is refused as well.
  engine->feedData(static_cast<DataFeedType>(FeedWithCMX | FeedWithMist), &location);
  EXPECT_NE(diagnostics.text().find("refused"), std::string::npos);

  // A null record of the right kind is ignored quietly.
  diagnostics.clear();
  // The cast gives the null pointer the type of the expected record. It therefore passes the kind
  // check and is then dropped without a line, and the CMX master keeps no fix.
  engine->feedData(FeedWithCMX, static_cast<graph::IndoorLocation *>(nullptr));
  engine->feedData(FeedWithEnvironment, static_cast<Environment *>(nullptr));
  EXPECT_EQ(diagnostics.text(), "");
  EXPECT_FALSE(
      static_cast<const algorithm::CMXRawEstimateMaster *>(elm().getMaster(CMX))->storedFix.isValid());
}

TEST_F(EngineTest, FloorDiagnosticsOfAFingerprintFeedOnlyWhenChirpsAreWanted) {
  build();
  algorithm::beacons::FingerprintFloorData floorData("", kFloor, FRF_CSV_TEXT);
  listener.events.clear();
  engine->feedData(FeedWithBeaconFloor, &floorData);
  EXPECT_EQ(listener.count("FloorDiagInfo"), 0u);
  // Adds the flag to the list already there, so nothing else wanted is lost. The cast is needed
  // because | on these enumerators gives an integer.
  settings.providerWantList = static_cast<DataFeedType>(settings.providerWantList | FeedWithBeaconChirps);
  engine->feedData(FeedWithBeaconFloor, &floorData);
  ASSERT_EQ(listener.count("FloorDiagInfo"), 1u);
  // The event reports -1 and not the kFloor of the fed data: a new engine starts with floor -1,
  // and no tick has chosen another yet.
  EXPECT_EQ(listener.events.back().id, -1);
}

TEST_F(EngineTest, EnvironmentFeedSetsTheEdgeThresholdOnANavigationChange) {
  build();
  // A valid orange dot has to be in place before the first change, because the checks at the end
  // of the test expect it as the position at turn.
  engine->setCookedOrangeDot(fix(30));
  struct Step {
    // The steps build on each other, since the type persists between feeds. The threshold is 15
    // for the outdoor and out-of-coverage types and 5 for the covered and indoor ones. An ignored
    // value keeps both, so the three rows after ENT_OUTSIDE_COVER_AREA still expect 15.
    int navigation;
    double threshold;
    int expected;
  };
  // 0 is no change; 7 and -1 are not navigation types and are ignored.
  const Step steps[] = {{ENT_OUTDOOR, 15, ENT_OUTDOOR},
                        {ENT_BLE_COVERED, 5, ENT_BLE_COVERED},
                        {ENT_OUTSIDE_COVER_AREA, 15, ENT_OUTSIDE_COVER_AREA},
                        {ENT_NO_CHANGE, 15, ENT_OUTSIDE_COVER_AREA},
                        {7, 15, ENT_OUTSIDE_COVER_AREA},
                        {-1, 15, ENT_OUTSIDE_COVER_AREA},
                        {ENT_INDOOR_NOBLE, 5, ENT_INDOOR_NOBLE}};
  for (const Step &step : steps) {
    SCOPED_TRACE(step.navigation);
    Environment environment(EMT_NO_CHANGE, static_cast<EnvironmentNavigationType>(step.navigation),
                            MET_UNKNOWN);
    engine->feedData(FeedWithEnvironment, &environment);
    EXPECT_EQ(settings.environment.navigationType, step.expected);
    EXPECT_EQ(settings.EDGE_THRESHOLD, step.threshold);
    EXPECT_EQ(elm().environment.navigationType, step.expected);
  }
  // A feed that keeps the navigation type leaves a threshold set otherwise alone.
  settings.EDGE_THRESHOLD = 7;
  // The 7 is neither of the two values a navigation change sets, so finding it again shows that
  // the threshold was left alone, while the motion and magnetic types of the same feed are still
  // merged.
  Environment same(EMT_STATIONARY, ENT_INDOOR_NOBLE, MET_NEVER_TRUST_COMPASS);
  engine->feedData(FeedWithEnvironment, &same);
  EXPECT_EQ(settings.EDGE_THRESHOLD, 7);
  EXPECT_EQ(settings.environment.motionType, EMT_STATIONARY);
  EXPECT_EQ(settings.environment.magneticType, MET_NEVER_TRUST_COMPASS);
  engine->setNavigationType(static_cast<EnvironmentNavigationType>(9));
  EXPECT_EQ(settings.environment.navigationType, ENT_INDOOR_NOBLE);
  // A change remembers the valid orange dot as the position at turn of the new type.
  EXPECT_EQ(engine->getSelectedDot(GDT_LAST_GOOD_ORANGE_DOT).latitude, fix(30).latitude);
  EXPECT_EQ(engine->getSelectedDot(GDT_POSITION_AT_TURN).longitude, fix(30).longitude);
  EXPECT_EQ(engine->getLastRawEstimatedPositionAtTurn().longitude, fix(30).longitude);
}

TEST_F(EngineTest, ColourDotsAreDrawnInAscendingProviderOrder) {
  build();
  graph::IndoorLocation beryl = fix(10);
  beryl.provider = Beryl;
  beryl.description = "beryl label";
  graph::IndoorLocation cmx = fix(20);
  cmx.provider = CMX;
  graph::IndoorLocation uncoloured = fix(30);
  uncoloured.provider = Heading;
  // Recorded as Heading, Beryl, CMX, the reverse of the expected order, so the drawing order must
  // come from the provider and not from the time of recording. The second CMX dot takes the place
  // of the first: four records, three events.
  settings.recordColorDot(uncoloured);
  settings.recordColorDot(beryl);
  settings.recordColorDot(cmx);
  cmx.description = "newer";
  settings.recordColorDot(cmx); // replaces
  listener.events.clear();
  engine->drawColorDots();
  ASSERT_EQ(listener.events.size(), 3u);
  const auto &first = listener.events[0].dot;
  const auto &second = listener.events[1].dot;
  const auto &third = listener.events[2].dot;
  EXPECT_EQ(first.location.provider, CMX);
  EXPECT_EQ(first.location.description, "newer");
  EXPECT_EQ(std::vector<int>({first.color.red, first.color.green, first.color.blue, first.color.alpha}),
            std::vector<int>({128, 0, 128, 255}));
  EXPECT_EQ(second.location.provider, Beryl);
  EXPECT_EQ(second.location.description, "beryl label");
  EXPECT_EQ(second.color.blue, 255);
  EXPECT_EQ(third.location.provider, Heading);
  EXPECT_EQ(third.color.alpha, 0); // no colour of its own
}

TEST_F(EngineTest, DroppedPinIsAColourDotOfTheCurrentFloor) {
  build();
  feedCmx(fix());
  tick();
  // Floor 555 and confidence 0.2 are there to be overridden: the engine puts the pin on the
  // current floor with provider Corvo and confidence 1, and keeps its coordinates.
  graph::IndoorLocation pin = fix(70, 0.2f, 555);
  engine->setDroppedPin(pin);
  const graph::IndoorLocation dropped = engine->getDroppedPin();
  EXPECT_EQ(dropped.floorId, kFloor);
  EXPECT_EQ(dropped.provider, Corvo);
  EXPECT_EQ(dropped.confidenceFactor, 1.0f);
  EXPECT_EQ(settings.getSelectedDot(GDT_DROPPED_PIN).latitude, pin.latitude);
  listener.events.clear();
  engine->drawColorDots();
  EXPECT_EQ(listener.events.back().dot.location.provider, Corvo);
}

TEST_F(EngineTest, SelectedDots) {
  build();
  graph::IndoorLocation orange = fix(25);
  engine->setCookedOrangeDot(orange);
  EXPECT_EQ(engine->getSelectedDot(GDT_ORANGE_DOT).longitude, orange.longitude);
  EXPECT_EQ(settings.getSelectedDot(GDT_ORANGE_DOT).longitude, orange.longitude);
  EXPECT_EQ(engine->getSelectedDot(GDT_BLUE_DOT).provider, Algo);
  // These values select no dot. The answer is an invalid location of provider None, which tells it
  // apart from a blue dot not yet computed, whose provider is Algo.
  for (int type : {5, 6, 7, -1}) {
    const graph::IndoorLocation none = engine->getSelectedDot(static_cast<GetDotType>(type));
    EXPECT_EQ(none.provider, None) << type;
    EXPECT_FALSE(none.isValid()) << type;
  }
}

TEST_F(EngineTest, TelemetryOfAnUnknownTypeOrAMissingMaster) {
  build();
  for (int type : {2, 3, 6}) {
    diagnostics.clear();
    EXPECT_TRUE(
        std::holds_alternative<std::monostate>(engine->getTelemetry(static_cast<TelemetryDataType>(type))));
    EXPECT_EQ(diagnostics.text(),
              "Algorithm::getTelemetry unknown TelemetryDataType " + std::to_string(type) + "\n");
  }
}

TEST_F(EngineTest, TelemetryOfTheSettingsTextsIsKeptUntilTheNextCall) {
  build();
  const Telemetry init = engine->getTelemetry(ATD_INIT_SETTINGS);
  ASSERT_TRUE(std::holds_alternative<const std::string *>(init));
  const std::string *text = std::get<const std::string *>(init);
  // Compared before the next call, because both texts share one string and the dynamic values
  // overwrite this one in place. A caller who wants to keep a text has to copy it.
  EXPECT_EQ(*text, settings.toStringInitSettings());
  const Telemetry dynamic = engine->getTelemetry(ATD_DYNAMIC_VALUES);
  EXPECT_EQ(std::get<const std::string *>(dynamic), text); // the same text, now the dynamic values
  EXPECT_EQ(text->rfind("Dynamic values\n", 0), 0u);
  EXPECT_NE(text->find("  cookedBlueDot="), std::string::npos);
}

TEST_F(EngineTest, TelemetryOfTheMasters) {
  build(Audit | Beryl);
  auto *audit = static_cast<algorithm::AuditRawEstimateMaster *>(elm().getAuditMaster());
  const Telemetry status = engine->getTelemetry(ATD_AUDIT_STATUS);
  ASSERT_TRUE(std::holds_alternative<const std::string *>(status));
  // Telemetry hands out a pointer to the master's own member and not a copy, so what it points to
  // can change later and lives no longer than the master.
  EXPECT_EQ(std::get<const std::string *>(status), &audit->statusText);
  EXPECT_EQ(
      std::get<const algorithm::beacons::BeaconCounterList *>(engine->getTelemetry(ATD_AUDIT_GOOD_BEACONS)),
      &audit->goodBeacons);
  EXPECT_EQ(
      std::get<const algorithm::beacons::BeaconCounterList *>(engine->getTelemetry(ATD_AUDIT_ROGUE_BEACONS)),
      &audit->rogueBeacons);
  EXPECT_NE(std::get<const algorithm::beacons::BeaconReadingList *>(engine->getTelemetry(ATD_BERYL_CHIRPS)),
            nullptr);
}

// ---- Errors and the fatal latch

TEST_F(EngineTest, ErrorIsPrintedStoredAndSentOnlyWhenWanted) {
  build();
  // Turning this off silences the listener only; the error is still printed and kept as the last
  // error. EST_ERROR also leaves the engine enabled, unlike EST_FATAL.
  listener.wantsErrors = false;
  listener.events.clear();
  diagnostics.clear();
  engine->notifyListenerError(EST_ERROR, EC_NOT_SINGLE_THREADED);
  EXPECT_EQ(listener.events.size(), 0u);
  EXPECT_EQ(engine->getLastError().errorCode, EC_NOT_SINGLE_THREADED);
  EXPECT_EQ(diagnostics.text(),
            algorithm::AlgorithmError(EST_ERROR, EC_NOT_SINGLE_THREADED).toString() + "\n");
  EXPECT_FALSE(engine->isDisabled());
}

TEST_F(EngineTest, AfterAFatalErrorNoListenerOperationIsCalledAgain) {
  build(Audit | CMX);
  feedCmx(fix());
  tick(); // a query tick: the audit moves the navigation state on
  tick(); // a cached tick
  // Kept for the last check of the test. It has to differ from ENT_UNKNOWN, or that check could
  // not tell a type that was kept from one that was cleared.
  const EnvironmentNavigationType navigation = settings.environment.navigationType;
  ASSERT_NE(navigation, ENT_UNKNOWN);
  // An audit master answering a location instead of its audit data.
  for (auto &info : elm().providers) {
    // Replacing info.master destroys the old audit master. elm().auditMaster is a second,
    // non-owning pointer to the same object, so it has to be pointed at the new master before the
    // next tick uses it.
    if (info.master.get() == elm().auditMaster) {
      info.master = std::make_unique<ScriptedMaster>(Audit, FeedWithBeaconChirps, &settings);
      elm().auditMaster = info.master.get();
    }
  }
  listener.events.clear();
  tick();
  ASSERT_FALSE(listener.events.empty());
  EXPECT_EQ(listener.events.back().kind, "SendError");
  EXPECT_EQ(listener.events.back().error.severityLevel, EST_FATAL);
  EXPECT_EQ(listener.events.back().error.errorCode, EC_ELM_STATE_MACHINE);
  EXPECT_EQ(listener.count("SendError"), 1u); // the state machine's error 4 that follows is not sent
  EXPECT_TRUE(engine->isDisabled());

  // From here on the event count must not move, whatever is called: feeds, ticks, a reset, a pin
  // or the settings' forwards.
  const std::size_t seen = listener.events.size();
  feedCmx(fix(60));
  algorithm::beacons::FingerprintFloorData floorData("", kFloor, FRF_CSV_TEXT);
  engine->feedData(FeedWithBeaconFloor, &floorData);
  Environment outdoor(EMT_NO_CHANGE, ENT_OUTDOOR, MET_UNKNOWN);
  engine->feedData(FeedWithEnvironment, &outdoor);
  for (int i = 0; i < 4; ++i) {
    tick();
  }
  engine->reset(RT_FULL);
  engine->setDroppedPin(fix(10));
  engine->setNavigationType(ENT_OUTDOOR);
  settings.drawRedDotPositions(graph::IndoorLocationList());
  settings.recordColorDot(fix(5));
  // A later, milder error must not replace the fatal one, which getLastError() still returns
  // below.
  settings.notifyListenerError(EST_ERROR, EC_NOT_SINGLE_THREADED);
  settings.notifyListenerBeaconCoverageAreaState(BCA_EXITED);
  engine->drawColorDots();
  EXPECT_EQ(listener.events.size(), seen);
  EXPECT_EQ(engine->getLastError().severityLevel, EST_FATAL);
  EXPECT_EQ(settings.environment.navigationType, navigation);
}

// ---- The single-thread guard

TEST_F(EngineTest, GuardedStepsFromACallbackAreReportedAndSkipped) {
  struct Case {
    const char *name;
    std::function<void(Algorithm &)> call;
  };
  const Case cases[] = {
      {"cook", [](Algorithm &engine) { engine.cookAlgorithmInput(); }},
      {"run", [](Algorithm &engine) { engine.runAlgorithm(); }},
      {"reset", [](Algorithm &engine) { engine.reset(RT_FULL); }},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    listener.events.clear();
    // The callback of a pass captures that pass's called flag by reference, so it has to be
    // detached before another engine ticks.
    listener.onBlue = nullptr;
    engine.reset();
    build();
    feedCmx(fix());
    tick(); // green dots seeded
    ASSERT_FALSE(greenDots().empty());
    // The breach counter belongs to the helpers and not to an engine, so it carries over between
    // passes and is compared by difference.
    const int breaches = helpers::getStrangeThreadBehavior();
    const std::size_t from = listener.events.size();
    bool called = false;
    listener.onBlue = [&](const graph::IndoorLocation &) {
      // The flag limits the nested call to one, which makes exactly one report and one breach the
      // right expectation.
      if (!called) {
        called = true;
        c.call(*engine);
      }
    };
    tick();
    EXPECT_TRUE(called);
    ASSERT_EQ(listener.errors(EC_NOT_SINGLE_THREADED, from).size(), 1u);
    EXPECT_EQ(listener.errors(EC_NOT_SINGLE_THREADED, from)[0].error.severityLevel, EST_ERROR);
    EXPECT_EQ(helpers::getStrangeThreadBehavior(), breaches + 1);
    // The step called from the callback did not run: one orange dot per cook, the green dots stayed.
    EXPECT_EQ(listener.count("RawEstimatePositionUpdate", from), 1u);
    EXPECT_FALSE(greenDots().empty());
    // The guard is left clean: the next tick reports nothing.
    listener.onBlue = nullptr;
    const std::size_t next = listener.events.size();
    tick();
    EXPECT_TRUE(listener.errors(EC_NOT_SINGLE_THREADED, next).empty());
  }
}

TEST_F(EngineTest, FeedingFromTheBlueDotCallbackWorks) {
  build();
  feedCmx(fix());
  tick();
  const graph::IndoorLocation moved = fix(45);
  // A feed does not count as a breach of the guard, even in the middle of a run. The CMX master
  // stores the new fix at once.
  listener.onBlue = [&](const graph::IndoorLocation &) { feedCmx(moved); };
  const std::size_t from = listener.events.size();
  tick();
  EXPECT_TRUE(listener.errors(EC_NOT_SINGLE_THREADED, from).empty());
  EXPECT_EQ(static_cast<const algorithm::CMXRawEstimateMaster *>(elm().getMaster(CMX))->storedFix.longitude,
            moved.longitude);
}

TEST_F(EngineTest, GuardHeldByAnotherThreadIsReportedAndTheStepSkipped) {
  build();
  feedCmx(fix());
  tick();
  std::atomic<bool> held{false};
  std::atomic<bool> release{false};
  // The holder keeps the guard until release is set. The main thread first waits for held, or its
  // run could enter before the guard is taken.
  std::thread holder([&] {
    helpers::enterCriticalSection(nullptr);
    held = true;
    while (!release) {
      std::this_thread::yield();
    }
    helpers::exitCriticalSection(nullptr);
  });
  while (!held) {
    std::this_thread::yield();
  }
  const std::size_t from = listener.events.size();
  clock.advance(0.5);
  engine->runAlgorithm(); // about 2 s of tries
  release = true;
  // held and release are locals captured by reference, so the thread must be finished before they
  // go out of scope. Destroying a std::thread that is still joinable would also terminate the
  // program.
  holder.join();
  EXPECT_EQ(listener.errors(EC_NOT_SINGLE_THREADED, from).size(), 2u);
  EXPECT_EQ(listener.count("BluedotPositionUpdate", from), 0u);
  // The first tick ran at kStart + 0.5. The clock then moved on to kStart + 1, but the skipped run
  // left the time alone.
  EXPECT_EQ(settings.lastRunTime, kStart + 0.5);
}

// ---- Resets

TEST_F(EngineTest, TheTrackingNeverUsesGPS) {
  build(CMX | GPS);
  graph::IndoorLocation gpsFix = fix();
  gpsFix.provider = GPS;
  feedCmx(fix());
  tick();
  ASSERT_FALSE(greenDots().empty());
  struct Case {
    // GPS is built in here, yet no row may turn it on, whatever the motion and even with a
    // confidence of 1. The answer is an invalid location of provider Algo, not the fix passed in.
    MotionType motion;
    graph::IndoorLocation location;
  };
  const Case cases[] = {
      {MT_WALKING, gpsFix},           {MT_STATIONARY, gpsFix},
      {MT_LOCKED_STATIONARY, gpsFix}, {MT_UNINITIALIZED, graph::IndoorLocation(None)},
      {MT_UNKNOWN, fix(60, 1.0f)},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.motion);
    EXPECT_FALSE(engine->isUsingGPS(c.motion));
    const graph::IndoorLocation usable = engine->getUsableGPS(c.location);
    EXPECT_EQ(usable.provider, Algo);
    EXPECT_FALSE(usable.isValid());
  }
}

TEST_F(EngineTest, ResetKinds) {
  struct Case {
    ResetType type;
    // Time from the last run to the reset. It decides the two background rows: 29 s lies below the
    // 30 s limit and keeps the green dots, 31 s lies above it and acts as RT_FULL. The motion
    // expected afterwards is locked, except that a compass calibration leaves it stationary.
    double sinceRun;
    bool dotsKept;
    MotionType motion;
  };
  const Case cases[] = {
      {RT_FULL, 1, false, MT_LOCKED_STATIONARY},
      {RT_FLOOR_CHANGE, 1, false, MT_LOCKED_STATIONARY},
      {RT_USER_REQUEST, 1, false, MT_LOCKED_STATIONARY},
      {RT_COMPASS_CALIBRATE, 1, true, MT_STATIONARY},
      {RT_BACK_FROM_BACKGROUND, 29, true, MT_LOCKED_STATIONARY},
      {RT_BACK_FROM_BACKGROUND, 31, false, MT_LOCKED_STATIONARY}, // as a full reset
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.type << " after " << c.sinceRun << " s");
    engine.reset();
    build();
    feedCmx(fix());
    tick();
    tick();
    tick();
    ASSERT_FALSE(greenDots().empty());
    ASSERT_TRUE(elm().lastGoodLocation.isValid());
    const graph::IndoorLocation blue = engine->getCookedBlueDot();
    const graph::IndoorLocation orange = engine->getCookedOrangeDot();
    clock.advance(c.sinceRun);
    engine->reset(c.type);
    EXPECT_EQ(greenDots().empty(), !c.dotsKept);
    EXPECT_EQ(engine->getCookedAccelerometerData().motion, c.motion);
    if (!c.dotsKept) {
      EXPECT_EQ(settings.distanceToBestGreenDot, 0);
      EXPECT_FALSE(settings.lastBlueDot.isValid());
      EXPECT_EQ(settings.algoAccelData.motion, MT_LOCKED_STATIONARY);
    }
    // The arbiter's caches go with every kind; a full reset also empties its smoothing.
    EXPECT_FALSE(elm().lastGoodLocation.isValid());
    // Only the last row waits longer than 30 s, so the second condition picks out the long stay in
    // the background. A floor change or a user request drops the green dots but keeps the
    // smoothing queue.
    const bool full = c.type == RT_FULL || c.sinceRun > 30;
    EXPECT_EQ(elm().smoothingQueue.empty(), full);
    // Every kind keeps the blue and orange dots.
    EXPECT_EQ(engine->getCookedBlueDot().longitude, blue.longitude);
    EXPECT_EQ(engine->getCookedOrangeDot().longitude, orange.longitude);
  }
}

} // namespace

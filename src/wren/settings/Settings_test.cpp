/*
 * These tests pin the state of a freshly built Settings, who owns its heap objects, and what it
 * answers with no algorithm attached. The static_asserts run at compile time, so a changed copy
 * rule or field type stops the build before a test can run. The default tests each build their own
 * Settings and walk a table of named fields, so a failure says which field is wrong. The ownership
 * tests fill the maps and destroy them. The last two tests leave algo null and check that lookups
 * and forwarded calls still behave.
 */
#include "wren/settings/Settings.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <type_traits>

#include "wren/graph/IndoorLocationList.h"
#include "wren/helpers/Clock.h"
#include "wren/helpers/DiagnosticSink.h"

namespace algorithm::settings {
namespace {

// A copy would share the owned floor maps and families and free them twice.
static_assert(!std::is_copy_constructible_v<Settings>);
// Assignment is checked separately because a class can delete its copy constructor and still be
// copy-assignable.
static_assert(!std::is_copy_assignable_v<Settings>);

// The widths callers rely on: floor identifiers are 64-bit, the edge counters unsigned.
static_assert(std::is_same_v<decltype(Settings::defaultFloorId), std::int64_t>);
// decltype reads the declared type of the member without needing an object, and is_same_v demands
// an exact match, so even a 32-bit int fails here although it would convert without a warning
// elsewhere.
static_assert(std::is_same_v<decltype(ElmSettings::defaultFloorId), std::int64_t>);
static_assert(std::is_same_v<decltype(BerylSettings::floorId), std::int64_t>);
static_assert(std::is_same_v<decltype(Settings::berylCurrentFloorId), std::int64_t>);
static_assert(std::is_same_v<decltype(Settings::algoCurrentFloorId), std::int64_t>);
static_assert(std::is_same_v<decltype(Settings::elmLastFloorId), std::int64_t>);
static_assert(std::is_same_v<decltype(Settings::elmLastKnownFloorId), std::int64_t>);
static_assert(std::is_same_v<decltype(Settings::auditLastFloorId), std::int64_t>);
// Comparing key_type pins the key alone, so the type of the values stored in the map may change
// without failing this line.
static_assert(std::is_same_v<decltype(Settings::POI_XY_MARKER_1)::key_type, std::int64_t>);
// An unsigned counter wraps to its largest value when it is decremented at zero, and it turns a
// signed operand of the same width unsigned in comparisons. Changing the signedness would
// therefore alter arithmetic in callers without a compile error.
static_assert(std::is_same_v<decltype(Settings::EDGE_HITTING_DEADEND_MAX_COUNT), unsigned int>);
static_assert(std::is_same_v<decltype(Settings::HIGHLIGHT_ROUTE_BYPASS_THRESHOLD), unsigned int>);
static_assert(std::is_same_v<decltype(Settings::EDGE_MAX_STRIKES), unsigned int>);
// The interval is single precision while the threshold on the next line is double, a mix that the
// numeric table below has to cope with.
static_assert(std::is_same_v<decltype(Settings::ALGORITHM_INTERVAL), float>);
static_assert(std::is_same_v<decltype(Settings::EDGE_THRESHOLD), double>);

// One row of the numeric table. Everything is widened to double so that integers, enumerators,
// floats and doubles fit one array. A double holds whole numbers exactly up to 2^53, far above the
// values listed here.
struct NumericDefault {
  // Printed only when a comparison fails; it points at a string literal, so nothing has to free
  // it.
  const char *field;
  double actual;
  double expected;
};

// Checks numeric and enumeration defaults against literals written out by hand. A deliberate
// change of a default has to be made in the class and in this table.
TEST(SettingsDefaults, NumbersAndEnumerations) {
  const Settings s;
  // Brace initialization rejects narrowing, and converting a non-constant integer or enumeration
  // to double counts as narrowing, hence the static_cast on those fields. Floats widen without a
  // cast, and the expected values are constants that double represents exactly, so they need none
  // either. A new integer field needs the same cast.
  const NumericDefault rows[] = {
      // Venue and the flat ALGO groups
      {"ALGORITHM_INTERVAL", s.ALGORITHM_INTERVAL, 0.5},
      {"DEGREE_OF_TOLERANCE_STRAIGHT", s.DEGREE_OF_TOLERANCE_STRAIGHT, 75.0},
      {"DEGREE_OF_TOLERANCE_TURN", s.DEGREE_OF_TOLERANCE_TURN, 50.0},
      {"COMPASS_VALUE_MAX_WEIGHT", static_cast<double>(s.COMPASS_VALUE_MAX_WEIGHT), 7},
      {"EDGE_THRESHOLD", s.EDGE_THRESHOLD, 5.0},
      {"EDGE_MAX_STRIKES", static_cast<double>(s.EDGE_MAX_STRIKES), 3},
      {"EDGE_BEFORE_TURN", s.EDGE_BEFORE_TURN, 15.0},
      {"EDGE_HITTING_DEADEND_MAX_COUNT", static_cast<double>(s.EDGE_HITTING_DEADEND_MAX_COUNT), 4},
      {"HIGHLIGHT_ROUTE_BYPASS_THRESHOLD", static_cast<double>(s.HIGHLIGHT_ROUTE_BYPASS_THRESHOLD), 5},
      {"NEIGHBORING_EDGE_INCLUSION_THRESHOLD_STRAIGHT", s.NEIGHBORING_EDGE_INCLUSION_THRESHOLD_STRAIGHT, 1.5},
      {"NEIGHBORING_EDGE_INCLUSION_THRESHOLD_TURN", s.NEIGHBORING_EDGE_INCLUSION_THRESHOLD_TURN, 14.5},
      {"MAX_DISTANCE_WHILE_WALKING", s.MAX_DISTANCE_WHILE_WALKING, 15.0},
      {"MAX_DISTANCE_WHILE_STATIONARY", s.MAX_DISTANCE_WHILE_STATIONARY, 12.0},
      {"MAX_DISTANCE_TO_TOP_GUESS", s.MAX_DISTANCE_TO_TOP_GUESS, 13.0},
      {"MAX_NOPATH_TO_CENTER", s.MAX_NOPATH_TO_CENTER, 1000.0},
      {"defaultFloorId", static_cast<double>(s.defaultFloorId), -1},
      // Accelerometer
      {"accelerometer.numReadings", static_cast<double>(s.accelerometer.numReadings), 50},
      {"accelerometer.readingInterval", s.accelerometer.readingInterval, 0.01},
      {"accelerometer.walkThresholdMin", s.accelerometer.walkThresholdMin, 0.00002},
      {"accelerometer.walkThresholdMax", s.accelerometer.walkThresholdMax, 0.01},
      {"accelerometer.maxQueueSize", static_cast<double>(s.accelerometer.maxQueueSize), 150},
      {"accelerometer.computedSpeedLinearValue1", s.accelerometer.computedSpeedLinearValue1, 148.4},
      {"accelerometer.computedSpeedLinearValue2", s.accelerometer.computedSpeedLinearValue2, 0.6},
      // Compass and heading
      {"compass.QUEUE_MAX_SIZE", static_cast<double>(s.compass.QUEUE_MAX_SIZE), 200},
      {"compass.OFFSET", s.compass.OFFSET, 0.0},
      {"compass.sensitivity", s.compass.sensitivity, 10.0},
      {"heading.magneticEnvironment", static_cast<double>(s.heading.magneticEnvironment),
       MET_COMPASS_MOSTLY_CORRECT},
      // Gyro: its queue size differs from the accelerometer's
      {"gyro.interval", s.gyro.interval, 0.1},
      {"gyro.maxQueueSize", static_cast<double>(s.gyro.maxQueueSize), 15},
      {"gyro.significantEventWindowDuration", s.gyro.significantEventWindowDuration, 1.5},
      // Bluetooth normalization: no correction at all
      {"bluetooth.valHigh", s.bluetooth.valHigh, 0.0},
      {"bluetooth.valMidHigh", s.bluetooth.valMidHigh, 0.0},
      {"bluetooth.valMidLow", s.bluetooth.valMidLow, 0.0},
      {"bluetooth.valLow", s.bluetooth.valLow, 0.0},
      {"bluetooth.valBoost", s.bluetooth.valBoost, 0.0},
      // Estimated Location Manager: no provider until the host chooses
      {"elm.locationProviders", static_cast<double>(s.elm.locationProviders), 0},
      {"elm.stationaryBehavior", static_cast<double>(s.elm.stationaryBehavior), SBT_AVG_ALL},
      {"elm.providerSelectionType", static_cast<double>(s.elm.providerSelectionType), EST_MostConfident},
      {"elm.movingMaxWindow", s.elm.movingMaxWindow, 3.0},
      {"elm.stationaryMaxWindow", s.elm.stationaryMaxWindow, 30.0},
      {"elm.inclusionRadius", s.elm.inclusionRadius, 3.0},
      {"elm.defaultFloorId", static_cast<double>(s.elm.defaultFloorId), -1},
      // Ruvo and its floor change
      {"ruvo.maxSampleAgeStationary", s.ruvo.maxSampleAgeStationary, 4.0},
      {"ruvo.maxSampleAgeWalking", s.ruvo.maxSampleAgeWalking, 2.0},
      {"ruvo.minSamplesToCalculateWalking", static_cast<double>(s.ruvo.minSamplesToCalculateWalking), 3},
      {"ruvo.minSamplesToCalculateStationary", static_cast<double>(s.ruvo.minSamplesToCalculateStationary),
       3},
      {"ruvo.blackoutDurationWhenLostTop", s.ruvo.blackoutDurationWhenLostTop, 1.0},
      {"ruvo.receiverSensitivity", s.ruvo.receiverSensitivity, 0.0},
      {"ruvo.MINIMAL_STATIONARY_TIME", s.ruvo.MINIMAL_STATIONARY_TIME, 3.0},
      {"ruvoFloorChange.minToEnterFloor", static_cast<double>(s.ruvoFloorChange.minToEnterFloor), 2},
      {"ruvoFloorChange.minToStayOnFloor", static_cast<double>(s.ruvoFloorChange.minToStayOnFloor), 2},
      {"ruvoFloorChange.FLOORCHANGE_DELAY", s.ruvoFloorChange.FLOORCHANGE_DELAY, 10.0},
      {"ruvoFloorChange.HISTORY_MAXAGE_PORTAL", s.ruvoFloorChange.HISTORY_MAXAGE_PORTAL, 3.0},
      // Outside providers
      {"mist.configMist_confidenceFactor", s.mist.configMist_confidenceFactor, 0.6},
      {"mist.configMist_maxLatency", s.mist.configMist_maxLatency, 4.0},
      {"zir.configZir_confidenceFactor", s.zir.configZir_confidenceFactor, 0.6},
      {"zir.configZir_acceptanceRadius", s.zir.configZir_acceptanceRadius, 13.0},
      {"awarepoint.configAwarepoint_confidenceFactor", s.awarepoint.configAwarepoint_confidenceFactor, 0.6},
      {"cmx.configCMX_minimalStationaryTime", s.cmx.configCMX_minimalStationaryTime, 8.0},
      {"cmx.configCMX_maximumLingeringTime", s.cmx.configCMX_maximumLingeringTime, 0.0},
      {"cmx.configCMX_confidenceFactor", s.cmx.configCMX_confidenceFactor, 0.6},
      {"gps.confidenceFactor", s.gps.confidenceFactor, 0.9},
      {"gps.acceptanceRadius", s.gps.acceptanceRadius, 80.0},
      {"gps.minimalAcquisitionTime", s.gps.minimalAcquisitionTime, 1.0},
      {"gps.maximumLingeringTime", s.gps.maximumLingeringTime, 1.0},
      {"wifi.confidenceFactor", s.wifi.confidenceFactor, 0.5},
      {"wifi.minimalAcquisitionTime", s.wifi.minimalAcquisitionTime, 1.0},
      {"indoorAtlas.configIndoorAtlas_confidenceFactor", s.indoorAtlas.configIndoorAtlas_confidenceFactor,
       0.5},
      {"indoorAtlas.configIndoorAtlas_minimalAcquisitionTime",
       s.indoorAtlas.configIndoorAtlas_minimalAcquisitionTime, 10.0},
      {"accuware.configAccuware_confidenceFactor", s.accuware.configAccuware_confidenceFactor, 0.91},
      // Beryl: its windows are seconds, the manager's are ticks, with the same numbers
      {"beryl.confidenceFactor", s.beryl.confidenceFactor, 0.96},
      {"beryl.euclideanMaxScore", s.beryl.euclideanMaxScore, 60.0},
      {"beryl.movingMaxWindow", s.beryl.movingMaxWindow, 3.0},
      {"beryl.stationaryMaxWindow", s.beryl.stationaryMaxWindow, 30.0},
      {"beryl.chirpTransformation", static_cast<double>(s.beryl.chirpTransformation), BCT_Mean},
      {"beryl.floorId", static_cast<double>(s.beryl.floorId), -1},
      // Audit: the BLE-navigation and floor thresholds are separate
      {"audit.minBeaconPower", s.audit.minBeaconPower, -100.0},
      {"audit.beaconsRequiredForBleNav", static_cast<double>(s.audit.beaconsRequiredForBleNav), 4},
      {"audit.queueSizeForBleNav", s.audit.queueSizeForBleNav, 5.0},
      {"audit.minBleNavMean", s.audit.minBleNavMean, -95.0},
      {"audit.minBleNavMax", s.audit.minBleNavMax, -85.0},
      {"audit.delayForBleNavChange", s.audit.delayForBleNavChange, 3.0},
      {"audit.beaconsRequiredForFloor", static_cast<double>(s.audit.beaconsRequiredForFloor), 22},
      {"audit.queueSizeForFloor", s.audit.queueSizeForFloor, 5.0},
      {"audit.delayForFloorChange", s.audit.delayForFloorChange, 3.0},
      // run-time: nothing published yet, every floor finding unknown
      {"providerOperatingRegions", static_cast<double>(s.providerOperatingRegions), 0},
      {"providerWantList", static_cast<double>(s.providerWantList), 0},
      {"providerResponseList", static_cast<double>(s.providerResponseList), 0},
      {"minSamplesToCalculate", static_cast<double>(s.minSamplesToCalculate), 0},
      {"startTime", s.startTime, 0.0},
      {"lastRunTime", s.lastRunTime, 0.0},
      {"initialFloorTime", s.initialFloorTime, 0.0},
      {"initialBlueDotTime", s.initialBlueDotTime, 0.0},
      {"lastSensorGyroTime", s.lastSensorGyroTime, 0.0},
      {"lastSensorCompassTime", s.lastSensorCompassTime, 0.0},
      {"lastSensorAccelTime", s.lastSensorAccelTime, 0.0},
      {"lastSensorBleTime", s.lastSensorBleTime, 0.0},
      {"algoCurrentFloorId", static_cast<double>(s.algoCurrentFloorId), -1},
      {"elmLastFloorId", static_cast<double>(s.elmLastFloorId), -1},
      {"elmLastKnownFloorId", static_cast<double>(s.elmLastKnownFloorId), -1},
      {"auditLastFloorId", static_cast<double>(s.auditLastFloorId), -1},
      {"berylCurrentFloorId", static_cast<double>(s.berylCurrentFloorId), -1},
      {"lastMovedDistance", s.lastMovedDistance, 0.0},
      {"lastMovedHeading", s.lastMovedHeading, 0.0},
      {"distanceToBestGreenDot", s.distanceToBestGreenDot, 0.0},
      {"resetDistanceLimit", s.resetDistanceLimit, 0.0},
  };
  // For example, 0.6 kept in a float and widened becomes about 0.600000024, which is not the
  // double 0.6; narrowing both sides gives the same float. EXPECT_FLOAT_EQ also tolerates 4 units
  // in the last place, so a double field is checked no more finely than that. The loop carries on
  // after a failure and reports each wrong row.
  for (const NumericDefault &row : rows) {
    // Single-precision fields hold the nearest float, so compare at float precision.
    EXPECT_FLOAT_EQ(static_cast<float>(row.actual), static_cast<float>(row.expected)) << row.field;
  }
}

// Covers the text members in the top-level settings and in the provider groups.
TEST(SettingsDefaults, TextsAreEmpty) {
  const Settings s;
  // The rows hold addresses, so no string is copied, and s has to outlive the table.
  const std::pair<const char *, const std::string *> rows[] = {
      {"Name", &s.Name},
      {"Notes", &s.Notes},
      {"Address", &s.Address},
      {"GUID", &s.GUID},
      {"Environment", &s.Environment},
      {"deviceType", &s.deviceType},
      {"replayFile", &s.replayFile},
      {"replayNotes", &s.replayNotes},
      {"zir.configZir_SLMapKey", &s.zir.configZir_SLMapKey},
      {"zir.configZir_SLCustomerId", &s.zir.configZir_SLCustomerId},
      {"awarepoint.configAwarepoint_SDKKey", &s.awarepoint.configAwarepoint_SDKKey},
      {"beryl.referenceBaseName", &s.beryl.referenceBaseName},
      {"audit.watchmanUuid", &s.audit.watchmanUuid},
      {"accuware.configAccuware_username", &s.accuware.configAccuware_username},
      {"accuware.configAccuware_password", &s.accuware.configAccuware_password},
      {"accuware.configAccuware_UUID", &s.accuware.configAccuware_UUID},
      {"accuware.configAccuware_siteId", &s.accuware.configAccuware_siteId},
  };
  for (const auto &[field, text] : rows) {
    // The comparison takes length into account, so a string holding a single zero byte would fail
    // as well. The message shows the content found along with the field name.
    EXPECT_EQ(*text, "") << field;
  }
}

// Separates two kinds of nothing: the provider maps are owned through pointers and must be null,
// while the containers held by value always exist and must be empty.
TEST(SettingsDefaults, NothingOwnedOrAttachedYet) {
  const Settings s;
  // A unique_ptr cannot be copied into a table, so each row points at the owning pointer itself
  // and leaves ownership in the Settings.
  const std::pair<const char *, const std::unique_ptr<graph::FloorIDMap> *> providerMaps[] = {
      {"mist", &s.mist.configMist_floorIDMapping},
      {"zir", &s.zir.configZir_floorIDMapping},
      {"cmx", &s.cmx.floorIDMapping},
      {"beryl", &s.beryl.floorIDMapping},
      {"audit", &s.audit.floorIDMapping},
      {"indoorAtlas", &s.indoorAtlas.configIndoorAtlas_floorIDMapping},
      {"accuware", &s.accuware.configAccuware_floorIDMapping},
  };
  for (const auto &[group, map] : providerMaps) {
    // A map that was allocated but has no entries would fail here, because null is the state that
    // says the group has no mapping yet.
    EXPECT_EQ(*map, nullptr) << group;
  }
  EXPECT_TRUE(s.universalFloorMapping.empty());
  EXPECT_TRUE(s.BeaconFamilies.empty());
  EXPECT_TRUE(s.POI_XY_MARKER_1.empty());
  EXPECT_TRUE(s.POI_XY_MARKER_2.empty());
  EXPECT_TRUE(s.POI_XY_MARKER_3.empty());
  // The tests further down that run without an algorithm depend on this default, since they never
  // set algo themselves.
  EXPECT_EQ(s.algo, nullptr);
}

// Each of these locations must start in the same cleared state that getSelectedDot returns when no
// engine is attached.
TEST(SettingsDefaults, LocationsAreCleared) {
  const Settings s;
  const std::pair<const char *, const graph::IndoorLocation *> rows[] = {
      {"POI_CENTER", &s.POI_CENTER},
      {"droppedPin", &s.droppedPin},
      {"guideDot", &s.guideDot},
      {"lastBlueDot", &s.lastBlueDot},
  };
  for (const auto &[field, location] : rows) {
    // Four separate checks, because a location could carry the right description and still name a
    // provider or a floor, or pass as valid.
    EXPECT_EQ(location->provider, None) << field;
    EXPECT_EQ(location->description, "cleared") << field;
    EXPECT_EQ(location->floorId, -1) << field;
    EXPECT_FALSE(location->isValid()) << field;
  }
}

TEST(SettingsDefaults, RunTimeRecordsAreStampedAtConstruction) {
  // The clock has to exist before the Settings, because the constructor stamps its records with
  // the current time. In the opposite order the stamps would not be 5000. Being declared first, it
  // is also destroyed last.
  helpers::VirtualClock clock(5000.0);
  const Settings s;
  EXPECT_EQ(s.environment.motionType, EMT_AUTOMATIC);
  EXPECT_EQ(s.environment.navigationType, ENT_UNKNOWN);
  EXPECT_EQ(s.environment.magneticType, MET_UNKNOWN);
  EXPECT_FALSE(s.environment.anyChanged);
  // The change time is set although anyChanged is false, so a non-zero time alone does not mean
  // that something has changed.
  EXPECT_DOUBLE_EQ(s.environment.navigationChangeTime, 5000.0);
  // Not the record's own default (MT_UNKNOWN, no time): the motion is not yet decided.
  EXPECT_EQ(s.algoAccelData.motion, MT_UNINITIALIZED);
  // Equal to the environment's stamp because the virtual clock stands still between the two reads.
  EXPECT_DOUBLE_EQ(s.algoAccelData.timestamp, 5000.0);
  // Both headings start at -999 and not at 0, since 0 could not be told apart from a reading of
  // due north.
  EXPECT_EQ(s.algoCompassData.compassHeadingCooked, -999);
  EXPECT_EQ(s.algoCompassData.compassHeadingRaw, -999);
}

// Fills every owned member, so the sanitizer build proves each is freed exactly once.
TEST(SettingsOwnership, EveryMapSetIsFreedWithTheSettings) {
  // Held on the heap so that the test can choose the moment of destruction with reset().
  auto s = std::make_unique<Settings>();
  // These pointers are not const, unlike those in the defaults test, because the loop below
  // assigns through them.
  std::unique_ptr<graph::FloorIDMap> *providerMaps[] = {
      &s->mist.configMist_floorIDMapping,
      &s->zir.configZir_floorIDMapping,
      &s->cmx.floorIDMapping,
      &s->beryl.floorIDMapping,
      &s->audit.floorIDMapping,
      &s->indoorAtlas.configIndoorAtlas_floorIDMapping,
      &s->accuware.configAccuware_floorIDMapping,
  };
  // Each map gets one entry through the text overload and one through the overload that takes an
  // owned FloorIDEntry, so both ways of adding are covered when the map is destroyed.
  for (std::unique_ptr<graph::FloorIDMap> *map : providerMaps) {
    *map = std::make_unique<graph::FloorIDMap>();
    (*map)->addFloorIdEntry("1", "Ground;Lobby", "");
    (*map)->addFloorIdEntry(std::make_unique<graph::FloorIDEntry>(2));
  }
  // This has to follow the loop, because the audit map is null until then and is dereferenced
  // here. Both maps are still alive at reset(), so an entry owned by the two of them would be
  // freed twice.
  s->universalFloorMapping.addFloorIdEntries(*s->audit.floorIDMapping);
  // The uuid is set before the move, since afterwards the local pointer is null and the family
  // belongs to BeaconFamilies.
  auto family = std::make_unique<beacons::BeaconFamily>();
  family->uuid = "default";
  s->BeaconFamilies.addBeaconFamily(std::move(family));
  // Key 1 can be reused on the next lines because the three markers are separate maps.
  s->POI_XY_MARKER_1.emplace(1, graph::IndoorLocation(47.0, 8.0));
  s->POI_XY_MARKER_2.emplace(1, graph::IndoorLocation(47.1, 8.1));
  s->POI_XY_MARKER_3.emplace(1, graph::IndoorLocation(47.2, 8.2));

  // Both entries of the audit map must have arrived. The check comes before reset(), after which s
  // is null.
  EXPECT_EQ(s->universalFloorMapping.size(), 2u);
  // Destroys the Settings inside the test body, so that a double free is reported while this test
  // is running.
  s.reset();
}

// The helper takes the owning pointer by reference, which is how it can leave the caller's own
// pointer null after freeing the map.
TEST(SettingsOwnership, DeleteFloorIDMappingFreesAndClearsAndIgnoresNull) {
  Settings s;
  s.cmx.floorIDMapping = std::make_unique<graph::FloorIDMap>();
  s.cmx.floorIDMapping->addFloorIdEntry("3", "3", "");
  Settings::deleteFloorIDMapping(s.cmx.floorIDMapping);
  EXPECT_EQ(s.cmx.floorIDMapping, nullptr);
  // The second call receives the null left by the first, so clearing the same mapping twice is
  // allowed.
  Settings::deleteFloorIDMapping(s.cmx.floorIDMapping);
  EXPECT_EQ(s.cmx.floorIDMapping, nullptr);
}

// The settings serve the POI centre and the dropped pin themselves; every other dot belongs to the
// engine, and without one attached the answer is a cleared location rather than a dereferenced null.
TEST(SettingsSelectedDot, WithoutAlgorithm) {
  Settings s;
  // The two dots differ in latitude and floor, 47.5 on floor 3 against 47.6 on floor 4, so mixing
  // up the two cases in getSelectedDot would fail the checks below.
  s.POI_CENTER = graph::IndoorLocation(47.5, 8.5, 3, 1, Corvo);
  s.droppedPin = graph::IndoorLocation(47.6, 8.6, 4, 2, Corvo);

  const graph::IndoorLocation poi = s.getSelectedDot(GDT_POI_CENTER);
  EXPECT_DOUBLE_EQ(poi.latitude, 47.5);
  EXPECT_EQ(poi.floorId, 3);
  const graph::IndoorLocation pin = s.getSelectedDot(GDT_DROPPED_PIN);
  EXPECT_DOUBLE_EQ(pin.latitude, 47.6);
  EXPECT_EQ(pin.floorId, 4);

  // The last entry is a bare number cast to the enumeration and shows that a request given this
  // way gets the same cleared answer as the named engine dots.
  const GetDotType engineDots[] = {GDT_BLUE_DOT,         GDT_ORANGE_DOT, GDT_LAST_GOOD_ORANGE_DOT,
                                   GDT_POSITION_AT_TURN, GDT_TOP_GUESS,  static_cast<GetDotType>(7)};
  for (GetDotType type : engineDots) {
    // The cleared answer must not fall back on the POI centre or the dropped pin, both of which
    // hold real positions at this point.
    const graph::IndoorLocation dot = s.getSelectedDot(type);
    EXPECT_EQ(dot.provider, None) << type;
    EXPECT_EQ(dot.description, "cleared") << type;
    EXPECT_FALSE(dot.isValid()) << type;
  }
}

// Calls the forwarding methods one after another with algo still null, then checks that they left
// neither changed settings nor output behind.
TEST(SettingsForwards, DoNothingWithoutAlgorithm) {
  // Has to be in place before the calls, since it can only collect diagnostics written while it
  // exists.
  helpers::DiagnosticCapture capture;
  Settings s;
  const graph::IndoorLocationList locations;
  const graph::IndoorLocation location(47.0, 8.0, 1, 0, Mist);

  s.drawGreenDotPositions(locations);
  s.drawRedDotPositions(locations);
  s.recordColorDot(location);
  s.sendLogString("text");
  // Asks for a value other than the default, so the check below can tell a call that was ignored
  // from one that was stored.
  s.setNavigationType(ENT_OUTDOOR);
  s.notifyListenerError(EST_ERROR, EC_NOT_SINGLE_THREADED);

  // setNavigationType does not write the environment record itself when there is no engine to pass
  // the request to.
  EXPECT_EQ(s.environment.navigationType, ENT_UNKNOWN);
  EXPECT_DOUBLE_EQ(s.EDGE_THRESHOLD, 5.0);
  // Neither the log text nor the error notification may end up in the diagnostics as a substitute
  // for the absent engine.
  EXPECT_EQ(capture.text(), "");
}

} // namespace
} // namespace algorithm::settings

/*
 * Runs the bridge against bundles on disk and checks what it builds from them: the engine
 * settings, the beacon lists, the edges and the engine itself. Most tests unpack a venue from a
 * directory, pass it with the same files to setPoints and then read the result from the bridge,
 * its settings or the captured log. Tests that spoil or replace a file first copy the bundle into
 * the platform's temporary files, so the shared test data stays as it is. Each test makes its own
 * bridge, since a bridge builds its settings only once.
 */
#include "lxlocation/managed/bridge/LXManagedPositionAlgorithmWrapper.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "lxlocation/public/LXLocationConstants.h"
#include "lxlocation/public/LXRawBeaconReading.h"
#include "lxlocation/testing/LogCapture.h"
#include "lxlocation/testing/SyntheticBundle.h"
#include "lxlocation/testing/TestPlatform.h"
#include "wren/beacons/BeaconFamily.h"
#include "wren/engine/Algorithm.h"
#include "wren/graph/FloorIDMap.h"
#include "wren/helpers/DiagnosticSink.h"
#include "wren/settings/Settings.h"
#include "wrentest/SyntheticVenue.h"

namespace lxlocation {
namespace {

namespace fs = std::filesystem;
namespace engine = algorithm::settings;
using algorithm::settings::Settings;
using algorithm::wrentest::SyntheticVenue;

const fs::path kBundles = fs::path(WREN_TESTDATA_DIR) / "bundles";

// The floors and providers come from building.json, but the hardware and points files are read as
// well, so a directory lacking one of them is not suited to this helper.
Venue unpackBundle(const fs::path &directory) {
  return Venue::unpackVenue((directory / "building.json").string(), (directory / "hardware.json").string(),
                            (directory / "points.json").string(), directory.string(), "TestPhone");
}

// Takes the directory and the venue separately, so a test can pair a damaged directory with a
// venue unpacked from an intact one.
bool setUp(LXManagedPositionAlgorithmWrapper &bridge, const fs::path &directory, const Venue &venue,
           std::int64_t floorId, LXError *error) {
  return bridge.setPoints((directory / "points.json").string(), (directory / "pois.json").string(),
                          (directory / "segments.json").string(), floorId, venue, error);
}

using FloorPairs = std::vector<std::pair<std::string, std::string>>;

// The entries of a floor map as (provider floor, venue floor).
FloorPairs entries(const algorithm::graph::FloorIDMap *map) {
  // A map that was never set counts as empty, so a comparison fails with a readable difference
  // instead of reading through a null pointer.
  FloorPairs out;
  for (std::size_t i = 0; map != nullptr && i < map->size(); ++i) {
    out.emplace_back((*map)[i].key, (*map)[i].value);
  }
  return out;
}

// The engine's diagnostic stream is shared by the whole process. Each test silences it and puts
// the former one back, so the order of tests has no influence on others.
class WrapperTest : public ::testing::Test {
protected:
  void SetUp() override { previousSink_ = algorithm::helpers::setDiagnosticStream(nullptr); }
  void TearDown() override { algorithm::helpers::setDiagnosticStream(previousSink_); }

  testing::TestPlatform platform;

private:
  std::ostream *previousSink_ = nullptr;
};

// One bundle with the providers its venue should switch on. The check holds only what is special
// to that bundle; the values common to all venues are tested in the loop.
struct SettingsCase {
  std::string bundle;
  engine::EstimatedLocationProviderType providers;
  std::function<void(const Settings &)> check;
};

// Each bundle exercises one provider section, and the expected provider set has Audit in it every
// time.
TEST_F(WrapperTest, SettingsCarryTheVenuesValuesOfEachProviderSection) {
  // An untouched Settings object supplies the expected defaults, so the test does not have to
  // repeat the engine's own numbers.
  const Settings defaults;
  const SettingsCase cases[] = {
      {"cmx", engine::Audit | engine::CMX,
       [&](const Settings &settings) {
         EXPECT_EQ(settings.Name, "CMX Test Venue");
         EXPECT_FLOAT_EQ(settings.cmx.configCMX_confidenceFactor, 0.8f);
         EXPECT_FLOAT_EQ(settings.cmx.configCMX_minimalStationaryTime, 3.0f);
         EXPECT_FLOAT_EQ(settings.cmx.configCMX_maximumLingeringTime, 10.0f);
         // Venue floors keep 64 bits on their way into the engine.
         EXPECT_EQ(entries(settings.cmx.floorIDMapping.get()),
                   (FloorPairs{{"2", "105"}, {"3", "5000000000"}}));
         // Windows given by the venue; without any, the beryl case below finds 5 and 30 in these
         // two fields.
         EXPECT_FLOAT_EQ(settings.elm.movingMaxWindow, 10.0f);
         EXPECT_FLOAT_EQ(settings.elm.stationaryMaxWindow, 20.0f);
         // No platform values in this venue: the engine's defaults stay, so motion is not read as
         // walking for every step, and Ruvo and the gyro keep their tuning.
         EXPECT_EQ(settings.accelerometer.numReadings, defaults.accelerometer.numReadings);
         EXPECT_EQ(settings.accelerometer.readingInterval, defaults.accelerometer.readingInterval);
         EXPECT_EQ(settings.accelerometer.walkThresholdMin, defaults.accelerometer.walkThresholdMin);
         EXPECT_EQ(settings.accelerometer.walkThresholdMax, defaults.accelerometer.walkThresholdMax);
         EXPECT_EQ(settings.accelerometer.computedSpeedLinearValue1,
                   defaults.accelerometer.computedSpeedLinearValue1);
         EXPECT_EQ(settings.ruvo.maxSampleAgeWalking, defaults.ruvo.maxSampleAgeWalking);
         EXPECT_EQ(settings.ruvo.minSamplesToCalculateStationary,
                   defaults.ruvo.minSamplesToCalculateStationary);
         EXPECT_EQ(settings.ruvoFloorChange.minToEnterFloor, defaults.ruvoFloorChange.minToEnterFloor);
         EXPECT_EQ(settings.gyro.interval, defaults.gyro.interval);
       }},
      {"vble", engine::Audit | engine::Mist,
       [](const Settings &settings) {
         EXPECT_EQ(settings.Name, ""); // an unnamed venue gives an empty name
         EXPECT_FLOAT_EQ(settings.mist.configMist_confidenceFactor, 0.7f);
         EXPECT_EQ(entries(settings.mist.configMist_floorIDMapping.get()),
                   (FloorPairs{{"mist-1", "101"}, {"mist-2", "102"}}));
       }},
      {"beryl", engine::Audit | engine::Beryl,
       [](const Settings &settings) {
         EXPECT_FLOAT_EQ(settings.beryl.confidenceFactor, 0.9f);
         EXPECT_EQ(settings.beryl.floorId, 202);
         // Beryl's own windows stay in its section. The general ones checked further down keep
         // other values, so a mix-up of the two would show.
         EXPECT_FLOAT_EQ(settings.beryl.movingMaxWindow, 4.0f);
         EXPECT_FLOAT_EQ(settings.beryl.stationaryMaxWindow, 25.0f);
         EXPECT_EQ(settings.beryl.chirpTransformation, engine::BCT_Mean);
         EXPECT_FLOAT_EQ(settings.beryl.euclideanMaxScore, 999.0f);
         EXPECT_FLOAT_EQ(settings.elm.movingMaxWindow, 5.0f); // no section gives windows
         EXPECT_FLOAT_EQ(settings.elm.stationaryMaxWindow, 30.0f);
       }},
      {"gps", engine::Audit | engine::GPS,
       [](const Settings &settings) {
         EXPECT_FLOAT_EQ(settings.gps.confidenceFactor, 0.5f);
         EXPECT_FLOAT_EQ(settings.gps.acceptanceRadius, 30.0f);
         // GPS depends on this floor: the next test takes it out of the venue and GPS is no longer
         // among the providers.
         EXPECT_EQ(settings.elm.defaultFloorId, 301);
         EXPECT_FLOAT_EQ(settings.gyro.interval, 0.2f);
         // This venue does carry platform values, unlike the cmx one, so they replace the engine's
         // defaults.
         EXPECT_EQ(settings.accelerometer.numReadings, 9);
         EXPECT_EQ(settings.accelerometer.walkThresholdMin, 0.0f); // given as 0: written
         // An ASSERT macro returns from its function on failure, which works here because the
         // lambda returns nothing.
         ASSERT_EQ(settings.BeaconFamilies.size(), 1u);
       }},
      {"senion", engine::Audit | engine::Zir,
       [](const Settings &settings) {
         EXPECT_FLOAT_EQ(settings.zir.configZir_confidenceFactor, 0.6f);
         EXPECT_FLOAT_EQ(settings.zir.configZir_acceptanceRadius, 8.0f);
         EXPECT_EQ(entries(settings.zir.configZir_floorIDMapping.get()), (FloorPairs{{"1", "401"}}));
         EXPECT_FLOAT_EQ(settings.elm.movingMaxWindow, 6.0f);
       }},
  };
  // A new bridge for each bundle is needed, for a second initialization of the same bridge would
  // keep the first bundle's settings.
  for (const SettingsCase &c : cases) {
    SCOPED_TRACE(c.bundle);
    LXManagedPositionAlgorithmWrapper bridge;
    EXPECT_FALSE(bridge.isAlgorithmSettingsInitialized());
    bridge.initializeAlgorithmSettings(unpackBundle(kBundles / c.bundle));
    ASSERT_TRUE(bridge.isAlgorithmSettingsInitialized());
    // The reference points into the bridge, so the check has to run while the bridge is alive.
    const Settings &settings = *bridge.algorithmSettings();
    EXPECT_EQ(settings.elm.locationProviders, c.providers);
    // The values every venue gets.
    EXPECT_EQ(settings.MAX_DISTANCE_WHILE_WALKING, 15.0);
    EXPECT_FLOAT_EQ(settings.audit.minBeaconPower, -100.0f);
    EXPECT_EQ(settings.audit.beaconsRequiredForBleNav, 4);
    EXPECT_EQ(settings.audit.beaconsRequiredForFloor, 3);
    EXPECT_EQ(settings.elm.stationaryBehavior, engine::SBT_AVG_ALL);
    EXPECT_EQ(settings.elm.providerSelectionType, engine::EST_MostConfident);
    EXPECT_EQ(settings.ALGORITHM_INTERVAL, 0.5f);
    EXPECT_FALSE(settings.deviceType.empty());
    c.check(settings);
  }
}

// Starts from a bundle that would switch GPS on, removes the one value GPS needs and sets a floor
// vote of 7, so both effects show in a single build of the settings.
TEST_F(WrapperTest, SettingsAreBuiltOnceWithTheHostsFloorVoteAndWithoutGpsLackingADefaultFloor) {
  Venue venue = unpackBundle(kBundles / "gps");
  venue.configGPS_defaultFloorId.reset();
  LXManagedPositionAlgorithmWrapper bridge;
  // Set before the settings are built, so that the build takes 7 in place of the 3 which the other
  // venues get.
  bridge.setBeaconsRequiredForFloor(7);
  bridge.initializeAlgorithmSettings(venue);
  EXPECT_EQ(bridge.algorithmSettings()->elm.locationProviders, engine::Audit);
  EXPECT_EQ(bridge.algorithmSettings()->audit.beaconsRequiredForFloor, 7);
  EXPECT_EQ(bridge.algorithmSettings()->elm.defaultFloorId, -1);

  // A second venue changes nothing.
  Settings *first = bridge.algorithmSettings();
  bridge.initializeAlgorithmSettings(unpackBundle(kBundles / "cmx"));
  // The same address shows that the object was not replaced, and the unchanged providers show that
  // it was not rewritten in place; the cmx venue would have added CMX.
  EXPECT_EQ(bridge.algorithmSettings(), first);
  EXPECT_EQ(first->elm.locationProviders, engine::Audit);
}

// The app may ask the bridge for its interval, texts and edges before any set-up, so each getter
// needs an answer that does not depend on an engine.
TEST_F(WrapperTest, ReadAccessBeforeAndAfterSetUp) {
  LXManagedPositionAlgorithmWrapper bridge;
  EXPECT_EQ(bridge.getAlgorithmInterval(), 0.5);
  EXPECT_EQ(bridge.getAlgorithmInitSettings(), "Algorithm settings not yet initialized");
  EXPECT_EQ(bridge.getAlgorithmDynamicSettings(), "Algorithm settings not yet initialized");
  // An empty array rather than a null value, so a reader can loop over it without a check.
  EXPECT_EQ(bridge.getEdges(), Value::array());

  const SyntheticVenue synthetic;
  const fs::path directory = platform.files.path() / "synthetic";
  testing::SyntheticBundle::write(synthetic, directory, {SyntheticVenue::kLowerFloorId});
  LXError error;
  // The floor 201 passed here decides whose edges are listed below.
  ASSERT_TRUE(setUp(bridge, directory, testing::SyntheticBundle::unpack(directory), 201, &error));
  EXPECT_EQ(bridge.getAlgorithmInterval(), 0.5);
  EXPECT_THAT(bridge.getAlgorithmInitSettings(), ::testing::HasSubstr("Synthetic venue"));
  EXPECT_NE(bridge.getAlgorithmDynamicSettings(), "Algorithm settings not yet initialized");

  // The edges of the starting floor, each with its two nodes.
  const Value edges = bridge.getEdges();
  ASSERT_EQ(edges.size(), 4u);
  EXPECT_EQ(edges[0].at("id"), 111);
  EXPECT_EQ(edges[0].at("node1").at("id"), 11);
  EXPECT_EQ(edges[0].at("node2").at("id"), 12);
  // Compared without a tolerance: the coordinates have to pass through the bundle's JSON and back
  // without losing a digit.
  EXPECT_EQ(edges[0].at("node1").at("lat").get<double>(), synthetic.node(11).latitude);
  EXPECT_EQ(edges[0].at("node2").at("long").get<double>(), synthetic.node(12).longitude);
  EXPECT_EQ(edges[3].at("id"), 114);
}

// A missing file must come back as an error from setPoints, not as an exception or a half-built
// engine.
TEST_F(WrapperTest, MissingPointsOrSegmentsFailTheSetUpWithoutAnEngine) {
  for (const std::string file : {"points.json", "segments.json"}) {
    SCOPED_TRACE(file);
    const fs::path directory = platform.files.path() / file;
    // Without further options the copy creates the directory and takes the files directly inside
    // it, not subdirectories.
    fs::copy(kBundles / "cmx", directory);
    fs::remove(directory / file);
    LXManagedPositionAlgorithmWrapper bridge;
    LXError error;
    // The venue comes from the intact bundle, as unpacking reads points.json too and would
    // otherwise meet the missing file before setPoints does.
    EXPECT_FALSE(setUp(bridge, directory, unpackBundle(kBundles / "cmx"), 1, &error));
    EXPECT_EQ(error.domain, "NSCocoaErrorDomain");
    // Cocoa's code for reading a file that does not exist; the path in the user info tells which
    // of the two it was.
    EXPECT_EQ(error.code, 260);
    EXPECT_EQ(error.userInfo.at("NSFilePath"), (directory / file).string());
    // The settings exist although the set-up failed. Whether an engine exists can therefore be
    // learned only from algorithm(), not from this flag.
    EXPECT_TRUE(bridge.isAlgorithmSettingsInitialized());
    EXPECT_EQ(bridge.algorithm(), nullptr);
    // Feeds and ticks without an engine do nothing.
    bridge.setRawBeaconList({});
    bridge.runAlgorithm();
    bridge.resetAlgorithm(0);
  }
}

// A beacons file as text with the verdict expected for it; the message is compared only where
// valid is false.
struct BeaconsCase {
  std::string text;
  bool valid;
  std::string message; // for an invalid file
};

TEST_F(WrapperTest, BeaconsFileIsValidatedBeforeTheEngineIsBuilt) {
  // Major and minor have to fit 16 bits, so 65536 and -1 are refused, and one wrong beacon refuses
  // the whole file. An empty list passes, while data that is no array, or an entry that is no
  // object, is reported as a parse error.
  const BeaconsCase cases[] = {
      {R"({"data": [{"major": 1, "minor": 2}, {"major": "12", "minor": "0x0C"}]})", true, ""},
      {R"({"data": []})", true, ""},
      {R"({"data": [{"major": 1, "minor": 2}, {"major": 65536, "minor": 2}]})", false,
       "One or more beacons contains an invalid major identifier."},
      {R"({"data": [{"major": 1, "minor": -1}]})", false,
       "One or more beacons contains an invalid minor identifier."},
      {R"({"data": [{"minor": 1}]})", false, "One or more beacons contains an invalid major identifier."},
      {R"({"data": [{"major": "ab", "minor": 1}]})", false,
       "One or more beacons contains an invalid major identifier."},
      {R"({"data": {}})", false, "Unable to parse beacons json."},
      {R"({"data": [1]})", false, "Unable to parse beacons json."},
      {R"([])", false, "Unable to parse beacons json."},
  };
  for (const BeaconsCase &c : cases) {
    SCOPED_TRACE(c.text);
    LXError error;
    EXPECT_EQ(LXManagedPositionAlgorithmWrapper::validateBeaconsJSON(c.text, &error), c.valid);
    if (!c.valid) {
      EXPECT_EQ(error.domain, kLXErrorDomain);
      EXPECT_EQ(error.code, -1);
      EXPECT_EQ(error.localizedDescription(), c.message);
    }
  }
  LXError error;
  // For text that is not JSON the wording is left open; the test only asks that there is some.
  EXPECT_FALSE(LXManagedPositionAlgorithmWrapper::validateBeaconsJSON("{not json", &error));
  EXPECT_FALSE(error.localizedDescription().empty());

  // Through the set-up: an invalid file leaves no engine.
  const fs::path directory = platform.files.path() / "beryl";
  fs::copy(kBundles / "beryl", directory);
  // Unpacked before the beacons file is overwritten, so the failure below can only come from the
  // set-up.
  const Venue venue = unpackBundle(directory);
  // The temporary stream is closed at the end of this statement, so the whole text is on disk
  // before setUp reads it. Case 2 is the file with the major 65536.
  std::ofstream(directory / "beaconFloorMap.json", std::ios::trunc) << cases[2].text;
  LXManagedPositionAlgorithmWrapper bridge;
  EXPECT_FALSE(setUp(bridge, directory, venue, 202, &error));
  EXPECT_EQ(error.localizedDescription(), cases[2].message);
  EXPECT_EQ(bridge.algorithm(), nullptr);
}

// Covers both ends of the 16-bit range as numbers and as texts: 65535 passes, while 65536 and its
// text form 0x10000 do not. A text must be a number to its last character, so 12a fails, and a
// boolean or null is not read as 1 or 0.
TEST_F(WrapperTest, IdentifiersReadTextsAsDecimalUnlessHexadecimal) {
  const std::pair<Value, bool> cases[] = {
      {Value(0), true},      {Value(65535), true},  {Value(65536), false},     {Value(-1), false},
      {Value("12"), true},   {Value("0x0C"), true}, {Value("0x10000"), false}, {Value("-3"), false},
      {Value("12a"), false}, {Value(""), false},    {Value(true), false},      {Value(), false},
  };
  for (const auto &[identifier, valid] : cases) {
    // The dumped form keeps the quotation marks, so a failing 12 and a failing "12" can be told
    // apart.
    SCOPED_TRACE(identifier.dump());
    EXPECT_EQ(LXManagedPositionAlgorithmWrapper::validateIdentifier(identifier), valid);
  }
}

// Validation and lookup read the same identifiers separately. If one took a text as hexadecimal
// and the other as decimal, a beacon would pass the check and then never be found.
TEST_F(WrapperTest, BeaconsByIdentifierReadTextIdentifiersAsTheValidationDoes) {
  const fs::path directory = platform.files.path() / "beryl";
  fs::copy(kBundles / "beryl", directory);
  const char *uuid = "f7826da6-4fa2-4e98-8024-bc5b71e0893e";
  // Three beacons share a valid UUID and give their identifiers as numbers, decimal texts and
  // hexadecimal texts. The fourth has a UUID that cannot be parsed.
  const Value beacons = {
      {"data", Value::array({{{"uuid", uuid}, {"major", 42}, {"minor", 1}, {"floorId", 202}},
                             {{"uuid", uuid}, {"major", "12"}, {"minor", "7"}, {"floorId", 201}},
                             {{"uuid", uuid}, {"major", "0x0C"}, {"minor", "0x08"}, {"floorId", 202}},
                             {{"uuid", "not-a-uuid"}, {"major", 1}, {"minor", 1}, {"floorId", 202}}})}};
  std::ofstream(directory / "beaconFloorMap.json", std::ios::trunc) << beacons.dump();
  LXManagedPositionAlgorithmWrapper bridge;
  LXError error;
  ASSERT_TRUE(setUp(bridge, directory, unpackBundle(directory), 202, &error)) << error.localizedDescription();

  // The file has the UUID in lower case, but the keys of the map use upper case.
  const std::string upper = "F7826DA6-4FA2-4E98-8024-BC5B71E0893E";
  const std::map<std::string, LXBeacon> byId = bridge.constructBeaconsById();
  // A key is the UUID, major and minor joined by dots, with both numbers in decimal: 0x0C and 0x08
  // end up as .12.8.
  ASSERT_EQ(byId.count(upper + ".42.1"), 1u);
  EXPECT_EQ(byId.at(upper + ".42.1").floorId(), 202);
  // "12" is twelve in the validation and here alike; so is "0x0C".
  ASSERT_EQ(byId.count(upper + ".12.7"), 1u);
  EXPECT_EQ(byId.at(upper + ".12.7").floorId(), 201);
  ASSERT_EQ(byId.count(upper + ".12.8"), 1u);
  // The beacon with the unreadable UUID is counted here, yet the sets of UUIDs to range on leave
  // it out.
  EXPECT_EQ(byId.size(), 4u);
  EXPECT_EQ(bridge.proximityUUIDs(), (std::set<Uuid>{*Uuid::fromString(upper)}));

  // Capturing starts right before the call that should log the line.
  const testing::LogCapture log;
  EXPECT_EQ(bridge.getProximityUUIDs(), (std::vector<Uuid>{*Uuid::fromString(upper)}));
  EXPECT_THAT(log.all(),
              ::testing::HasSubstr("Invalid beacon UUID found and will not be ranged on: NOT-A-UUID"));
}

// A venue without Beryl has no beacons of its own, but the Audit still runs and needs a list it
// can read, even if that list is empty.
TEST_F(WrapperTest, WithoutBerylTheAuditGetsAnEmptyBeaconList) {
  const fs::path directory = kBundles / "cmx";
  LXManagedPositionAlgorithmWrapper bridge;
  LXError error;
  ASSERT_TRUE(setUp(bridge, directory, unpackBundle(directory), 1, &error)) << error.localizedDescription();
  ASSERT_NE(bridge.algorithm(), nullptr);
  EXPECT_TRUE(bridge.constructBeaconsById().empty());
  // No value at all, rather than an empty list; the location manager takes this as the sign not to
  // start ranging.
  EXPECT_FALSE(bridge.getProximityUUIDs().has_value());
  // The Audit reads its beacon list on every batch and tick.
  const Uuid uuid = *Uuid::fromString("F7826DA6-4FA2-4E98-8024-BC5B71E0893E");
  // Twenty rounds of half a second make ten seconds of test time, each with a new reading and one
  // run of the engine, which must still be enabled afterwards.
  for (int tick = 0; tick < 20; ++tick) {
    bridge.setRawBeaconList({std::make_shared<LXRawBeaconReading>(uuid, 1, 2, 1.5, -60, 2)});
    platform.time.advance(0.5);
    bridge.runAlgorithm();
  }
  EXPECT_FALSE(bridge.algorithm()->isDisabled());
}

// With one fingerprint floor there is no doubt which reference to feed. With two, the set-up feeds
// none and the floor in the settings is -1.
TEST_F(WrapperTest, OnlyAVenueWithOneFingerprintFloorFeedsItAtSetUp) {
  const SyntheticVenue synthetic;
  for (const std::vector<std::int64_t> &floors :
       {std::vector<std::int64_t>{202}, std::vector<std::int64_t>{201, 202}}) {
    SCOPED_TRACE(floors.size());
    // Each case gets its own directory, floors1 or floors2, so no file of the first bundle remains
    // in the second.
    const fs::path directory = platform.files.path() / ("floors" + std::to_string(floors.size()));
    testing::SyntheticBundle::write(synthetic, directory, floors);
    const testing::LogCapture log;
    LXManagedPositionAlgorithmWrapper bridge;
    LXError error;
    // The set-up starts on floor 201 in both cases, so a result of 202 comes from the fingerprint
    // floor and not from the starting floor.
    ASSERT_TRUE(setUp(bridge, directory, testing::SyntheticBundle::unpack(directory), 201, &error));
    const bool fed =
        log.all().find("Fingerprint reference for floor ID 202 being fed to managed algorithm.") !=
        std::string::npos;
    EXPECT_EQ(fed, floors.size() == 1);
    EXPECT_EQ(bridge.algorithmSettings()->beryl.floorId, floors.size() == 1 ? 202 : -1);
  }
}

// A family may leave out any of its numbers; those are read as 0 and do not fail the unpacking.
TEST_F(WrapperTest, UnpacksBeaconFamiliesWithMissingValuesAsZero) {
  const auto family = LXManagedPositionAlgorithmWrapper::unpackBeaconFamily(
      {{"uuid", "ABC"}, {"description", "lobby"}, {"minBeaconPower", -90}, {"attenuation", 2.5}});
  EXPECT_EQ(family->uuid, "ABC");
  EXPECT_EQ(family->description, "lobby");
  EXPECT_EQ(family->minBeaconPower, -90.0);
  EXPECT_EQ(family->attenuation, 2.5f);
  EXPECT_EQ(family->beaconPortalPowerNearby, 0.0);
  EXPECT_EQ(family->maxBeaconSampleBad, 0.0);
  // A venue without a floor mapping yields a null pointer, which differs from a mapping with no
  // entries.
  EXPECT_EQ(LXManagedPositionAlgorithmWrapper::repackFloorIDMapping(std::optional<VenueFloorIDMapping>()),
            nullptr);
}

// Core Location marks a fix as invalid by a negative horizontal accuracy, and the bridge has to
// recognise that.
TEST_F(WrapperTest, GpsFixWithNegativeAccuracyIsDropped) {
  LXManagedPositionAlgorithmWrapper bridge;
  LXError error;
  ASSERT_TRUE(setUp(bridge, kBundles / "gps", unpackBundle(kBundles / "gps"), 301, &error));
  const testing::LogCapture log;
  // The vertical accuracy is -1 in both fixes, so only the horizontal one can explain why they are
  // treated differently.
  bridge.setRawLocation_GPS(CLLocation({52.5, 13.4}, 0.0, -1.0, -1.0, dateFromSecondsSince1970(1.7e9)));
  EXPECT_THAT(log.all(), ::testing::HasSubstr("GPS incoming: invalid horizontalAccuracy"));
  bridge.setRawLocation_GPS(CLLocation({52.5, 13.4}, 0.0, 5.0, -1.0, dateFromSecondsSince1970(1.7e9)));
  // The capture spans both fixes, so a count of 1 means that the second, with 5 m accuracy,
  // brought no further complaint.
  const std::vector<std::string> lines = log.lines();
  EXPECT_EQ(
      std::count_if(lines.begin(), lines.end(),
                    [](const std::string &line) { return line.find("GPS incoming") != std::string::npos; }),
      1);
}

} // namespace
} // namespace lxlocation

/*
 * Unpacks small bundle directories into Venue values and compares the fields, the captured log
 * lines and the thrown exceptions with what the bundles hold. Cases that need an intact bundle
 * read it in place through unpackBundle. Cases that need a missing, broken or altered file first
 * make a BundleCopy, change it there and unpack the copy, so the shared test data stays as it was.
 * The remaining tests call the static helpers of Venue directly with values built in the code.
 * Where a log line is checked, a LogCapture has to be alive before the unpacking starts.
 */
#include "lxlocation/managed/venue/Venue.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "lxlocation/foundation/LXException.h"
#include "lxlocation/testing/LogCapture.h"
#include "lxlocation/testing/TemporaryDirectory.h"
#include "lxlocation/testing/TestPlatform.h"

namespace lxlocation {
namespace {

namespace fs = std::filesystem;

const fs::path kBundles = fs::path(WREN_TESTDATA_DIR) / "bundles";

// Passes the model name explicitly, so the hardware.json entry that applies does not depend on the
// machine running the tests. The overload that asks deviceName() has a test of its own further
// down.
Venue unpackBundle(const fs::path &directory, std::string_view deviceModelName = "TestPhone") {
  return Venue::unpackVenue((directory / "building.json").string(), (directory / "hardware.json").string(),
                            (directory / "points.json").string(), directory.string(), deviceModelName);
}

// A copy of a hand-written bundle in a fresh temporary directory, for cases that remove or break a file.
class BundleCopy {
public:
  // The copy goes into a "bundle" subdirectory rather than into the temporary root itself, which
  // leaves room next to the bundle for files that lie outside it.
  explicit BundleCopy(const std::string &name) : directory_(root_.path() / "bundle") {
    fs::copy(kBundles / name, directory_, fs::copy_options::recursive);
  }

  const fs::path &directory() const { return directory_; }
  const fs::path &root() const { return root_.path(); }
  // Replaces the whole file, or creates it when absent. The stream is a temporary, so it is
  // flushed and closed at the end of the statement, before an unpacking reads the file.
  void write(const std::string &file, const std::string &text) const {
    std::ofstream(directory_ / file, std::ios::binary | std::ios::trunc) << text;
  }
  void remove(const std::string &file) const { fs::remove(directory_ / file); }
  // Replaces one member of building.json.
  void setBuildingMember(const std::string &key, const Value &value) const {
    // The parse result is dereferenced unchecked: building.json must still hold valid JSON when a
    // member is set. Passing Value() stores an explicit null under the key instead of removing it.
    Value building = *parseJson(read("building.json"));
    building[key] = value;
    write("building.json", building.dump());
  }
  // A file that cannot be opened reads as an empty text, not as an error.
  std::string read(const std::string &file) const {
    std::ifstream in(directory_ / file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

private:
  // Must stay declared before directory_: members are initialised in declaration order, and the
  // constructor builds directory_ from root_.path().
  testing::TemporaryDirectory root_;
  fs::path directory_;
};

// The cases fill this by position, so the order of the flags matters: {false, true, false, false,
// false} means CMX alone.
struct Actives {
  bool senion, cmx, vble, beryl, gps;
};

// The check also receives the bundle directory because the Beryl file paths are expected joined to
// it.
struct ProviderCase {
  std::string bundle;
  Actives actives;
  std::function<void(const Venue &, const fs::path &)> check;
};

// Each bundle activates a single provider, yet the loop compares all five flags, so a section that
// switches on a neighbour is noticed too.
TEST(Venue, UnpacksEachProviderSection) {
  const ProviderCase cases[] = {
      {"cmx",
       {false, true, false, false, false},
       [](const Venue &venue, const fs::path &) {
         // Comparing an optional with a plain value fails when the optional is empty, so these
         // lines prove presence as well as the number.
         EXPECT_EQ(venue.venueID, 7001);
         EXPECT_EQ(venue.buildingID, 7001);
         EXPECT_EQ(venue.name, "CMX Test Venue");
         EXPECT_EQ(venue.organization, "Test Organization");
         EXPECT_EQ(venue.address, "1 Test Street");
         EXPECT_EQ(venue.venueGUID, "venue-guid-7001");
         EXPECT_EQ(venue.configCMX_confidenceFactor, 0.8);
         EXPECT_EQ(venue.configCMX_minimalStationaryTime, 3.0);
         EXPECT_EQ(venue.configCMX_maximumLingeringTime, 10.0);
         EXPECT_EQ(venue.configCMX_venueGuid, "cmx-guid-7001");
         EXPECT_EQ(venue.elmMovingMaxWindow, 10.0);
         EXPECT_EQ(venue.elmStationaryMaxWindow, 20.0);
         // Texts become integers, and floor identifiers keep 64 bits.
         EXPECT_EQ(venue.configCMX_floorIDMapping, (VenueFloorIDMapping{{2, 105}, {3, 5000000000}}));
         // No platform values anywhere: each stays absent, not 0.
         EXPECT_FALSE(venue.markovNumReadings.has_value());
         EXPECT_FALSE(venue.markovWalkThresholdMin.has_value());
         EXPECT_FALSE(venue.gyroInterval.has_value());
         EXPECT_FALSE(venue.beaconMinToEnterFloor.has_value());
         EXPECT_EQ(venue.majorIdentifierMask, 0xFFFF);
       }},
      {"vble",
       {false, false, true, false, false},
       [](const Venue &venue, const fs::path &) {
         EXPECT_EQ(venue.name, ""); // the building has no name
         EXPECT_EQ(venue.configVBLE_type, 1u);
         EXPECT_EQ(venue.configVBLE_confidenceFactor, 0.7);
         EXPECT_EQ(venue.configVBLE_secret, "sdk-token-7002");
         EXPECT_EQ(venue.elmMovingMaxWindow, 8.0);
         EXPECT_EQ(venue.elmStationaryMaxWindow, 16.0);
         EXPECT_EQ(venue.configVBLE_floorIDMapping,
                   (VenueValuePairs{{Value("mist-1"), Value(101)}, {Value("mist-2"), Value(102)}}));
         // ASSERT returns from this lambda alone; the loop over the bundles goes on with the next
         // case.
         ASSERT_EQ(venue.configVBLE_floorReferencesAndMapping.size(), 2u);
       }},
      {"beryl",
       {false, false, false, true, false},
       [](const Venue &venue, const fs::path &directory) {
         EXPECT_EQ(venue.configBeryl_confidenceFactor, 0.9);
         EXPECT_EQ(venue.configBeryl_acceptanceRadius, 12.0);
         EXPECT_EQ(venue.configBeryl_movingMaxWindow, 4.0);
         EXPECT_EQ(venue.configBeryl_stationaryMaxWindow, 25.0);
         EXPECT_EQ(venue.configBeryl_lastHeardUpdateInterval, 30.0);
         // 0xFF is 2^8 - 1, the mask for 8 bits. When the section has no "majorBitsLength" the
         // mask is 0xFFFF, as a later test shows.
         EXPECT_EQ(venue.majorIdentifierMask, 0xFF);
         EXPECT_EQ(venue.configBeryl_beaconsFile, (directory / "beaconFloorMap.json").string());
         // Floor "202" is a text in the bundle; the mapping is keyed by the number, so lookups find it.
         EXPECT_EQ(
             venue.configBeryl_fingerprintJSONMapping,
             (std::map<std::int64_t, std::string>{{202, (directory / "fingerprint_202.json").string()}}));
         // With exactly one usable fingerprint floor, that floor becomes the initial one; with
         // several the value stays -1.
         EXPECT_EQ(venue.configBeryl_initialFloorId, 202);
         EXPECT_EQ(venue.configBeryl_floorIDMapping, Value::object());
         EXPECT_EQ(venue.configBeryl_euclideanMaxScoreMapping, Value::object());
         EXPECT_FALSE(venue.configBeryl_testFile.has_value());
         // The section's windows of 4 and 25 land in the Beryl fields above. The shared elm
         // windows are separate values and stay empty here.
         EXPECT_FALSE(venue.elmMovingMaxWindow.has_value());
       }},
      {"gps",
       {false, false, false, false, true},
       [](const Venue &venue, const fs::path &) {
         EXPECT_EQ(venue.venueID, 7004); // a text identifier reads as its number
         EXPECT_EQ(venue.configGPS_acceptanceRadius, 30.0);
         EXPECT_EQ(venue.configGPS_confidenceFactor, 0.5);
         EXPECT_EQ(venue.configGPS_defaultFloorId, 301);
         // building "ios" < hardware "ios" < the device model's entry, each overwriting only its keys.
         EXPECT_EQ(venue.gyroInterval, 0.2);
         // The building gives 0.1 for the gyro interval and 7 for this count. Hardware raises the
         // interval to 0.2, and the entry for "TestPhone" then sets the count to 9 without
         // touching the interval.
         EXPECT_EQ(venue.markovNumReadings, 9);
         EXPECT_EQ(venue.markovWalkThresholdMin, 0.0); // given as 0: present
         EXPECT_EQ(venue.bleValHigh, -60.0);
         EXPECT_FALSE(venue.bleValLow.has_value());
         // Stops the lambda here if the array is absent, since the next line dereferences the
         // optional.
         ASSERT_TRUE(venue.beaconFamiliesArray.has_value());
         EXPECT_EQ(venue.beaconFamiliesArray->at(0).at("description"), "test family");
         EXPECT_FALSE(venue.elmMovingMaxWindow.has_value());
       }},
      {"senion",
       {true, false, false, false, false},
       [](const Venue &venue, const fs::path &) {
         EXPECT_EQ(venue.configSenion_confidenceFactor, 0.6);
         EXPECT_EQ(venue.configSenion_acceptanceRadius, 8.0);
         EXPECT_EQ(venue.configSenion_SLCustomerId, "customer-7005");
         EXPECT_EQ(venue.configSenion_SLMapKey, "map-key-7005");
         EXPECT_EQ(venue.configSenion_floorIDMapping, (VenueFloorIDMapping{{1, 401}}));
         EXPECT_EQ(venue.elmMovingMaxWindow, 6.0);
         EXPECT_EQ(venue.elmStationaryMaxWindow, 12.0);
         EXPECT_FALSE(venue.configCMX_floorIDMapping.has_value());
       }},
  };
  for (const ProviderCase &c : cases) {
    SCOPED_TRACE(c.bundle);
    const fs::path directory = kBundles / c.bundle;
    const Venue venue = unpackBundle(directory);
    EXPECT_EQ(venue.configSenion_active, c.actives.senion);
    EXPECT_EQ(venue.configCMX_active, c.actives.cmx);
    EXPECT_EQ(venue.configVBLE_active, c.actives.vble);
    EXPECT_EQ(venue.configBeryl_active, c.actives.beryl);
    EXPECT_EQ(venue.configGPS_active, c.actives.gps);
    c.check(venue, directory);
  }
}

double coordinate(const Value &reference, const char *corner, const char *axis) {
  return reference.at(corner).at(axis).get<double>();
}

TEST(Venue, XYMarkersReplaceCornersAndRecomputeEveryBottomLeft) {
  // Has to be created before the unpacking, because the lines checked below are written while the
  // bundle is read.
  const testing::LogCapture log;
  const Venue venue = unpackBundle(kBundles / "vble");
  EXPECT_NE(log.all().find("Updating VBLE floor mapping: "), std::string::npos);
  EXPECT_EQ(log.all().find("sdk-token-7002"), std::string::npos); // the SDK token is never logged
  const Value &references = venue.configVBLE_floorReferencesAndMapping;
  ASSERT_EQ(references.size(), 2u);

  const Value &first = references[0];
  EXPECT_EQ(first.at("id"), "mist-1");
  EXPECT_EQ(first.at("corvoId"), 101);
  // XY_MARKER_2 replaces the top-right corner; the unnamed point, ENTRANCE and the marker on floor 999
  // change nothing.
  EXPECT_DOUBLE_EQ(coordinate(first, "topRight", "latitude"), 10.0005);
  EXPECT_DOUBLE_EQ(coordinate(first, "topRight", "longitude"), 20.002);
  EXPECT_DOUBLE_EQ(coordinate(first, "topLeft", "latitude"), 10.0);
  EXPECT_DOUBLE_EQ(coordinate(first, "bottomRight", "latitude"), 9.999);
  // bottomLeft = topLeft + bottomRight - topRight.
  EXPECT_NEAR(coordinate(first, "bottomLeft", "latitude"), 9.9985, 1e-12);
  // Latitude works out as 10.0 + 9.999 - 10.0005 = 9.9985, using the corner the marker has just
  // replaced. Such decimals are not exact in binary floating point, hence the small tolerance.
  EXPECT_NEAR(coordinate(first, "bottomLeft", "longitude"), 19.999, 1e-12);

  // The other floor has no marker, but its bottom-left is recomputed too (the bundle's was 0, 0).
  const Value &second = references[1];
  EXPECT_EQ(second.at("corvoId"), 102);
  EXPECT_NEAR(coordinate(second, "bottomLeft", "latitude"), 10.998, 1e-12);
  EXPECT_NEAR(coordinate(second, "bottomLeft", "longitude"), 21.0, 1e-12);
}

TEST(Venue, PointsFileThatIsNotJsonLeavesTheBuildingCorners) {
  const BundleCopy bundle("vble");
  bundle.write("points.json", "{not json");
  const Venue unpacked = unpackBundle(bundle.directory());
  const Value &first = unpacked.configVBLE_floorReferencesAndMapping.at(0);
  // 10.0 is the building's own corner; with the bundle's valid points file the same corner reads
  // 10.0005. The unpacking itself must not throw, unlike for a broken building.json or
  // hardware.json.
  EXPECT_DOUBLE_EQ(coordinate(first, "topRight", "latitude"), 10.0);
  EXPECT_DOUBLE_EQ(coordinate(first, "bottomLeft", "latitude"), 9.999);

  std::string error;
  Venue venue;
  // The result is true even though the text cannot be parsed, so a caller learns of the failure
  // from the error text and not from the return value.
  EXPECT_TRUE(Venue::overrideVBLEReferencePointsIfMarked("{not json", venue, &error));
  EXPECT_FALSE(error.empty());
}

TEST(Venue, MarkerWithoutCornersCountsThemAsZero) {
  Venue venue;
  // The reference has no corners at all. Its id (1) differs from its corvoId (7), so the marker
  // with floorId 7 takes effect only if floors are matched by corvoId.
  venue.configVBLE_floorReferencesAndMapping = Value::array({{{"id", 1}, {"corvoId", 7}}});
  Venue::updateXYMarker(
      {{"name", "XY_MARKER_1"}, {"floorId", 7}, {"location", {{"latitude", 2.0}, {"longitude", 3.0}}}},
      venue);
  const Value &reference = venue.configVBLE_floorReferencesAndMapping.at(0);
  // The marker fills one corner and the missing two count as zero: 2 + 0 - 0 = 2 for the latitude,
  // and likewise 3 for the longitude.
  EXPECT_DOUBLE_EQ(coordinate(reference, "bottomLeft", "latitude"), 2.0);
  EXPECT_DOUBLE_EQ(coordinate(reference, "bottomLeft", "longitude"), 3.0);
}

// The reason is compared by its start alone, which leaves open the text that follows the colon.
struct BrokenFile {
  std::string file;
  std::optional<std::string> contents; // nothing: the file is removed
  std::string exception;
  std::string reasonStart;
};

TEST(Venue, RefusesMissingOrMalformedRequiredFiles) {
  // The contents tell the stages apart. "{" and "1" are shorter than two bytes and fail before
  // parsing; "[1, 2]" parses but is not an object, and shares their message. The unfinished object
  // and the bare word are long enough but do not parse, which gives the "Invalid data structure"
  // message.
  const BrokenFile cases[] = {
      {"building.json", std::nullopt, "FileNotFoundException", "File not found: "},
      {"building.json", "{", "InvalidDataFormatException", "Invalid JSON file: "},
      {"building.json", "", "InvalidDataFormatException", "Invalid JSON file: "},
      {"building.json", "{\"id\": 1,", "InvalidDataFormatException", "Invalid data structure for "},
      {"building.json", "[1, 2]", "InvalidDataFormatException", "Invalid JSON file: "},
      {"hardware.json", std::nullopt, "FileNotFoundException", "File not found: "},
      {"hardware.json", "1", "InvalidDataFormatException", "Invalid JSON file: "},
      {"hardware.json", "hardware", "InvalidDataFormatException", "Invalid data structure for "},
      // A Beryl section needs at least one fingerprint file.
      {"fingerprint_202.json", std::nullopt, "FileNotFoundException",
       "No fingerprint data file found in the bundle"},
  };
  for (const BrokenFile &c : cases) {
    SCOPED_TRACE(c.file + " " + c.contents.value_or("(removed)"));
    // A fresh copy for every case, so an earlier breakage cannot cause a later exception. The
    // Beryl bundle is used because the last case needs a section that requires a fingerprint file.
    const BundleCopy bundle("beryl");
    if (c.contents) {
      bundle.write(c.file, *c.contents);
    } else {
      bundle.remove(c.file);
    }
    try {
      unpackBundle(bundle.directory());
      // Reached when nothing was thrown. The failure is not fatal, so the remaining cases still
      // run.
      ADD_FAILURE() << "unpacked";
    } catch (const LXException &exception) {
      EXPECT_EQ(exception.name(), c.exception);
      EXPECT_THAT(exception.reason(), ::testing::StartsWith(c.reasonStart));
      EXPECT_TRUE(exception.userInfo().empty());
    }
  }
}

// Unlike the fingerprint files, the beacon floor map is not required: without it the venue still
// unpacks with Beryl active. The last content is valid JSON, but its "data" is an object instead
// of a list, so it counts as broken.
TEST(Venue, UnreadableBeaconFloorMapIsTreatedAsEmpty) {
  for (const std::optional<std::string> &contents :
       {std::optional<std::string>(), std::optional<std::string>("{oops"),
        std::optional<std::string>("{\"data\": []}"), std::optional<std::string>("{\"data\": {}}")}) {
    SCOPED_TRACE(contents.value_or("(removed)"));
    const BundleCopy bundle("beryl");
    if (contents) {
      bundle.write("beaconFloorMap.json", *contents);
    } else {
      bundle.remove("beaconFloorMap.json");
    }
    // Created inside the loop so that a message from one case is not found in the log of the next.
    const testing::LogCapture log;
    const Venue venue = unpackBundle(bundle.directory());
    EXPECT_TRUE(venue.configBeryl_active);
    // Holds for the empty list too: the file exists then, but its path is still not kept. Only the
    // log differs between the cases.
    EXPECT_FALSE(venue.configBeryl_beaconsFile.has_value());
    // An empty list is no fault; a missing or broken file is reported.
    EXPECT_EQ(log.all().find("Beacon floor map could not be read.") != std::string::npos,
              contents != std::optional<std::string>("{\"data\": []}"));
  }
}

TEST(Venue, AFloorWithoutAnIntegerIdentifierIsSkippedAndTheOthersKept) {
  const BundleCopy bundle("beryl");
  // Where a floor named by its text would point: outside the bundle directory.
  fs::create_directory(bundle.directory() / "fingerprint_..");
  std::ofstream(bundle.root() / "outside.json") << "{}";
  // Proves that the joined path reaches a real file: from "fingerprint_.." the first ".." leads
  // back to the bundle, the second to the root, where outside.json lies. A skipped floor below is
  // therefore due to its identifier and not to a missing file.
  ASSERT_TRUE(fs::exists(bundle.directory() / "fingerprint_../../../outside.json"));

  // Floor identifiers are read more strictly than other numbers: "12a" is not cut to 12, 1.5 is
  // not rounded and true does not become 1. A null counts as absent and so gets the other message.
  const struct {
    Value floor;
    const char *why;
  } cases[] = {
      {{{"corvoId", "../../../outside"}}, "its corvoId is not an integer"},
      {{{"corvoId", "12a"}}, "its corvoId is not an integer"},
      {{{"corvoId", ""}}, "its corvoId is not an integer"},
      {{{"corvoId", "-"}}, "its corvoId is not an integer"},
      {{{"corvoId", 1.5}}, "its corvoId is not an integer"},
      {{{"corvoId", Value::object()}}, "its corvoId is not an integer"},
      {{{"corvoId", true}}, "its corvoId is not an integer"},
      {{{"corvoId", Value::array()}}, "its corvoId is not an integer"},
      {{{"corvoId", nullptr}}, "it has no corvoId"},
      {Value::object(), "it has no corvoId"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.floor.dump());
    Value section = parseJson(bundle.read("building.json"))->at("berylConfig");
    // The unusable floor comes first and 202 second, which shows that reading goes on after a
    // skip. It also fixes the logged position, counted from 1: "floor 1 of 2".
    section["floors"] = Value::array({c.floor, {{"corvoId", 202}}});
    bundle.setBuildingMember("berylConfig", section);
    const testing::LogCapture log;
    const Venue venue = unpackBundle(bundle.directory());
    ASSERT_EQ(venue.configBeryl_fingerprintJSONMapping.size(), 1U);
    EXPECT_EQ(venue.configBeryl_fingerprintJSONMapping.begin()->first, 202);
    // The skipped floor does not count towards "more than one floor", so 202 is still chosen as
    // the initial floor.
    EXPECT_EQ(venue.configBeryl_initialFloorId, 202);
    EXPECT_THAT(log.all(), ::testing::HasSubstr(std::string("Beryl floor 1 of 2 skipped: ") + c.why));
  }

  // With no usable floor left, the venue fails as one without fingerprint files does.
  Value section = parseJson(bundle.read("building.json"))->at("berylConfig");
  section["floors"] = Value::array({{{"corvoId", "../../../outside"}}, {{"corvoId", nullptr}}});
  bundle.setBuildingMember("berylConfig", section);
  try {
    unpackBundle(bundle.directory());
    ADD_FAILURE() << "unpacked";
  } catch (const LXException &exception) {
    EXPECT_EQ(exception.name(), "FileNotFoundException");
    EXPECT_EQ(exception.reason(), "No fingerprint data file found in the bundle");
  }
}

TEST(Venue, FingerprintFloorsAcceptIntegerNumbersAndDecimalTexts) {
  const BundleCopy bundle("beryl");
  bundle.write("fingerprint_201.json", "{}");
  bundle.write("fingerprint_-3.json", "{}");
  Value section = parseJson(bundle.read("building.json"))->at("berylConfig");
  // 201.0 has an integral value and is accepted, whereas 1.5 is refused above. The text "-3" keeps
  // its sign, both as the map key and in the file name fingerprint_-3.json.
  section["floors"] =
      Value::array({{{"corvoId", 201.0}}, {{"corvoId", "202"}}, {{"corvoId", "-3"}}, {{"corvoId", 5}}});
  bundle.setBuildingMember("berylConfig", section);
  const Venue venue = unpackBundle(bundle.directory());
  std::vector<std::int64_t> floors;
  for (const auto &[floor, path] : venue.configBeryl_fingerprintJSONMapping) {
    floors.push_back(floor);
  }
  // The map iterates in ascending key order, so -3 comes first although the section lists it
  // third.
  EXPECT_EQ(floors, (std::vector<std::int64_t>{-3, 201, 202})); // floor 5 has no file
  EXPECT_EQ(venue.configBeryl_initialFloorId, -1);              // more than one floor: no initial floor
}

TEST(Venue, LastPresentSectionDecidesTheWindows) {
  const BundleCopy bundle("beryl");
  // A section with nothing but windows is enough to make CMX active. Its 10 and 20 would remain if
  // no later section were present.
  bundle.setBuildingMember("cmxConfig", {{"elmMovingMaxWindow", 10}, {"elmStationaryMaxWindow", 20}});
  Value section = parseJson(bundle.read("building.json"))->at("berylConfig");
  section.erase("lastHeardUpdatesIntervalSec");
  section.erase("majorBitsLength");
  bundle.setBuildingMember("berylConfig", section);
  const Venue venue = unpackBundle(bundle.directory());
  EXPECT_TRUE(venue.configCMX_active);
  EXPECT_FALSE(venue.configCMX_floorIDMapping.has_value());
  // Beryl comes after CMX and has no window keys.
  EXPECT_FALSE(venue.elmMovingMaxWindow.has_value());
  EXPECT_FALSE(venue.elmStationaryMaxWindow.has_value());
  // The two keys erased above fall back to defaults: 5 for the update interval and 16 bits for the
  // mask.
  EXPECT_EQ(venue.configBeryl_lastHeardUpdateInterval, 5.0);
  EXPECT_EQ(venue.majorIdentifierMask, 0xFFFF);
}

TEST(Venue, NullSectionsAndNamesCountAsAbsent) {
  const BundleCopy bundle("cmx");
  // The key stays in building.json with a null value, which has to read the same as no key at all.
  bundle.setBuildingMember("cmxConfig", Value());
  bundle.setBuildingMember("name", Value());
  const Venue venue = unpackBundle(bundle.directory());
  EXPECT_FALSE(venue.configCMX_active);
  EXPECT_EQ(venue.name, "");
}

// Without an entry for this model the count stays at 7 instead of 9, and the beacon families are
// absent because they come from the "TestPhone" entry. The interval of 0.2 still applies, as it
// belongs to hardware "ios".
TEST(Venue, DeviceModelEntryAppliesOnlyForThisModel) {
  const Venue other = unpackBundle(kBundles / "gps", "OtherPhone");
  EXPECT_EQ(other.gyroInterval, 0.2);
  EXPECT_EQ(other.markovNumReadings, 7);
  EXPECT_FALSE(other.beaconFamiliesArray.has_value());
}

TEST(Venue, ThisDevicesModelSelectsItsHardwareEntry) {
  testing::TestPlatform platform;
  // Sets the machine code that deviceName() translates, so it has to precede both that call and
  // the unpacking.
  platform.device->set({.machine = "iPhone9,3"});
  EXPECT_EQ(Venue::deviceName(), "iPhone 7");
  const BundleCopy bundle("gps");
  bundle.write("hardware.json", R"({"hardware": {"iPhone 7": {"markovNumReadings": 11}}})");
  const Venue venue = Venue::unpackVenue(
      (bundle.directory() / "building.json").string(), (bundle.directory() / "hardware.json").string(),
      (bundle.directory() / "points.json").string(), bundle.directory().string());
  // The building itself gives 7, so 11 shows that the "iPhone 7" entry was found through the
  // overload without a model name.
  EXPECT_EQ(venue.markovNumReadings, 11);
}

TEST(Venue, BuildingPlatformValuesApplyWhenHardwareHasNone) {
  const BundleCopy bundle("gps");
  bundle.write("hardware.json", "{\"hardware\": {}}");
  const Venue venue = unpackBundle(bundle.directory());
  EXPECT_EQ(venue.gyroInterval, 0.1);
  EXPECT_EQ(venue.markovNumReadings, 7);
}

TEST(Venue, MajorIdentifierMask) {
  struct Case {
    std::optional<Value> bits;
    std::int64_t mask;
  };
  // 20 is capped at 16 bits, while 0 and negative lengths give an empty mask rather than the
  // default. A text is read as its number: "12" gives 2^12 - 1 = 0xFFF.
  const Case cases[] = {{std::nullopt, 0xFFFF},
                        {Value(), 0xFFFF},
                        {16, 0xFFFF},
                        {20, 0xFFFF},
                        {8, 0xFF},
                        {1, 1},
                        {0, 0},
                        {-3, 0},
                        {"12", 0xFFF}};
  for (const Case &c : cases) {
    // An absent case is passed as a null pointer and Value() as a pointer to a JSON null; both
    // must give the 16-bit default.
    EXPECT_EQ(Venue::makeMajorIdentifierMaskWithNumberOfBits(c.bits ? &*c.bits : nullptr), c.mask)
        << (c.bits ? c.bits->dump() : "nil");
  }
  EXPECT_EQ(Venue().majorIdentifierMask, 0xFFFF);
}

TEST(Venue, ProviderFloorMappingKeepsSixtyFourBits) {
  // 8589934597 is 2^33 + 5 and -4294967296 is -2^32; cut to 32 bits they would become 5 and 0. The
  // pair of texts that are not numbers is not dropped but reads as 0 and 0.
  const Value mapping = {{"2", "105"}, {"7", 8589934597}, {"-1", -4294967296}, {"x", "y"}};
  EXPECT_EQ(Venue::unpackConfigFloorIDMapping(&mapping),
            (VenueFloorIDMapping{{2, 105}, {7, 8589934597}, {-1, -4294967296}, {0, 0}}));
  EXPECT_FALSE(Venue::unpackConfigFloorIDMapping(nullptr).has_value());
  const Value notADictionary = Value::array({1, 2});
  EXPECT_FALSE(Venue::unpackConfigFloorIDMapping(&notADictionary).has_value());
}

TEST(Venue, WaypostFloorsLaterElementWins) {
  // The id 1 occurs twice. The later corvoId 11 replaces 10, but the pair keeps its first
  // position, ahead of id 2.
  const Value floors = Value::array(
      {{{"id", 1}, {"corvoId", 10}}, {{"id", 2}, {"corvoId", 20}}, {{"id", 1}, {"corvoId", 11}}});
  EXPECT_EQ(Venue::floorIDMappingFromWaypostFloors(floors),
            (VenueValuePairs{{Value(1), Value(11)}, {Value(2), Value(20)}}));
}

TEST(Venue, DeviceNames) {
  struct Case {
    std::string_view machine;
    std::string_view name;
  };
  // Two processor names stand for the simulator. "aarch64" and the empty text match neither the
  // table nor a family prefix, so they end as "Unknown".
  const Case cases[] = {
      {"x86_64", "Simulator"},
      {"i386", "Simulator"},
      {"iPhone9,4", "iPhone 7 Plus"},
      {"iPad6,7", "iPad Pro (12.9\")"},
      {"iPod7,1", "iPod Touch"},
      // Not in this table (newer phones): the family name.
      {"iPhone10,3", "iPhone"},
      {"iPhone10,1", "iPhone"},
      {"iPad7,1", "iPad"},
      {"iPod9,1", "iPod Touch"},
      {"Watch3,1", "Unknown"},
      {"aarch64", "Unknown"},
      {"", "Unknown"},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(Venue::deviceNameForMachineCode(c.machine), c.name) << c.machine;
  }
}

} // namespace
} // namespace lxlocation

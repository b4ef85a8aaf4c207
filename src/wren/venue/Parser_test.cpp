/*
 * Runs the readers and member getters of Parser on the JSON files of a small test venue and on
 * JSON written inline, then compares the filled graph, beacon list, bucket list or floor map with
 * expected values. Printed text counts as a result too: a DiagnosticCapture collects it while in
 * scope, and clear() drops what earlier readers printed before the next comparison. Elements that
 * are skipped and documents whose root stops a reader are tested apart, because the first still
 * yield a result and the second yield only a message. The beacon reader is also tested for
 * throwing, which it does on an element without a usable major.
 */
#include "wren/venue/Parser.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "wren/beacons/BeaconFamilies.h"
#include "wren/beacons/FingerprintBucketList.h"
#include "wren/beacons/FingerprintReading.h"
#include "wren/graph/FloorIDMap.h"
#include "wren/graph/Graph.h"
#include "wren/graph/Node.h"
#include "wren/helpers/DiagnosticSink.h"
#include "wren/settings/Settings.h"

namespace algorithm::helpers {
namespace {

// The spelling matters where this is a family's uuid, because families are matched by the uuid as
// written. The reference tests also join it with a major and a minor to form a beacon id.
constexpr const char *kUuid = "5A4BCFCE-174E-4BAC-A814-092E77F6B7E5";

// Returns the whole file as text. A file that cannot be opened gives an empty string and no error
// here, so the mistake shows up in the caller's size checks.
std::string venueFile(const std::string &name) {
  std::ifstream file(std::string(WREN_TESTDATA_DIR "/venue/") + name, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

// The parse result is not checked: text that is not JSON gives a document holding null, and the
// getters would then return their defaults. Parse copies the strings into the document, so `json`
// may be a temporary.
rapidjson::Document parsed(const std::string &json) {
  rapidjson::Document document;
  document.Parse(json.c_str());
  return document;
}

// ---- The test venue ----------------------------------------------------------------------------

class VenueTest : public testing::Test {
protected:
  // Must stay declared before `graph`, which is constructed with its address. Members are
  // destroyed in reverse order, so the settings outlive the graph.
  settings::Settings settings;
  graph::Graph graph{&settings};
  DiagnosticCapture capture;
};

TEST_F(VenueTest, PointsAndSegmentsBuildTheGraphWithItsMarkers) {
  Parser::parseNodeJSON(venueFile("points.json"), &graph);
  EXPECT_EQ(capture.text(), "graph nodes size = 0\n"); // no floor selected yet
  ASSERT_EQ(graph.getAllNodes().size(), 10u);
  // Nodes keep the order of the document, so index 5 is the sixth element, the one with id 6.
  const graph::Node &stairs = *graph.getAllNodes()[5];
  EXPECT_EQ(stairs.getId(), 6);
  EXPECT_EQ(stairs.getName(), "Stairs-1");
  EXPECT_EQ(stairs.getPortalId(), "stairs-east");
  EXPECT_EQ(stairs.getLocation().floorId, 101);
  EXPECT_EQ(stairs.getLocation().floorLevel, 1);
  EXPECT_FLOAT_EQ(stairs.getLocation().confidenceFactor, 1.0f);
  EXPECT_EQ(stairs.getLocation().provider, settings::Corvo);
  EXPECT_EQ(graph.getAllNodes()[9]->getLocation().floorLevel, 2);

  // The markers are written into the fixture's settings, through the pointer the graph got when it
  // was built. The nodes have to be loaded before this call.
  graph.findSpecialMarkers();
  EXPECT_DOUBLE_EQ(settings.POI_CENTER.latitude, 52.52);
  EXPECT_DOUBLE_EQ(settings.POI_CENTER.longitude, 13.405);
  EXPECT_EQ(settings.POI_CENTER.provider, settings::Corvo);
  for (const auto *markers :
       {&settings.POI_XY_MARKER_1, &settings.POI_XY_MARKER_2, &settings.POI_XY_MARKER_3}) {
    // An assertion that stops the test, because the next line dereferences begin(). Each marker
    // map is keyed by floor id, and only floor 101 has an entry.
    ASSERT_EQ(markers->size(), 1u);
    EXPECT_EQ(markers->begin()->first, 101);
  }
  EXPECT_DOUBLE_EQ(settings.POI_XY_MARKER_3.at(101).latitude, 52.5199);

  // Drops the line printed by the node reader, so that the comparison below sees the edge reader's
  // output alone.
  capture.clear();
  Parser::parseEdgeJSON(venueFile("segments.json"), &graph);
  EXPECT_EQ(capture.text(), "graph all edge size = 8\n");
  // Selecting a floor changes what getNodes() and getEdges() return, while the full lists stay as
  // loaded. The two floors add up to the totals: 6 + 4 = 10 nodes and 5 + 3 = 8 edges.
  graph.setFloorId(101);
  EXPECT_EQ(graph.getNodes().size(), 6u);
  EXPECT_EQ(graph.getEdges().size(), 5u);
  graph.setFloorId(102);
  EXPECT_EQ(graph.getNodes().size(), 4u);
  EXPECT_EQ(graph.getEdges().size(), 3u);
}

TEST_F(VenueTest, BeaconsAreTiedToTheirFamily) {
  auto family = std::make_unique<beacons::BeaconFamily>();
  family->uuid = kUuid;
  family->description = "test venue";
  // The family is moved into the settings, so the returned pointer is what remains for the
  // comparison by address below. It has to be registered before the beacons are read, since the
  // reader sets each beacon's family while parsing.
  beacons::BeaconFamily *venueFamily = settings.BeaconFamilies.addBeaconFamily(std::move(family));

  // The result has to stay alive through the checks, because `list` holds pointers to objects
  // owned by `specs`.
  const ParsedBeacons beacons = Parser::parseBeaconJSON(venueFile("beacons.json"), &settings.BeaconFamilies);
  ASSERT_EQ(beacons.list.size(), 6u);
  EXPECT_EQ(beacons.specs.size(), 6u);
  int portals = 0;
  for (const beacons::BeaconSpec *spec : beacons.list) {
    EXPECT_EQ(spec->family, venueFamily);
    // A numeric major is stored as four hexadecimal digits: 0x0064 is 6 * 16 + 4 = 100.
    EXPECT_EQ(spec->identification.getId2(), "0x0064");
    EXPECT_FLOAT_EQ(spec->location.confidenceFactor, 1.0f);
    EXPECT_EQ(spec->location.provider, settings::Corvo);
    portals += spec->isPortal ? 1 : 0;
  }
  EXPECT_EQ(portals, 1);
  const beacons::BeaconSpec &portal = *beacons.list[3];
  EXPECT_TRUE(portal.isPortal);
  EXPECT_EQ(portal.id, 1004);
  EXPECT_EQ(portal.name, "Stairs portal");
  EXPECT_EQ(portal.location.floorId, 101);
  EXPECT_FLOAT_EQ(portal.deploymentHeight, 3.0f);
  EXPECT_FLOAT_EQ(portal.avgRSSIAtOneMeter, -60.0f);
  EXPECT_FLOAT_EQ(portal.attenuation, 2.0f);
  EXPECT_EQ(beacons.list[5]->name, "6"); // unnamed: the minor
  EXPECT_EQ(beacons.list[5]->location.floorLevel, 2);
}

// ---- Beacons -----------------------------------------------------------------------------------

std::string beaconDocument(const std::string &elements) { return "{\"data\": [" + elements + "]}"; }

// Numbers are stored as four hexadecimal digits, while text is kept as written. A number above 16
// bits keeps its low part: 65636 - 65536 = 100, so the third element also gets major 0x0064. Its
// minor 7 differs from the first element's 5, so it is not a repeat.
TEST(ParserBeacons, IdentificationForms) {
  const ParsedBeacons beacons =
      Parser::parseBeaconJSON(beaconDocument(R"({"uuid": "abc", "major": 100, "minor": 5},
                        {"uuid": "abc", "major": "100", "minor": "6", "name": ""},
                        {"uuid": "abc", "major": 65636.0, "minor": 7.0},
                        {"uuid": "abc", "major": "0x64", "minor": "5"},
                        {"uuid": "abc", "major": "9"})"),
                              nullptr);
  // Repeats are found by numeric value, not by spelling: "0x64" and "5" equal 100 and 5, although
  // they are stored as different text. The fifth element therefore ends up at index 3.
  ASSERT_EQ(beacons.list.size(), 4u); // the fourth repeats the first
  // The identification holds the uuid in upper case, whatever the document wrote.
  EXPECT_EQ(beacons.list[0]->identification.getUuid(), "ABC");
  EXPECT_EQ(beacons.list[0]->identification.getId2(), "0x0064");
  EXPECT_EQ(beacons.list[0]->identification.getId3(), "0x0005");
  EXPECT_EQ(beacons.list[0]->name, "5");
  EXPECT_EQ(beacons.list[0]->location.floorId, -1);
  // With no families passed in there is nothing to match, and the beacon is still accepted.
  EXPECT_EQ(beacons.list[0]->family, nullptr);
  EXPECT_EQ(beacons.list[1]->identification.getId2(), "100");
  EXPECT_EQ(beacons.list[1]->identification.getId3(), "6");
  // An empty name counts as no name, so the minor is used instead.
  EXPECT_EQ(beacons.list[1]->name, "6");
  // Integral numbers written with a fraction are integers; cut to 16 bits.
  EXPECT_EQ(beacons.list[2]->identification.getId2(), "0x0064");
  EXPECT_EQ(beacons.list[2]->identification.getId3(), "0x0007");
  // Unlike the major, the minor may be absent. It is then empty text, and with no name either, the
  // beacon is called "UNKNOWN".
  EXPECT_EQ(beacons.list[3]->identification.getId3(), "");
  EXPECT_EQ(beacons.list[3]->name, "UNKNOWN");
}

// Both identifications read "ABC" once stored, so a lookup by the stored uuid would tie both
// beacons to the family. The lookup uses the document's own spelling, so "abc" finds none. The
// minors differ to keep the second beacon from being dropped as a repeat.
TEST(ParserBeacons, FamilyIsFoundByTheUuidAsWritten) {
  beacons::BeaconFamilies families;
  auto upper = std::make_unique<beacons::BeaconFamily>();
  upper->uuid = "ABC";
  beacons::BeaconFamily *upperFamily = families.addBeaconFamily(std::move(upper));
  const ParsedBeacons beacons = Parser::parseBeaconJSON(
      beaconDocument(R"({"uuid": "ABC", "major": 1, "minor": 1}, {"uuid": "abc", "major": 1, "minor": 2})"),
      &families);
  ASSERT_EQ(beacons.list.size(), 2u);
  EXPECT_EQ(beacons.list[0]->family, upperFamily);
  EXPECT_EQ(beacons.list[1]->family, nullptr);
}

// A major is unusable when it is absent, is neither a number nor text, has a fraction, or does not
// fit 32 bits, as 5000000000 does not. Elements that are not objects have no members at all, so 7
// and "text" end the same way. One such element costs the whole document: the good beacon before
// it is not returned.
TEST(ParserBeacons, MandatoryMajorRaisesAndLeaksNothing) {
  // Each document first builds a good beacon, then fails; the sanitizer build checks for leaks.
  for (const char *bad : {R"({"major": true, "minor": 1})", R"({"minor": 1})", R"({"major": 1.5})",
                          R"({"major": null})", R"({"major": 5000000000})", R"(7)", R"("text")"}) {
    const std::string json =
        beaconDocument(std::string(R"({"uuid": "abc", "major": 1, "minor": 1}, )") + bad);
    try {
      Parser::parseBeaconJSON(json, nullptr);
      // Reached only when nothing was thrown. It records the failure without ending the loop, so
      // the remaining documents are still tried.
      ADD_FAILURE() << "no error for " << bad;
    } catch (const std::runtime_error &error) {
      EXPECT_STREQ(error.what(), "parseBeaconJSON: Mandatory property missing or wrong type.");
    }
  }
}

// Only the major has to be right; each other member falls back on its own. Floor id 1.5 has a
// fraction and becomes -1, id "7" is text and becomes 0, and isPortal 1 is a number and not a
// boolean, so it stays false. The minor "x" is text, which is allowed, but its numeric value is 0.
TEST(ParserBeacons, MembersOfTheWrongTypeTakeTheirDefaults) {
  const ParsedBeacons beacons = Parser::parseBeaconJSON(
      beaconDocument(R"({"uuid": 12, "major": 1, "minor": "x", "id": "7", "name": 3, "latitude": "52",
                         "floorId": 1.5, "floorLevel": [], "avgRSSIAtOneMeter": {}, "isPortal": 1})"),
      nullptr);
  ASSERT_EQ(beacons.list.size(), 1u);
  const beacons::BeaconSpec &spec = *beacons.list[0];
  EXPECT_EQ(spec.identification.getUuid(), "");
  EXPECT_EQ(spec.identification.getId3int(), 0);
  EXPECT_EQ(spec.id, 0);
  EXPECT_DOUBLE_EQ(spec.location.latitude, 0.0);
  EXPECT_EQ(spec.location.floorId, -1);
  EXPECT_EQ(spec.location.floorLevel, 0);
  EXPECT_FALSE(spec.isPortal);
}

// ---- Fingerprint reference ---------------------------------------------------------------------

std::string referenceElement(float rssi, double latitude, int minor, const std::string &beaconId = "") {
  // A given beaconId is used as it stands and `minor` is then ignored. Without one, minor 2 gives
  // the uuid followed by ".100.2".
  const std::string id = beaconId.empty() ? std::string(kUuid) + ".100." + std::to_string(minor) : beaconId;
  // The longitude is fixed, so elements with equal latitudes share a position and fall into one
  // bucket when they follow each other. std::to_string writes six decimals: 52.5 becomes
  // 52.500000, and finer differences between latitudes would be lost.
  return R"({"rssi": )" + std::to_string(rssi) + R"(, "heading": 45, "chirpCount": 3, "beaconId": ")" + id +
         R"(", "location": {"latitude": )" + std::to_string(latitude) + R"(, "longitude": 13.4}})";
}

// Sizes come in list order, so a comparison checks the order of the runs as well as how many
// readings each holds.
std::vector<std::size_t> bucketSizes(const beacons::FingerprintBucketList &list) {
  std::vector<std::size_t> sizes;
  for (const beacons::FingerprintBucket *bucket : list) {
    sizes.push_back(bucket->readings.size());
  }
  return sizes;
}

// Only neighbouring readings are grouped. The six readings visit A, B and A again, which gives
// buckets of 3, 2 and 1; merging by position would give 4 and 2.
TEST(ParserReference, VenueReferenceGroupsRunsOfOnePosition) {
  beacons::FingerprintBucketList list;
  Parser::parseReferenceJSONtext(venueFile("floor101-reference.json"), &list);
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(bucketSizes(list), (std::vector<std::size_t>{3, 2, 1}));
  EXPECT_DOUBLE_EQ(list[0]->location.longitude, 13.4051); // A
  EXPECT_DOUBLE_EQ(list[1]->location.longitude, 13.4053); // B
  EXPECT_DOUBLE_EQ(list[2]->location.longitude, 13.4051); // A again
  EXPECT_TRUE(list[0]->ownsReadings);

  const beacons::FingerprintReading *r =
      list[0]->findReadingForBeacon(beacons::BeaconIdentification(kUuid, 100, 2));
  ASSERT_NE(r, nullptr);
  EXPECT_FLOAT_EQ(r->reading.rssi, -70.0f);
  EXPECT_FLOAT_EQ(r->reading.accuracy, -1.0f);
  EXPECT_EQ(r->reading.chirpCount, 10);
  EXPECT_DOUBLE_EQ(r->heading, 90.0);
  EXPECT_DOUBLE_EQ(r->location.heading, 90.0);
  EXPECT_EQ(r->location.floorId, -1);
  EXPECT_EQ(r->location.floorLevel, 0);
  EXPECT_FLOAT_EQ(r->location.confidenceFactor, 1.0f);
  EXPECT_EQ(r->location.provider, settings::Corvo);
  // Comes after the last use of `r`, which points to a reading held by a bucket of this list.
  list.scorch();
}

TEST(ParserReference, JsonAndCommaSeparatedFormsHoldTheSameReadings) {
  beacons::FingerprintBucketList list;
  Parser::parseReferenceJSONfile(WREN_TESTDATA_DIR "/venue/floor101-reference.json", &list);
  ASSERT_EQ(list.size(), 3u);
  std::istringstream csv(venueFile("floor101-reference-6col.csv"));
  std::string line;
  // Reads past the first line, which is not a reading; the loop then sees the six that follow.
  std::getline(csv, line);
  std::size_t bucket = 0;
  std::size_t seen = 0;
  double lastLongitude = 0.0;
  while (std::getline(csv, line)) {
    const beacons::FingerprintReading fromLine(line);
    // Follows the runs as the JSON reader does, moving to the next bucket when the position
    // changes. The longitude is enough here, as neighbouring runs differ in it: 13.4051, 13.4053,
    // 13.4051. Without the `seen > 0` test the first line would differ from the initial 0.0 and
    // start at bucket 1.
    if (seen > 0 && fromLine.location.longitude != lastLongitude) {
      ++bucket;
    }
    lastLongitude = fromLine.location.longitude;
    ++seen;
    // Stops the test before the index below could run past the end of the list.
    ASSERT_LT(bucket, list.size());
    const beacons::FingerprintReading *r =
        list[bucket]->findReadingForBeacon(fromLine.reading.identification);
    ASSERT_NE(r, nullptr) << line;
    EXPECT_FLOAT_EQ(r->reading.rssi, fromLine.reading.rssi);
    EXPECT_EQ(r->reading.chirpCount, fromLine.reading.chirpCount);
    EXPECT_DOUBLE_EQ(r->heading, fromLine.heading);
    EXPECT_DOUBLE_EQ(r->location.latitude, fromLine.location.latitude);
  }
  // Proves that the loop ran: with an empty CSV text it would be skipped and nothing would have
  // been compared.
  EXPECT_EQ(seen, 6u);
  list.scorch();
}

// Two of the elements survive. Dropped are a reading of rssi 0, a second reading of the same
// beacon at the same point, ids without three dotted parts, a location that is absent or has a
// text latitude, an rssi given as text, and elements that are not objects. None of these opens a
// bucket of its own, so the list holds one.
TEST(ParserReference, DropsSilentAndRepeatedAndUnreadableReadings) {
  const std::string json =
      "{\"data\": [" + referenceElement(-60, 52.5, 1) + "," + referenceElement(0, 52.5, 2) +
      "," +                                                  // no signal
      referenceElement(-70, 52.5, 1) + "," +                 // same beacon, same point
      referenceElement(-65, 52.5, 0, "ABC.0x64.032") + "," + // hexadecimal and octal
      referenceElement(-65, 52.5, 0, "ABC-no-dots") + "," + referenceElement(-65, 52.5, 0, "ABC.100") + "," +
      R"({"rssi": -60, "beaconId": "A.1.1"},)" + // no location
      R"({"rssi": -60, "beaconId": "A.1.2", "location": {"latitude": "x", "longitude": 1}},)" +
      R"({"rssi": "loud", "beaconId": "A.1.3", "location": {"latitude": 1, "longitude": 1}},)" +
      R"(17, [], null]})";
  beacons::FingerprintBucketList list;
  DiagnosticCapture capture;
  Parser::parseReferenceJSONtext(json, &list);
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0]->readings.size(), 2u);
  // The first reading of a beacon in a bucket wins: -60 stays and the later -70 is dropped.
  EXPECT_FLOAT_EQ(list[0]->findRssiForBeacon(beacons::BeaconIdentification(kUuid, 100, 1)), -60.0f);
  // The parts of an id follow C number prefixes: 0x64 is 100, and 032 is octal, 3 * 8 + 2 = 26.
  const beacons::FingerprintReading *hex =
      list[0]->findReadingForBeacon(beacons::BeaconIdentification("ABC", 100, 26));
  ASSERT_NE(hex, nullptr);
  EXPECT_EQ(hex->reading.chirpCount, 3);
  EXPECT_DOUBLE_EQ(hex->heading, 45.0);
  // Skipping an element prints nothing; messages are kept for documents that stop the reader.
  EXPECT_EQ(capture.text(), "");
  list.scorch();
}

TEST(ParserReference, ChirpCountWrittenAsIntegralReal) {
  beacons::FingerprintBucketList list;
  Parser::parseReferenceJSONtext(
      R"({"data": [{"rssi": -60, "chirpCount": 12.0, "beaconId": "A.1.1",
                    "location": {"latitude": 1, "longitude": 2}}]})",
      &list);
  ASSERT_EQ(list.size(), 1u);
  // `readings` is keyed by beacon, so its single entry is taken through begin() without building
  // the key.
  EXPECT_EQ(list[0]->readings.begin()->second->reading.chirpCount, 12);
  list.scorch();
}

// `fromFile` selects the reader and so decides what `input` is: a path when true, the JSON text
// itself when false. `message` is compared in full, including whether it ends with a line break,
// which differs between the messages.
struct FailedLoadCase {
  const char *name;
  bool fromFile;
  std::string input;
  std::string message;
};

class ParserReferenceFailureTest : public testing::TestWithParam<FailedLoadCase> {};

// Loads a good floor first, so an empty list at the end proves that a failed load removes the old
// buckets. Keeping them would mix the previous floor's reference with the new floor.
TEST_P(ParserReferenceFailureTest, LeavesTheListEmpty) {
  const FailedLoadCase &c = GetParam();
  beacons::FingerprintBucketList list;
  Parser::parseReferenceJSONtext(venueFile("floor101-reference.json"), &list);
  ASSERT_EQ(list.size(), 3u); // the previous floor
  // Created after the good load, so it holds only what the failing one prints.
  DiagnosticCapture capture;
  if (c.fromFile) {
    Parser::parseReferenceJSONfile(c.input, &list);
  } else {
    Parser::parseReferenceJSONtext(c.input, &list);
  }
  EXPECT_TRUE(list.empty());
  EXPECT_EQ(capture.text(), c.message);
}

// The text reader has one message for broken JSON, an array as root and a "data" that is not an
// array. The file reader tells a file it cannot open from one it cannot parse, and a directory is
// expected to land in the second group. The lambda supplies the test names, which gtest requires
// to be unique and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(
    Loads, ParserReferenceFailureTest,
    testing::Values(
        FailedLoadCase{"emptyPath", true, "",
                       "Parser::parseReferenceJSONfile: _referenceFileFullPath is empty!"},
        FailedLoadCase{"missingFile", true, "/nonexistent/floor.json",
                       "Parser::parseReferenceJSON: Error opening file! Has this floor been fingerprinted? "
                       "/nonexistent/floor.json\n"},
        FailedLoadCase{"fileNotJson", true, WREN_TESTDATA_DIR "/venue/floor101-reference-6col.csv",
                       "Parser::parseReferenceJSON: Parse has error!\n"},
        FailedLoadCase{"fileNotADocument", true, WREN_TESTDATA_DIR "/venue",
                       "Parser::parseReferenceJSON: Parse has error!\n"},
        FailedLoadCase{"emptyText", false, "", "Parser::parseReferenceJSONtext: _referenceJSON is empty!"},
        FailedLoadCase{"notJson", false, "{\"data\": [", "Parser::parseReferenceJSONtext: Parse has error!"},
        FailedLoadCase{"rootArray", false, "[{\"data\": []}]",
                       "Parser::parseReferenceJSONtext: Parse has error!"},
        FailedLoadCase{"dataNotArray", false, "{\"data\": {}}",
                       "Parser::parseReferenceJSONtext: Parse has error!"}),
    [](const testing::TestParamInfo<FailedLoadCase> &info) { return std::string(info.param.name); });

// ---- Malformed documents -----------------------------------------------------------------------

std::string deeplyNested(std::size_t depth, const std::string &prefix, const std::string &suffix) {
  // The brackets balance, so the text is valid JSON: depth 2 gives "[[]]" between prefix and
  // suffix. At great depth, code that recurses once per level would run out of stack.
  return prefix + std::string(depth, '[') + std::string(depth, ']') + suffix;
}

// `stops` separates two kinds of document. When true, the text does not parse or its root is not
// an object with a "data" array; when false, the root is fine and only the elements are unusable.
struct MalformedCase {
  const char *name;
  std::string json;
  bool stops; // the readers print their failure message
};

class ParserMalformedTest : public testing::TestWithParam<MalformedCase> {};

// Sends one document through the readers in turn. Each has its own container, and the capture is
// cleared between them so that one reader's message is not taken for another's.
TEST_P(ParserMalformedTest, NeverCrashesOrAddsAnything) {
  const MalformedCase &c = GetParam();
  settings::Settings settings;
  graph::Graph graph(&settings);
  DiagnosticCapture capture;

  Parser::parseNodeJSON(c.json, &graph);
  EXPECT_TRUE(graph.getAllNodes().empty());
  EXPECT_EQ(capture.text(), c.stops ? "Parse has error! parseNodeJSON" : "graph nodes size = 0\n");
  capture.clear();

  Parser::parseEdgeJSON(c.json, &graph);
  EXPECT_TRUE(graph.getAllEdges().empty());
  if (c.stops) {
    EXPECT_EQ(capture.text(), "Parse has error! parseEdgeJSON");
  } else {
    // An object element is an edge with default ends, which the graph refuses.
    EXPECT_TRUE(capture.text().ends_with("graph all edge size = 0\n")) << capture.text();
  }
  capture.clear();

  beacons::FingerprintBucketList list;
  Parser::parseReferenceJSONtext(c.json, &list);
  EXPECT_TRUE(list.empty());
  capture.clear();

  graph::FloorIDMap map;
  Parser::parseUniversalFloorMappingOneJSONtext(c.json, &map);
  Parser::parseUniversalFloorMappingJSONtext(c.json, &map);
  // A root cannot be both an object and an array, so at most one of the two mapping readers can
  // add to the map, and the array roots used here hold no more than one object.
  EXPECT_LE(map.size(), 1u); // an object root is one floor, whatever it holds

  // The beacon reader reports the two kinds of document differently: an unusable root gives a
  // message and an empty result, while an element without a usable major throws.
  if (c.stops) {
    capture.clear();
    const ParsedBeacons beacons = Parser::parseBeaconJSON(c.json, nullptr);
    EXPECT_TRUE(beacons.list.empty());
    EXPECT_EQ(capture.text(), "Parse has error! parseBeaconJSON");
  } else {
    // Elements that are not beacons make the beacon reader give up.
    EXPECT_THROW(Parser::parseBeaconJSON(c.json, nullptr), std::runtime_error);
  }
}

// Text after a complete root makes the parse fail, so "trailingGarbage" stops the readers although
// its object is well formed. "deepRoot" parses but has an array as root, while "deepInsideData"
// has a good root whose single element is the nested array. In "membersOfWrongType" the location
// appears twice, and neither one gives a usable position.
INSTANTIATE_TEST_SUITE_P(
    Documents, ParserMalformedTest,
    testing::Values(MalformedCase{"notJson", "this is not JSON", true},
                    MalformedCase{"truncated", R"({"data": [{"id": 1, )", true},
                    MalformedCase{"empty", "", true}, MalformedCase{"noData", R"({"nodes": []})", true},
                    MalformedCase{"rootArray", R"([{"data": []}])", true},
                    MalformedCase{"rootNumber", "42", true},
                    MalformedCase{"dataNotArray", R"({"data": {"id": 1}})", true},
                    MalformedCase{"trailingGarbage", R"({"data": []} x)", true},
                    MalformedCase{"deepRoot", deeplyNested(100000, "", ""), true},
                    MalformedCase{"elementsOfWrongType", R"({"data": [1, "two", null, true, [3]]})", false},
                    MalformedCase{"membersOfWrongType",
                                  R"({"data": [{"id": "1", "location": "here", "startPointId": [],
                                                 "major": {}, "location": {"latitude": null}}]})",
                                  false},
                    MalformedCase{"deepInsideData", deeplyNested(100000, R"({"data": [)", "]}"), false}),
    [](const testing::TestParamInfo<MalformedCase> &info) { return std::string(info.param.name); });

// A node needs a location object with both coordinates. Elements 2, 3 and 4 lack one or the other,
// so the fifth element becomes the second node; skipped elements leave no gap.
TEST(ParserNodes, ElementsWithoutAUsablePositionAreSkipped) {
  settings::Settings settings;
  graph::Graph graph(&settings);
  DiagnosticCapture capture;
  Parser::parseNodeJSON(R"({"data": [
      {"id": 1, "location": {"latitude": 52.5, "longitude": 13.4}},
      {"id": 2},
      {"id": 3, "location": {"latitude": 52.5}},
      {"id": 4, "location": [52.5, 13.4]},
      {"id": 9007199254740993, "name": "big", "floorId": 4294967296.0, "level": 2.0,
       "location": {"latitude": 52.6, "longitude": 13.5}}]})",
                        &graph);
  ASSERT_EQ(graph.getAllNodes().size(), 2u);
  const graph::Node &big = *graph.getAllNodes()[1];
  // The id is 2^53 + 1, which a double cannot hold: it would come back as 9007199254740992.
  EXPECT_EQ(big.getId(), 9007199254740993); // all 64 bits, not rounded through a double
  // This is 2^32, one past the unsigned 32-bit range, and it was written with a fraction, so the
  // 64-bit reader has to accept integral reals as well.
  EXPECT_EQ(big.getLocation().floorId, 4294967296);
  EXPECT_EQ(big.getLocation().floorLevel, 2);
}

// ---- Floor mappings ----------------------------------------------------------------------------

TEST(ParserFloorMapping, OneObjectAndArray) {
  // One map is shared by all the calls below, which shows that the readers append: indexes count
  // on from one call to the next.
  graph::FloorIDMap map;
  DiagnosticCapture capture;
  Parser::parseUniversalFloorMappingOneJSONtext(
      R"({"floorId": 101, "floorLevel": 1, "fingerprintReferenceFile": "f101.json",
          "fingerprintReferenceFullPath": "/v/f101.json", "hierarchyKey": "b1/f1", "comment": "Ground"})",
      &map);
  EXPECT_EQ(capture.text(), "universalFloorMap size = 1\n");
  Parser::parseUniversalFloorMappingJSONtext(
      R"([{"floorId": 102, "floorLevel": 5000000000}, "not a floor", {"comment": "unknown floor"}])", &map);
  // One floor from the first call and two from the array, where the text element is skipped. An
  // object without a floor id is still kept, with id -1.
  ASSERT_EQ(map.size(), 3u);
  // Both key and value are the floor id written as text.
  EXPECT_EQ(map[0].key, "101");
  EXPECT_EQ(map[0].value, "101");
  EXPECT_EQ(map[0].floorId, 101);
  EXPECT_EQ(map[0].floorLevel, 1);
  EXPECT_EQ(map[0].fingerprintReferenceFile, "f101.json");
  EXPECT_EQ(map[0].fingerprintReferenceFullPath, "/v/f101.json");
  EXPECT_EQ(map[0].hierarchyKey, "b1/f1");
  EXPECT_EQ(map[0].comment, "Ground");
  EXPECT_EQ(map[1].floorLevel, 5000000000); // the array reader reads 64 bits
  EXPECT_EQ(map[2].floorId, -1);
  EXPECT_EQ(map[2].comment, "unknown floor");

  // The one-object reader reads a 32-bit level.
  Parser::parseUniversalFloorMappingOneJSONtext(R"({"floorId": 103, "floorLevel": 5000000000})", &map);
  // 5000000000 is above the 32-bit limit of 2147483647, so the level takes its default 0, yet the
  // floor itself is still added.
  EXPECT_EQ(map[3].floorLevel, 0);

  capture.clear();
  Parser::parseUniversalFloorMappingJSONtext("{}", &map);
  Parser::parseUniversalFloorMappingOneJSONtext("[]", &map);
  // Each reader refuses the root that the other one takes. The messages have no line break, so
  // they run together in the captured text.
  EXPECT_EQ(capture.text(), "Parse has error! parseUniversalFloorMappingJSONtextParse has error! "
                            "parseUniversalFloorMappingOneJSONtext");
  // A refused document leaves the map as it was, whereas a failed reference load empties its list.
  EXPECT_EQ(map.size(), 4u);
}

// Text values are copied and integers become text, with 103.0 written as "103". The boolean and
// 1.5 are skipped without ending the read. A member that is absent or is not an object adds
// nothing.
TEST(ParserFloorMapping, LoadFloorMapIfMember) {
  graph::FloorIDMap map;
  const rapidjson::Document document =
      parsed(R"({"floors": {"L1": "101", "L2": 102, "L3": 103.0, "bad": true, "worse": 1.5}, "other": 1})");
  Parser::LoadFloorMapIfMember(document, "floors", &map);
  Parser::LoadFloorMapIfMember(document, "other", &map);
  Parser::LoadFloorMapIfMember(document, "absent", &map);
  ASSERT_EQ(map.size(), 3u);
  EXPECT_EQ(map[0].key, "L1");
  EXPECT_EQ(map[0].value, "101");
  EXPECT_EQ(map[1].value, "102");
  EXPECT_EQ(map[2].value, "103");
  EXPECT_EQ(map[2].comment, "");
}

// ---- Getters -----------------------------------------------------------------------------------

TEST(ParserGetters, DefaultsForAbsentAndWrongTypes) {
  // The numbers sit on either side of the limits: "big" fits 64 bits but not 32, "huge" is 2^64 -
  // 1 and exceeds a signed 64-bit integer, and "neg" is an integral real that fits. The defaults
  // used below differ from the stored values, so a fallback can be told from a read.
  const rapidjson::Document d = parsed(R"({"int": 7, "real": 7.0, "half": 7.5, "big": 5000000000,
      "huge": 18446744073709551615, "neg": -5000000000.0, "text": "seven", "yes": true, "nothing": null,
      "list": [], "object": {}})");
  EXPECT_EQ(Parser::GetIntIfMember(d, "int", -1), 7);
  EXPECT_EQ(Parser::GetIntIfMember(d, "real", -1), 7);
  EXPECT_EQ(Parser::GetIntIfMember(d, "half", -1), -1);
  EXPECT_EQ(Parser::GetIntIfMember(d, "big", -1), -1);
  EXPECT_EQ(Parser::GetIntIfMember(d, "text", -1), -1);
  EXPECT_EQ(Parser::GetIntIfMember(d, "absent", -1), -1);
  EXPECT_EQ(Parser::GetLongIfMember(d, "big", -1), 5000000000);
  EXPECT_EQ(Parser::GetLongIfMember(d, "neg", -1), -5000000000);
  EXPECT_EQ(Parser::GetLongIfMember(d, "huge", -1), -1);
  EXPECT_EQ(Parser::GetLongIfMember(d, "yes", -1), -1);
  EXPECT_FLOAT_EQ(Parser::GetFloatIfMember(d, "half", 0), 7.5f);
  // Conversion is wider in this direction: the floating getters take integers, while the integer
  // getters take a real only if it has no fraction.
  EXPECT_FLOAT_EQ(Parser::GetFloatIfMember(d, "int", 0), 7.0f);
  EXPECT_FLOAT_EQ(Parser::GetFloatIfMember(d, "text", -2), -2.0f);
  EXPECT_DOUBLE_EQ(Parser::GetDoubleIfMember(d, "big", 0), 5e9);
  EXPECT_DOUBLE_EQ(Parser::GetDoubleIfMember(d, "nothing", -3), -3.0);
  EXPECT_TRUE(Parser::GetBoolIfMember(d, "yes", false));
  EXPECT_FALSE(Parser::GetBoolIfMember(d, "int", false));
  EXPECT_EQ(Parser::GetStringIfMember(d, "text", "x"), "seven");
  EXPECT_EQ(Parser::GetStringIfMember(d, "int", "x"), "x");

  // RapidJSON asserts when a member is looked up on a value that is not an object, so the getters
  // have to test the value itself before searching it.
  const rapidjson::Document notObject = parsed("[1, 2]");
  EXPECT_EQ(Parser::GetIntIfMember(notObject, "int", 4), 4);
  EXPECT_EQ(Parser::GetStringIfMember(notObject, "text", "x"), "x");
  EXPECT_EQ(Parser::GetNodeType(notObject, "int"), 0);
}

// The codes equal RapidJSON's own Type values. Null and absent both give 0, so a caller cannot
// tell them apart by this result.
TEST(ParserGetters, NodeTypes) {
  const rapidjson::Document d =
      parsed(R"({"n": null, "f": false, "t": true, "o": {}, "a": [], "s": "", "x": 1.5})");
  const std::vector<std::pair<const char *, int>> expected = {{"n", 0}, {"f", 1}, {"t", 2}, {"o", 3},
                                                              {"a", 4}, {"s", 5}, {"x", 6}, {"absent", 0}};
  for (const auto &[name, type] : expected) {
    EXPECT_EQ(Parser::GetNodeType(d, name), type) << name;
  }
}

TEST(ParserGetters, LoadersWriteOnlyTheRightType) {
  const rapidjson::Document d = parsed(R"({"long": 5000000001, "int": 12.0, "float": 2.5, "text": "t",
                                           "wrong": "12"})");
  // The starting values differ from those in the document, so a loader that writes nothing in the
  // first round is noticed.
  std::int64_t longValue = -1;
  int intValue = -1;
  float floatValue = -1.0f;
  std::string text = "kept";
  Parser::LoadLongIfMember(d, "long", longValue);
  Parser::LoadIntIfMember(d, "int", intValue);
  Parser::LoadFloatIfMember(d, "float", floatValue);
  Parser::LoadStringIfMember(d, "text", text);
  EXPECT_EQ(longValue, 5000000001); // all 64 bits
  EXPECT_EQ(intValue, 12);
  EXPECT_FLOAT_EQ(floatValue, 2.5f);
  EXPECT_EQ(text, "t");

  // The second round offers wrong types, a number too large for its variable and an absent member.
  // The variables must still hold the values from the first round, not their starting values and
  // not zero.
  Parser::LoadLongIfMember(d, "wrong", longValue);
  Parser::LoadIntIfMember(d, "long", intValue); // does not fit 32 bits
  Parser::LoadFloatIfMember(d, "text", floatValue);
  Parser::LoadStringIfMember(d, "int", text);
  Parser::LoadStringIfMember(d, "absent", text);
  EXPECT_EQ(longValue, 5000000001);
  EXPECT_EQ(intValue, 12);
  EXPECT_FLOAT_EQ(floatValue, 2.5f);
  EXPECT_EQ(text, "t");
}

// Members are printed in document order after a "--" line. Objects and arrays show only their
// type, so "inner" does not appear; text and numbers also show their value.
TEST(ParserDump, OneLinePerMember) {
  DiagnosticCapture capture;
  Parser::dumpValue(parsed(R"({"n": null, "f": false, "t": true, "o": {"inner": 1}, "a": [1],
                               "s": "text", "i": -12, "x": 1.5})"));
  EXPECT_EQ(capture.text(), "--\n"
                            "name='n', type=null\n"
                            "name='f', type=false\n"
                            "name='t', type=true\n"
                            "name='o', type=object\n"
                            "name='a', type=array\n"
                            "name='s', type=string, value='text'\n"
                            "name='i', type=number, value=-12\n"
                            "name='x', type=number, value=1.5\n");
  capture.clear();
  // A value that is not an object has no members to list, so only the opening line is printed.
  Parser::dumpValue(parsed("[1, 2]"));
  EXPECT_EQ(capture.text(), "--\n");
}

} // namespace
} // namespace algorithm::helpers

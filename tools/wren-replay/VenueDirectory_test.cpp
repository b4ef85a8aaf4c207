/*
 * Tests the reading of a venue directory on real files, mostly together with the engine set-up
 * that follows it. The fixture writes a complete synthetic venue before each test, and the tests
 * then replace or remove single files and compare the full error or warning text. Faults found by
 * the read and by the engine come back through the same helper as one string. The path rules are
 * tested on their own, without files.
 */
#include "wren-replay/VenueDirectory.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "wren-replay/ReplayEngine.h"
#include "wren-replay/SyntheticVenueDirectory.h"
#include "wren/helpers/Clock.h"
#include "wren/helpers/DiagnosticSink.h"
#include "wrentest/ScratchDirectory.h"
#include "wrentest/SyntheticVenue.h"

namespace wrenreplay {
namespace {

using algorithm::wrentest::SyntheticVenue;
using namespace algorithm::settings;

// GoogleTest builds a new fixture for each test, so every test starts with an empty warning text
// and a warning count of zero.
class VenueDirectoryTest : public ::testing::Test {
protected:
  void SetUp() override { writeSyntheticVenueDirectory(venue, scratch.path()); }

  // The error of reading the directory and setting an engine up on it.
  std::string readError() {
    try {
      // The engine is built only to see whether construction throws, and is dropped at once.
      // Errors of another type than std::runtime_error are not caught here and fail the test.
      const ReplayEngine engine(readVenueDirectory(scratch.path(), warnings), Beryl | Audit, start, warnings);
    } catch (const std::runtime_error &error) {
      return error.what();
    }
    return "no error";
  }

  algorithm::helpers::DiagnosticCapture quiet;
  algorithm::helpers::VirtualClock clock{1.7e9};
  // Declared before warnings, which keeps a reference to this stream.
  std::ostringstream warningText;
  ReplayWarnings warnings{warningText};
  const RecordingStart start{.venueName = "Synthetic venue", .deviceType = "Phone", .startingFloorId = 201};
  wrentest::ScratchDirectory scratch;
  const SyntheticVenue venue;
};

TEST_F(VenueDirectoryTest, ReadsTheDocumentsAndResolvesTheReferencesInsideTheDirectory) {
  // Floor 201 names both a relative file and a full path elsewhere, floor 202 names neither, so
  // one document covers both outcomes of the path resolution.
  writeTextFile(scratch.path() / kFloorsFile,
                R"([{"floorId": 201, "floorLevel": 1, "fingerprintReferenceFile": "reference-201.json",
                     "fingerprintReferenceFullPath": "/elsewhere/reference.json", "hierarchyKey": "b/1"},
                    {"floorId": 202, "floorLevel": 2, "comment": "not surveyed"}])");
  // No engine is built here: the read only resolves the reference path and does not open the file.
  const VenueDocuments documents = readVenueDirectory(scratch.path(), warnings);
  // The three texts must come back unchanged, since the read does not parse them.
  EXPECT_EQ(documents.pointsJson, venue.pointsJson());
  EXPECT_EQ(documents.segmentsJson, venue.segmentsJson());
  EXPECT_EQ(documents.beaconsJson, venue.beaconsJson());
  ASSERT_EQ(documents.floors.size(), 2u);
  EXPECT_EQ(documents.floors[0].floorId, 201);
  EXPECT_EQ(documents.floors[0].floorLevel, 1);
  EXPECT_EQ(documents.floors[0].hierarchyKey, "b/1");
  // Only the directory's own file is used, whatever full path the document names.
  EXPECT_EQ(documents.floors[0].fingerprintReferenceFullPath,
            (scratch.path() / "reference-201.json").string());
  EXPECT_EQ(documents.floors[1].floorLevel, 2);
  EXPECT_EQ(documents.floors[1].fingerprintReferenceFullPath, "");
}

TEST_F(VenueDirectoryTest, BadDocumentsStopTheReadNamingTheFile) {
  // One file of the sound venue is replaced or removed per case, and message is the whole expected
  // error, not a part of it.
  struct Case {
    const char *file;
    const char *text; // null: the file is missing
    std::string message;
  };
  const std::string dir = scratch.path().string();
  // The faults come from two stages. A missing points.json and bad entries in floors.json stop
  // readVenueDirectory itself. Bad content in the points, segments, beacons or reference files,
  // and a reference file that does not exist, show only when the engine is built, because the read
  // keeps those documents as text or just resolves their path.
  const std::vector<Case> cases = {
      {kPointsFile, nullptr, "cannot read " + dir + "/points.json: No such file or directory"},
      {kSegmentsFile, "{\"data\": [", dir + "/segments.json: not a JSON document"},
      {kBeaconsFile, "{\"beacons\": []}",
       dir + "/beacons.json: expected a JSON object with a \"data\" array"},
      {kPointsFile, "[]", dir + "/points.json: expected a JSON object with a \"data\" array"},
      {kFloorsFile, "{\"floorId\": 201}", dir + "/floors.json: expected a JSON array of floors"},
      {kFloorsFile, R"([{"floorId": 201, "fingerprintReferenceFile": "../reference-201.json"}])",
       dir + "/floors.json: floor 201: fingerprint reference: \"../reference-201.json\" must name a file "
             "inside the venue directory"},
      {kFloorsFile, R"([{"floorId": 202, "fingerprintReferenceFile": "/etc/hostname"}])",
       dir + "/floors.json: floor 202: fingerprint reference: \"/etc/hostname\" must name a file inside "
             "the venue directory"},
      {kFloorsFile, R"([{"floorId": 201, "fingerprintReferenceFile": "sub/../../x.json"}])",
       dir + "/floors.json: floor 201: fingerprint reference: \"sub/../../x.json\" must name a file inside "
             "the venue directory"},
      {kFloorsFile, "[]", dir + "/floors.json: holds no floor"},
      {kFloorsFile, R"([{"floorLevel": 1}])",
       dir + "/floors.json: [0]: \"floorId\" is missing or not an integer"},
      {kFloorsFile, R"([{"floorId": 201}, {"floorId": "202"}])",
       dir + "/floors.json: [1]: \"floorId\" is missing or not an integer"},
      {kFloorsFile, R"([{"floorId": 201.5}])",
       dir + "/floors.json: [0]: \"floorId\" is missing or not an integer"},
      {kPointsFile, R"({"data": [{"id": 1, "floorId": 201}]})",
       dir + "/points.json: holds no node with a position"},
      {kSegmentsFile, R"({"data": [{"id": 7, "startPointId": 99998, "endPointId": 99999}]})",
       dir + "/segments.json: holds no edge between two of the points"},
      {kSegmentsFile, R"({"data": []})", dir + "/segments.json: holds no edge between two of the points"},
      {kFloorsFile, R"([{"floorId": 201, "fingerprintReferenceFile": "missing.json"}])",
       dir + "/floors.json: floor 201: fingerprint reference: cannot read " + dir +
           "/missing.json: No such file or directory"},
      {"reference-202.json", "surveyed points",
       dir + "/floors.json: floor 202: fingerprint reference: " + dir +
           "/reference-202.json: not a JSON document"},
      {"reference-201.json", "{\"points\": []}",
       dir + "/floors.json: floor 201: fingerprint reference: " + dir +
           "/reference-201.json: expected a JSON object with a \"data\" array"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.message);
    // Restores what the case before changed. Without it the points.json removed by the first case
    // would still be missing in the second, which would then report the wrong file.
    writeSyntheticVenueDirectory(venue, scratch.path());
    if (c.text == nullptr) {
      std::filesystem::remove(scratch.path() / c.file);
    } else {
      writeTextFile(scratch.path() / c.file, c.text);
    }
    EXPECT_EQ(readError(), c.message);
  }
}

TEST_F(VenueDirectoryTest, EachSkippedElementIsToldWithItsFileAndPlace) {
  const std::string dir = scratch.path().string();
  const std::string points = venue.pointsJson();
  // The bad element goes in right after the first '[', so it gets index 0 and the sound elements
  // follow it. The trailing comma relies on the venue's own array not being empty.
  writeTextFile(scratch.path() / kPointsFile, points.substr(0, points.find('[') + 1) +
                                                  R"({"id": 5, "name": "lost"}, )" +
                                                  points.substr(points.find('[') + 1));
  // The generated array starts with '[', which is cut off and replaced by "[7, ", making the
  // number 7 element 0 and moving the real floors up by one.
  writeTextFile(scratch.path() / kFloorsFile,
                "[7, " + syntheticFloorsJson(venue).substr(syntheticFloorsJson(venue).find('[') + 1));
  const std::string segments = venue.segmentsJson();
  // Two bad elements go in front: a string where an object is expected, and an edge with an end
  // that is not among the points.
  writeTextFile(scratch.path() / kSegmentsFile,
                segments.substr(0, segments.find('[') + 1) +
                    R"("7", {"id": 9, "startPointId": 11, "endPointId": 4}, )" +
                    segments.substr(segments.find('[') + 1));
  const std::string beacons = venue.beaconsJson();
  // Both entries have the same uuid, major and minor, and the id in the second does not make it a
  // different beacon. The first is kept and the second, data[1], is told.
  writeTextFile(scratch.path() / kBeaconsFile, beacons.substr(0, beacons.find('[') + 1) +
                                                   R"({"uuid": "x", "major": 1, "minor": 2}, )" +
                                                   R"({"uuid": "x", "major": 1, "minor": 2, "id": 3}, )" +
                                                   beacons.substr(beacons.find('[') + 1));
  // The first entry has a well-formed beaconId but no location, the second a location but a
  // beaconId without major and minor. The third, with rssi 0 and neither field, is expected to
  // bring no warning.
  writeTextFile(scratch.path() / "reference-202.json",
                R"({"data": [{"rssi": -70, "beaconId": "u.1.2"},
                             {"rssi": -70, "beaconId": "u", "location": {"latitude": 1, "longitude": 2}},
                             {"rssi": 0}]})");
  // This call fills warningText, so it has to come before the comparison below. It also shows that
  // skipped elements do not stop the read or the engine set-up.
  EXPECT_EQ(readError(), "no error");
  const std::string noPosition = R"(skipped: no "location" with a numeric "latitude" and "longitude")";
  // The lines stand in reading order: floors.json first, as readVenueDirectory parses it, then the
  // documents the engine reads. The seven lines stay below ReplayWarnings::kShown, so none is held
  // back.
  EXPECT_EQ(warningText.str(),
            dir + "/floors.json: [0] skipped: not an object\n" + dir + "/points.json: data[0] " + noPosition +
                "\n" + dir + "/segments.json: data[0] skipped: not an object\n" + dir +
                "/segments.json: data[1] skipped: its \"startPointId\" or \"endPointId\" "
                "names no node\n" +
                dir + "/beacons.json: data[1] skipped: the same beacon is listed before it\n" + dir +
                "/reference-202.json: data[0] " + noPosition + "\n" + dir +
                "/reference-202.json: data[1] skipped: no \"beaconId\" text of the form "
                "UUID.major.minor\n");
}

TEST(VenueDirectoryPaths, ReferenceNamesMayUseSubdirectoriesButNotLeave) {
  // pathInside works on the names alone, so no directory called "venue" has to exist.
  EXPECT_EQ(pathInside("venue", "survey/floor-1.json"), std::filesystem::path("venue/survey/floor-1.json"));
  EXPECT_EQ(pathInside("venue", "a..b.json"), std::filesystem::path("venue/a..b.json"));
  // "../venue/x.json" would lead back into the directory and is refused all the same, because any
  // ".." component counts as climbing out.
  for (const char *bad : {"..", "../venue/x.json", "/abs.json", "a/../../b.json"}) {
    EXPECT_THROW(pathInside("venue", bad), std::runtime_error) << bad;
  }
}

} // namespace
} // namespace wrenreplay

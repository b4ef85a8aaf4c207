/*
 * Checks reading of a venue directory against real files in a scratch directory. The fixture
 * writes a complete synthetic venue before each test, and the tests then replace or remove single
 * files and compare either the documents read or the exact error text. The path rules are tested
 * apart from the fixture, since they need no files.
 */
#include "wren-replay/VenueDirectory.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "wren-replay/SyntheticVenueDirectory.h"
#include "wren/helpers/DiagnosticSink.h"
#include "wrentest/ScratchDirectory.h"
#include "wrentest/SyntheticVenue.h"

namespace wrenreplay {
namespace {

using algorithm::wrentest::SyntheticVenue;

class VenueDirectoryTest : public ::testing::Test {
protected:
  // Every fixture test starts from a directory that is complete, so an error can be put down to
  // the one file the test changes.
  void SetUp() override { writeSyntheticVenueDirectory(venue, scratch.path()); }

  // Returns the message of the failed read, or "no error" when the read succeeds, so a document
  // accepted by mistake shows up as a plain text mismatch. Exceptions other than runtime_error
  // pass through and fail the test.
  std::string readError() {
    try {
      readVenueDirectory(scratch.path());
    } catch (const std::runtime_error &error) {
      return error.what();
    }
    return "no error";
  }

  algorithm::helpers::DiagnosticCapture quiet;
  wrentest::ScratchDirectory scratch;
  const SyntheticVenue venue;
};

TEST_F(VenueDirectoryTest, ReadsTheDocumentsAndResolvesTheReferencesInsideTheDirectory) {
  // Floor 201 names a good reference file and also a full path elsewhere, which must be ignored.
  // Floor 202 names no reference, which is allowed and must leave its full path empty.
  writeTextFile(scratch.path() / kFloorsFile,
                R"([{"floorId": 201, "floorLevel": 1, "fingerprintReferenceFile": "reference-201.json",
                     "fingerprintReferenceFullPath": "/elsewhere/reference.json", "hierarchyKey": "b/1"},
                    {"floorId": 202, "floorLevel": 2, "comment": "not surveyed"}])");
  const VenueDocuments documents = readVenueDirectory(scratch.path());
  // The texts are compared whole, because the reader must hand on the documents as written and not
  // a reformatted parse.
  EXPECT_EQ(documents.pointsJson, venue.pointsJson());
  EXPECT_EQ(documents.segmentsJson, venue.segmentsJson());
  EXPECT_EQ(documents.beaconsJson, venue.beaconsJson());
  // An assertion that ends the test, since the lines below index both entries.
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
  struct Case {
    const char *file;
    const char *text; // null: the file is missing
    std::string message;
  };
  const std::string dir = scratch.path().string();
  // Messages are compared in full, so they are built from the scratch path at run time. The cases
  // cover a missing file, broken JSON, valid JSON of the wrong shape such as "[]" for the points,
  // and bad reference names. The last one spoils a reference file and leaves floors.json as
  // generated, so the error must be reported through floor 202.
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
      {kFloorsFile, R"([{"floorId": 201, "fingerprintReferenceFile": "missing.json"}])",
       dir + "/floors.json: floor 201: fingerprint reference: cannot read " + dir +
           "/missing.json: No such file or directory"},
      {"reference-202.json", "surveyed points",
       dir + "/floors.json: floor 202: fingerprint reference: " + dir +
           "/reference-202.json: not a JSON document"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.message);
    // Rewriting the whole venue undoes the previous case. Without it the points.json removed by
    // the first case would be the error reported in all later ones, because the points are read
    // first.
    writeSyntheticVenueDirectory(venue, scratch.path());
    if (c.text == nullptr) {
      std::filesystem::remove(scratch.path() / c.file);
    } else {
      writeTextFile(scratch.path() / c.file, c.text);
    }
    EXPECT_EQ(readError(), c.message);
  }
}

// The check works on the names alone, so the directory "venue" need not exist. Two dots within a
// file name are no climb.
TEST(VenueDirectoryPaths, ReferenceNamesMayUseSubdirectoriesButNotLeave) {
  EXPECT_EQ(pathInside("venue", "survey/floor-1.json"), std::filesystem::path("venue/survey/floor-1.json"));
  EXPECT_EQ(pathInside("venue", "a..b.json"), std::filesystem::path("venue/a..b.json"));
  // "../venue/x.json" would lead back into the directory and is still refused, as the rule looks
  // at the components and not at where the path ends.
  for (const char *bad : {"..", "../venue/x.json", "/abs.json", "a/../../b.json"}) {
    EXPECT_THROW(pathInside("venue", bad), std::runtime_error) << bad;
  }
}

} // namespace
} // namespace wrenreplay

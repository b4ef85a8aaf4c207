/*
 * Runs the cache against real files in a scratch directory, telling a cached answer from a fresh
 * read by the returned pointer and the read counter. One test follows a file through first read,
 * repeat, second floor and rewrite. The other checks the fault text of unusable files, then that a
 * good reference is dropped once its file breaks.
 */
#include "wren/beacons/FingerprintReferenceCache.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "wren/helpers/DiagnosticSink.h"
#include "wren/venue/Parser.h"
#include "wrentest/ScratchDirectory.h"

namespace algorithm::beacons {
namespace {

// Two surveyed points, the first with two beacons.
constexpr const char *kReference = R"({"data": [
  {"rssi": -70, "beaconId": "u.1.2", "location": {"latitude": 52.5, "longitude": 13.4}},
  {"rssi": -80, "beaconId": "u.1.3", "location": {"latitude": 52.5, "longitude": 13.4}},
  {"rssi": -75, "beaconId": "u.1.2", "location": {"latitude": 52.6, "longitude": 13.4}}]})";

class FingerprintReferenceCacheTest : public ::testing::Test {
protected:
  std::string write(const std::string &name, const std::string &text) {
    std::filesystem::create_directories(scratch.path());
    const std::filesystem::path path = scratch.path() / name;
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // cache looks at the file.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
    return path.string();
  }

  helpers::DiagnosticCapture quiet;
  wrentest::ScratchDirectory scratch;
  FingerprintReferenceCache cache;
};

TEST_F(FingerprintReferenceCacheTest, AFloorsFileIsReadOnceAndAgainWhenItChanges) {
  const std::string path = write("reference-201.json", kReference);
  const FingerprintBucketList *first = cache.reference(201, path);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->size(), 2u);
  // The first two elements share latitude and longitude and so fall into one bucket; the third, at
  // 52.6, makes the second.
  EXPECT_EQ((*first)[0]->readings.size(), 2u);
  EXPECT_EQ(cache.reference(201, path), first);
  EXPECT_EQ(cache.reads(), 1);

  // Another floor with the same file has its own reference.
  EXPECT_NE(cache.reference(202, path), nullptr);
  EXPECT_EQ(cache.reads(), 2);

  // The new text is shorter, so the stamp differs by size even if both writes get the same
  // modification time.
  write("reference-201.json", R"({"data": [{"rssi": -70, "beaconId": "u.1.2",
                                            "location": {"latitude": 52.5, "longitude": 13.4}}]})");
  // This call replaces the floor's entry, so `first` dangles from here on and must not be used.
  const FingerprintBucketList *changed = cache.reference(201, path);
  ASSERT_NE(changed, nullptr);
  EXPECT_EQ(changed->size(), 1u);
  EXPECT_EQ(cache.reads(), 3);
}

TEST_F(FingerprintReferenceCacheTest, FilesThatHoldNoReferenceAreNamedWithTheReason) {
  const std::string missing = (scratch.path() / "none.json").string();
  const std::string notJson = write("text.json", "surveyed points");
  const std::string noData = write("points.json", R"({"points": []})");
  struct Case {
    std::string path;
    std::string fault;
  };
  // The cases share floor 201, which works because a failed call leaves no entry behind.
  for (const Case &c : {Case{missing, "cannot read " + missing + ": No such file or directory"},
                        Case{notJson, notJson + ": not a JSON document"},
                        Case{noData, noData + ": expected a JSON object with a \"data\" array"}}) {
    SCOPED_TRACE(c.path);
    helpers::DocumentReport report;
    EXPECT_EQ(cache.reference(201, c.path, &report), nullptr);
    EXPECT_EQ(report.fault, c.fault);
  }
  // A floor whose file went bad is not served its old reference.
  const std::string path = write("reference-201.json", kReference);
  ASSERT_NE(cache.reference(201, path), nullptr);
  // The cut-off text changes the size, which forces a read; the parse then fails and the good
  // entry is not returned.
  write("reference-201.json", "{\"data\": [");
  EXPECT_EQ(cache.reference(201, path), nullptr);
}

} // namespace
} // namespace algorithm::beacons

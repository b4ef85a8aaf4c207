/*
 * Exercises recordings through real files: the write tests call writeDataWithBuildingId with a
 * fixed clock and time zone, so names are known in advance, and then inspect what is on disk. The
 * read test goes the other way, from CSV text written by hand to the samples that come back. The
 * failure test breaks one stage at a time and checks the error's domain and code.
 */
#include "lxlocation/managed/recording/LXRecordedDataIOManager.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "lxlocation/managed/recording/LXRecordingRows.h"
#include "lxlocation/testing/TestPlatform.h"
#include "wrentest/ScopedTimeZone.h"
#include "wrentest/VenueDocuments.h"

namespace lxlocation {
namespace {

namespace fs = std::filesystem;
using testing::TestPlatform;

// Binary mode keeps line ends as stored, so the exact comparisons below also catch a stray final
// line end. A file that cannot be opened reads as an empty string, which no expected text here
// equals.
std::string readFile(const fs::path &path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

const Uuid kUuid = *Uuid::fromString("F7826DA6-4FA2-4E98-8024-BC5B71E0893E");

class FailingArchive : public Archive {
public:
  std::optional<LXError> unzip(std::string_view, const fs::path &) override { return std::nullopt; }
  std::optional<LXError> zipDirectory(const fs::path &, const fs::path &) override {
    return LXError::withDescription(kLXArchiveErrorDomain, LXArchiveErrorWriteFailed, "disk full");
  }
};

// Recording names hold local time, so the zone is pinned to UTC. Members are built in declaration
// order and io is given platform's pointer, so platform must stay above it.
class LXRecordedDataIOManagerTest : public ::testing::Test {
protected:
  fs::path caches() const { return platform.platform->paths->cachesDirectory(); }
  std::optional<fs::path> writeEmpty(LXError *error = nullptr) {
    return io.writeDataWithBuildingId(1234, {}, {}, {}, {}, {}, error);
  }

  wrentest::ScopedTimeZone zone{"UTC"};
  TestPlatform platform{1700000000.0}; // 2023-11-14 22:13:20 UTC
  LXRecordedDataIOManager io{platform.platform};
};

TEST(LXRecordingRowsTest, FloorWrittenUnsignedReadsBackAsItself) {
  struct Case {
    const char *text;
    std::uint64_t floor;
  };
  // 18446744073709551615 is 2^64 - 1, beyond the signed 64-bit maximum, so a purely signed parse
  // could not hold it.
  const Case cases[] = {
      {"18446744073709551615", static_cast<std::uint64_t>(-1)}, // -1 as stored files hold it
      {"18446744073709551614", static_cast<std::uint64_t>(-2)},
      {"-1", static_cast<std::uint64_t>(-1)},
      {"302", 302},
      {"level", 0},
      {"", 0},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(recording::parseFloorId(c.text), c.floor) << c.text;
  }
  EXPECT_EQ(recording::beaconRow("1.000", "U", 1, 2, 0.5, -70, static_cast<std::uint64_t>(-1)),
            "1.000,U,1,2,0.500000,-70,18446744073709551615");
}

TEST_F(LXRecordedDataIOManagerTest, EmptyRecordingHoldsHeaderRowsOnlyAndItsArchive) {
  LXError error;
  const auto archive = writeEmpty(&error);
  ASSERT_TRUE(archive) << error.localizedDescription();
  const fs::path directory = caches() / "1234-2023-11-14T22-13-20";
  EXPECT_EQ(*archive, caches() / "1234-2023-11-14T22-13-20.zip");
  EXPECT_TRUE(fs::is_regular_file(*archive));
  EXPECT_EQ(readFile(directory / "headings.csv"), "timeSinceStart,headingAccuracy,trueHeading");
  EXPECT_EQ(readFile(directory / "customFlags.csv"), "timeSinceStart,flagName");
  // The archive lies beside the directory, so the count covers the five CSV files alone.
  EXPECT_EQ(std::distance(fs::directory_iterator(directory), fs::directory_iterator()), 5);
}

TEST_F(LXRecordedDataIOManagerTest, ASecondRecordingInTheSameSecondKeepsTheFirst) {
  // The clock stands still until it is advanced, so all three recordings want the same name. The
  // flag marks the first one's file: an overwrite by a later, empty recording would show.
  const auto first =
      io.writeDataWithBuildingId(1234, {}, {}, {}, {}, {LXRecordedData(0.1, std::string("first"))});
  const auto second = writeEmpty();
  const auto third = writeEmpty();
  ASSERT_TRUE(first && second && third);
  EXPECT_EQ(second->filename(), "1234-2023-11-14T22-13-20-2.zip");
  EXPECT_EQ(third->filename(), "1234-2023-11-14T22-13-20-3.zip");
  EXPECT_EQ(readFile(caches() / "1234-2023-11-14T22-13-20" / "customFlags.csv"),
            "timeSinceStart,flagName\n0.100,first");
  platform.time.advance(1.0);
  EXPECT_EQ(writeEmpty()->filename(), "1234-2023-11-14T22-13-21.zip");
}

TEST_F(LXRecordedDataIOManagerTest, FailedWriteAnswersNoArchiveButTheError) {
  {
    SCOPED_TRACE("archive cannot be written");
    // io holds this same Platform object, so the swap reaches it although io was built earlier.
    platform.platform->archive = std::make_shared<FailingArchive>();
    LXError error;
    EXPECT_FALSE(writeEmpty(&error));
    EXPECT_EQ(error.domain, kLXArchiveErrorDomain);
    EXPECT_EQ(error.code, LXArchiveErrorWriteFailed);
    EXPECT_TRUE(fs::is_empty(caches())); // the files written before it are removed with their directory
  }
  {
    SCOPED_TRACE("directory cannot be created");
    // A plain file at the caches path leaves nowhere to create a directory. The failing archive is
    // still installed, so getting the recording error also shows that the write stopped before
    // zipping.
    fs::remove_all(caches());
    algorithm::wrentest::writeTextFile(caches(), "a file where the caches directory should be");
    LXError error;
    EXPECT_FALSE(writeEmpty(&error));
    EXPECT_EQ(error.domain, kLXRecordingErrorDomain);
    EXPECT_EQ(error.code, LXRecordingErrorDirectoryNotCreated);
  }
}

TEST_F(LXRecordedDataIOManagerTest, ReadingSkipsTheHeaderAndShortRowsAndFindsFilesByName) {
  const fs::path dir = platform.files.path();
  // Of the rows after the first line, 0.020 has three fields where four are needed and is skipped;
  // 0.030 is kept, with "x" read as 0 and the fifth field ignored.
  algorithm::wrentest::writeTextFile(dir / "walk-accelerations.csv",
                                     "anything\n0.010,0.1,0.2,0.3\n0.020,0.4,0.5\n0.030,x,0.7,0.8,extra");
  // The six-field row is skipped. The last row has all seven fields and stays, with its UUID read
  // as Uuid() and its major as 0.
  algorithm::wrentest::writeTextFile(
      dir / "beaconLists.csv",
      "timeSinceStart,uuid,major,minor,accuracy,rssi,floorId\n"
      "1.500,F7826DA6-4FA2-4E98-8024-BC5B71E0893E,7,8,1.250000,-71,18446744073709551615\n"
      "1.500,not-a-uuid,seven,8,2.0,-80\n"
      "2.000,not-a-uuid,seven,9,2.0,-80,302");
  const LXRecordedDataIOManager::URLs urls = {dir / "beaconLists.csv", dir / "walk-accelerations.csv"};

  const auto accelerations = io.readAccelerationsFromURLs(urls);
  ASSERT_EQ(accelerations.size(), 2u);
  EXPECT_DOUBLE_EQ(accelerations[0].timeSinceStart(), 0.01);
  const auto &last = std::get<LXAccelerationReading>(accelerations[1].data());
  EXPECT_EQ(last.x(), 0.0); // not a number
  EXPECT_DOUBLE_EQ(last.z(), 0.8);

  const auto beacons = io.readBeaconListsFromURLs(urls);
  ASSERT_EQ(beacons.size(), 2u);
  EXPECT_EQ(std::get<LXBeaconSingleReading>(beacons[0].data()),
            LXBeaconSingleReading(kUuid, 7, 8, 1.25, -71, static_cast<std::uint64_t>(-1)));
  EXPECT_EQ(std::get<LXBeaconSingleReading>(beacons[1].data()),
            LXBeaconSingleReading(Uuid(), 0, 9, 2.0, -80, 302));

  EXPECT_TRUE(io.readHeadingsFromURLs(urls).empty()); // no headings file among the URLs
  EXPECT_TRUE(io.readDataset(dir / "missing.csv").empty());
}

} // namespace
} // namespace lxlocation

/*
 * Checks the CSV readers on short texts held in the test itself, covering valid rows, column order
 * and the wording of errors. Two helpers wrap the text in a stream and pass a fixed source name,
 * which the expected messages then repeat. Failures are matched by part of the message, so a
 * change of wording in the table reader shows up here as well.
 */
#include "wren-accuracy/WalkTrack.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>
#include <string>

namespace accuracy {
namespace {

constexpr const char *kDotsHeader =
    "time,latitude,longitude,floorId,floorLevel,confidenceFactor,confidenceRadius\n";

std::vector<BlueDot> dots(const std::string &text) {
  std::istringstream in(text);
  return readBlueDots(in, "dots.csv");
}

std::vector<TruthSample> truth(const std::string &text) {
  std::istringstream in(text);
  return readTruth(in, "truth.csv");
}

// The text mixes CRLF and LF line ends and has a blank line in the middle, which must not become a
// dot: four rows remain. Only the second is valid; the others have empty coordinates, zero
// coordinates and a factor of -1.
TEST(WalkTrackTest, ReadsTheReplaysRowsWithInvalidDotsAsEmptyCoordinates) {
  const auto read = dots(std::string(kDotsHeader) +
                         "1766100000.500,,,-1,0,-1,0\r\n"
                         "1766100001.000,52.510001234,13.390005678,202,2,0.8,3.5\r\n"
                         "\n"
                         "1766100001.500,0,0,202,2,0.8,3.5\n"          // (0,0) is no position
                         "1766100002.000,52.51,13.39,202,2,-1,3.5\n"); // nor is a negative factor
  ASSERT_EQ(read.size(), 4u);
  EXPECT_FALSE(read[0].valid);
  EXPECT_DOUBLE_EQ(read[0].time, 1766100000.5);
  EXPECT_TRUE(read[1].valid);
  EXPECT_DOUBLE_EQ(read[1].latitude, 52.510001234);
  EXPECT_DOUBLE_EQ(read[1].longitude, 13.390005678);
  EXPECT_EQ(read[1].floorId, 202);
  EXPECT_EQ(read[1].floorLevel, 2);
  EXPECT_DOUBLE_EQ(read[1].confidenceRadius, 3.5);
  EXPECT_FALSE(read[2].valid);
  EXPECT_FALSE(read[3].valid);
}

TEST(WalkTrackTest, TakesColumnsByNameInAnyOrder) {
  // The order differs from the usual one, and latitude and longitude are swapped, so reading by
  // position would mix them up.
  const auto read = truth("floorId,time,longitude,latitude\n201,100.1,13.39,52.51\n202,100.2,13.4,52.52\n");
  ASSERT_EQ(read.size(), 2u);
  EXPECT_DOUBLE_EQ(read[1].time, 100.2);
  EXPECT_DOUBLE_EQ(read[1].latitude, 52.52);
  EXPECT_DOUBLE_EQ(read[1].longitude, 13.4);
  EXPECT_EQ(read[1].floorId, 202);
}

TEST(WalkTrackTest, BadRowsNameTheFileAndLine) {
  struct BadCase {
    std::string text;
    std::string message;
  };
  const BadCase cases[] = {
      {"", "truth.csv: no header line"},
      {"time,latitude,floorId\n1,2,3\n", "no column \"longitude\""},
      {"time,latitude,longitude,floorId\n1,52.5,13.4\n", "truth.csv:2: 3 fields where the header has 4"},
      {"time,latitude,longitude,floorId\n1,52.5,13.4,201\n1.5,north,13.4,201\n",
       "truth.csv:3: \"north\" is not a number (column \"latitude\")"},
      {"time,latitude,longitude,floorId\n1,52.5,13.4,2.5\n", "truth.csv:2: \"2.5\" is not an integer"},
      {"time,latitude,longitude,floorId\n1,,13.4,201\n", "truth.csv:2: \"\" is not a number"},
      {"time,latitude,longitude,floorId\n1,nan,13.4,201\n", "\"nan\" is not a number"},
      {"time,latitude,longitude,floorId\n2,52.5,13.4,201\n\n1,52.5,13.4,201\n",
       "truth.csv:4: time goes back"},
  };
  for (const BadCase &c : cases) {
    try {
      truth(c.text);
      // This failure does not stop the test, so the remaining cases still run.
      ADD_FAILURE() << "no error for: " << c.text;
    } catch (const std::runtime_error &error) {
      EXPECT_THAT(error.what(), testing::HasSubstr(c.message)) << c.text;
    }
  }
}

TEST(WalkTrackTest, AHalfWrittenDotIsAnError) {
  // The latitude is given and the longitude is empty, which must throw rather than yield an
  // invalid dot.
  EXPECT_THROW(dots(std::string(kDotsHeader) + "1,52.51,,201,1,0.8,2\n"), std::runtime_error);
}

TEST(WalkTrackTest, AMissingFileIsNamed) {
  EXPECT_THAT([] { readTruthFile("no-such-dir/walk.truth.csv"); },
              testing::ThrowsMessage<std::runtime_error>(testing::HasSubstr("no-such-dir/walk.truth.csv")));
}

} // namespace
} // namespace accuracy

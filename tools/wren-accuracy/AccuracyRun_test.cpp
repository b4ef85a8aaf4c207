/*
 * Runs the whole measurement on small generated files and checks the printed figures, maps, exit
 * status and error text. Each dot of a walk has the same offset from a user who stands still, so
 * the expected percentiles can be read straight from the offset given to writeWalk. The runs write
 * to string streams, which keeps the table apart from the limit messages.
 */
#include "wren-accuracy/AccuracyRun.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "lxlocation/testing/TemporaryDirectory.h"
#include "wren-accuracy/TrackFixture.h"
#include "wren/helpers/NumberFormat.h"
#include "wrentest/SyntheticVenue.h"

namespace accuracy {
namespace {

using algorithm::helpers::formatFixed;

// A venue and one walk in files: the user stands on floor 201, the dots are `meters` north of them.
class AccuracyRunTest : public testing::Test {
protected:
  // The venue's files are written for each test, since every test gets its own fixture object.
  void SetUp() override { algorithm::wrentest::SyntheticVenue().writeTo(directory.path() / "venue"); }

  // Writes a truth file and a dots file and returns their paths in the form the command line
  // holds.
  WalkFiles writeWalk(const std::string &name, double meters) {
    const std::filesystem::path truthPath = directory.path() / (name + ".truth.csv");
    const std::filesystem::path dotsPath = directory.path() / (name + ".csv");
    std::ofstream truth(truthPath);
    truth << "time,latitude,longitude,floorId\n";
    for (const TruthSample &sample : fixture::truthOnFloors(100, 110, {{0, 201}})) {
      truth << formatFixed(sample.time, 3) << "," << formatFixed(sample.latitude, 9) << ","
            << formatFixed(sample.longitude, 9) << "," << sample.floorId << "\n";
    }
    std::ofstream dots(dotsPath);
    dots << "time,latitude,longitude,floorId,floorLevel,confidenceFactor,confidenceRadius\n";
    // Twenty dots, 0.5 s apart, run from 100.5 to 110.0. With the truth starting at 100, this
    // gives the 20 cycles and the first fix of 0.5 s in the table.
    for (int cycle = 1; cycle <= 20; ++cycle) {
      const BlueDot dot = fixture::dotNorth(100 + cycle * 0.5, meters, 201);
      dots << formatFixed(dot.time, 3) << "," << formatFixed(dot.latitude, 9) << ","
           << formatFixed(dot.longitude, 9) << ",201,1,0.8,2.5\n";
    }
    return {name, (directory.path() / "venue").string(), truthPath.string(), dotsPath.string()};
  }

  lxlocation::testing::TemporaryDirectory directory;
  std::ostringstream out, err;
};

TEST_F(AccuracyRunTest, PrintsTheTableAndWritesAMapPerWalk) {
  CommandLine line;
  line.walks = {writeWalk("walk-01", 1.0), writeWalk("walk-02", 1.5)};
  line.svgDirectory = directory.path().string();
  EXPECT_EQ(runAccuracy(line, out, err), 0);
  // A constant offset of 1 m makes the median, p75 and p95 equal.
  EXPECT_THAT(out.str(), testing::HasSubstr("walk-01        20           0.5      1.00     1.00     1.00     "
                                            "     100.0                    0\n"));
  EXPECT_THAT(out.str(), testing::HasSubstr("walk-02        20           0.5      1.50"));
  // Half of the pooled errors are 1.0 m and half 1.5 m, so the median falls midway at 1.25 and the
  // 95th percentile is 1.50.
  EXPECT_THAT(out.str(), testing::HasSubstr("median <= 2.0 m: met (1.25)"));
  EXPECT_THAT(out.str(), testing::HasSubstr("95th percentile <= 5.0 m: met (1.50)"));
  EXPECT_TRUE(std::filesystem::exists(directory.path() / "walk-01.svg"));
  EXPECT_TRUE(std::filesystem::exists(directory.path() / "walk-02.svg"));
  EXPECT_EQ(err.str(), "");
}

TEST_F(AccuracyRunTest, AMissedLimitFailsWithItsFigure) {
  CommandLine line;
  // A constant 4.5 m exceeds the 4.0 m limit, while the floor is right throughout. Hence exactly
  // one message is expected, although the engine's own 2.0 m aim is missed as well.
  line.walks = {writeWalk("walk-01", 4.5)};
  line.maxMedian = 4.0;
  line.minFloorRight = 95.0;
  EXPECT_EQ(runAccuracy(line, out, err), EXIT_LIMIT_MISSED);
  EXPECT_EQ(err.str(), "wren-accuracy: accuracy regression: median <= 4.0 m missed (4.50)\n");

  line.maxMedian = 5.0;
  // Removes the first run's message, so the last check sees only what the second run wrote.
  err.str("");
  EXPECT_EQ(runAccuracy(line, out, err), 0);
  EXPECT_EQ(err.str(), "");
}

TEST_F(AccuracyRunTest, UnreadableInputStopsTheRun) {
  CommandLine line;
  line.walks = {writeWalk("walk-01", 1.0)};
  // Only the dots path is replaced, so the truth is read successfully and the failure comes from
  // the dots file.
  line.walks[0].dotsPath = (directory.path() / "missing.csv").string();
  EXPECT_THAT([&] { runAccuracy(line, out, err); }, testing::ThrowsMessage<std::runtime_error>(
                                                        testing::HasSubstr("missing.csv: cannot be opened")));
}

} // namespace
} // namespace accuracy

/*
 * Runs short walks along one fixed route and checks the texts that come out. The logs are read
 * back through LogFile, so writer and reader are tested together, while truth and sensor
 * recordings are split into lines and compared as text. Expected counts follow from the duration
 * and the sampling rates. Tests run one simulation after another, each finishing before the next
 * starts, because a simulation needs the virtual clock to itself.
 */
#include "WalkSimulation.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "SimVenue.h"
#include "wren/diagnostic/LogFile.h"
#include "wren/helpers/DiagnosticSink.h"

namespace algorithm::sim {
namespace {

// Built on the first call and then shared by the tests, which only read it.
const SimVenue &venue() {
  static const SimVenue shared([] {
    SimVenueOptions options;
    options.surveySpacing = 4.0;
    return options;
  }());
  return shared;
}

// Stands at the hall's centre on level 2, then walks north past the lift's corridor node: 9 m.
wrentest::WalkPlan hallToNorth() {
  wrentest::WalkPlan plan;
  // At the default 1.3 m/s the 9 m take about 6.9 s, so the plan lasts about 29.9 s. Each test
  // asks for less than that, so its duration decides the length.
  plan.startAt(SimVenue::nodeId(2, 9)).stand(3.0).walkTo(SimVenue::nodeId(2, 6)).stand(20.0);
  return plan;
}

std::vector<std::string> linesOf(const std::string &text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  // A line end at the close of the text adds no empty line, but empty lines inside it are kept.
  for (std::string line; std::getline(in, line);) {
    lines.push_back(line);
  }
  return lines;
}

class WalkSimulationTest : public testing::Test {
protected:
  helpers::DiagnosticCapture capture; // the log reader's lines stay out of the test output
};

TEST_F(WalkSimulationTest, LogReadsBackAsOneIterationPerCycleWithTheInputsAtTheirRates) {
  WalkSimulationOptions options;
  options.duration = 10.0; // shorter than the plan: the walk is cut
  const SimulatedWalk walk = simulateWalk(venue(), hallToNorth(), options, "a note");
  EXPECT_EQ(walk.startingFloorId, 302);
  // 10 s in cycles of 0.5 s.
  EXPECT_EQ(walk.cycles, 20u);

  diagnostic::LogFile file("walk.log", walk.log);
  EXPECT_EQ(file.getLogFileVersion(), 11u);
  EXPECT_EQ(file.getStartingFloorId(), 302);
  EXPECT_EQ(file.getBuildingId(), SimVenue::kBuildingId);
  EXPECT_EQ(file.getNotes(), "a note");
  const diagnostic::PlaybackIterationPtrQueue *iterations = file.getPlaybackIterations();
  ASSERT_NE(iterations, nullptr);
  ASSERT_EQ(iterations->size(), 20u);
  double previousSnapshot = options.startTime;
  for (std::size_t i = 0; i < iterations->size(); ++i) {
    SCOPED_TRACE(i);
    const diagnostic::PlaybackIteration &iteration = *(*iterations)[i];
    // Iteration 0 closes at 0.5 s, because a snapshot carries the time its cycle ends.
    EXPECT_NEAR(iteration.getTimestamp(), options.startTime + 0.5 * (i + 1), 1e-6);
    std::map<diagnostic::LogRecordType, int> kinds;
    double previous = previousSnapshot;
    for (const diagnostic::LogRecord *record : iteration.getLogRecordsForInput()) {
      ++kinds[record->getRecordType()];
      // Inputs must lie after the previous snapshot and no later than their own. The tolerance
      // covers times rounded in the log's text.
      EXPECT_GT(record->getTimestamp(), previousSnapshot - 1e-6);
      EXPECT_LE(record->getTimestamp(), iteration.getTimestamp() + 1e-6);
      EXPECT_GE(record->getTimestamp(), previous - 1e-6); // in time order
      previous = record->getTimestamp();
    }
    // Half a second at 100 samples per second, while the compass gives 10 per second.
    EXPECT_EQ(kinds[diagnostic::LRT_Accelerometer], 50);
    EXPECT_EQ(kinds[diagnostic::LRT_Gyroscope], 50);
    EXPECT_EQ(kinds[diagnostic::LRT_DeviceMotion], 50);
    EXPECT_EQ(kinds[diagnostic::LRT_Compass], 5);
    // Batches fall on whole seconds, which end the odd iterations: iteration 1 closes at 1.0 s.
    EXPECT_EQ(kinds[diagnostic::LRT_Beacons], i % 2 == 1 ? 1 : 0); // one batch a second
    previousSnapshot = iteration.getTimestamp();
  }
}

TEST_F(WalkSimulationTest, BatchesHearTheVenueAndSomeReadingsReadZero) {
  WalkSimulationOptions options;
  options.duration = 23.0;
  const SimulatedWalk walk = simulateWalk(venue(), hallToNorth(), options, "");
  diagnostic::LogFile file("walk.log", walk.log);
  int batches = 0;
  int readings = 0;
  int zeros = 0;
  for (const auto &record : *file.getLogRecords()) {
    if (record->getRecordType() != diagnostic::LRT_Beacons) {
      continue;
    }
    ++batches;
    const auto &batch = static_cast<const diagnostic::LogRecord4Beacons &>(*record).getBeaconReadingList();
    EXPECT_GE(batch.size(), 8u);
    // Starts afresh for each batch. After the first zero, any measured reading breaks the expected
    // order.
    bool unmeasuredSeen = false;
    for (const beacons::BeaconReading *reading : batch) {
      ++readings;
      if (reading->rssi == 0.0f) {
        ++zeros;
        unmeasuredSeen = true;
      } else {
        EXPECT_FALSE(unmeasuredSeen) << "unmeasured readings come last";
        EXPECT_GE(reading->rssi, -99.0f);
        EXPECT_LE(reading->rssi, -30.0f);
      }
    }
  }
  // One batch for each second from 1 to 23.
  EXPECT_EQ(batches, 23);
  // Some readings must be zero, but fewer than a fifth, so the check fails both when dropouts
  // vanish and when they take over.
  EXPECT_GT(zeros, 0);
  EXPECT_LT(zeros, readings / 5);
}

TEST_F(WalkSimulationTest, TruthHasARowEveryTenthOfASecondOnTheWalksFloor) {
  WalkSimulationOptions options;
  options.duration = 12.0;
  const SimulatedWalk walk = simulateWalk(venue(), hallToNorth(), options, "");
  const std::vector<std::string> lines = linesOf(walk.truth);
  // One header line, then 12 / 0.1 rows and one more for the start.
  ASSERT_EQ(lines.size(), 1u + 121u);
  EXPECT_EQ(lines[0], "time,latitude,longitude,floorId");
  // The time and its comma fill 15 characters, so the latitude begins at index 15.
  EXPECT_EQ(lines[1].substr(0, 15), "1767225600.000,");
  EXPECT_EQ(lines[2].substr(0, 15), "1767225600.100,");
  EXPECT_EQ(lines.back().substr(0, 15), "1767225612.000,");
  for (std::size_t i = 1; i < lines.size(); ++i) {
    // The floor id is the last field, so it is whatever follows the last comma.
    EXPECT_EQ(lines[i].substr(lines[i].rfind(',') + 1), "302") << lines[i];
  }
  // Standing for 3 s, then moving north: the latitude grows.
  EXPECT_EQ(lines[1].substr(16, 12), lines[30].substr(16, 12));
  EXPECT_LT(lines[30].substr(15, 12), lines[100].substr(15, 12));
}

TEST_F(WalkSimulationTest, SameInputsSameTextsAnotherSeedOtherNoise) {
  WalkSimulationOptions options;
  options.duration = 10.0;
  options.sensorRecording = true;
  const SimulatedWalk first = simulateWalk(venue(), hallToNorth(), options, "");
  const SimulatedWalk second = simulateWalk(venue(), hallToNorth(), options, "");
  // Whole texts are compared, so a single differing draw or a time taken from the wall clock would
  // show.
  EXPECT_EQ(first.log, second.log);
  EXPECT_EQ(first.truth, second.truth);
  ASSERT_TRUE(first.recording && second.recording);
  EXPECT_EQ(first.recording->fileText("beaconLists"), second.recording->fileText("beaconLists"));
  // Only the seed changes, so any difference in the log comes from the noise.
  options.seed = 2;
  const SimulatedWalk other = simulateWalk(venue(), hallToNorth(), options, "");
  EXPECT_NE(first.log, other.log);
  EXPECT_EQ(first.truth, other.truth); // the route is the plan's
}

TEST_F(WalkSimulationTest, SensorRecordingHoldsTheFiveFilesOfTheWalk) {
  WalkSimulationOptions options;
  options.duration = 10.0;
  options.sensorRecording = true;
  const SimulatedWalk walk = simulateWalk(venue(), hallToNorth(), options, "");
  ASSERT_TRUE(walk.recording.has_value());
  const struct {
    const char *name;
    const char *header;
    std::size_t rows;
    // A row count of 0 means the number of rows is not checked. Beacon rows depend on what was
    // heard, and simulateWalk adds no custom flags.
    std::size_t fields;
  } files[] = {{"headings", "timeSinceStart,headingAccuracy,trueHeading", 100, 3},
               {"zRotationRates", "timeSinceStart,zRotationRate", 1000, 2},
               {"accelerations", "timeSinceStart,x,y,z", 1000, 4},
               {"beaconLists", "timeSinceStart,uuid,major,minor,accuracy,rssi,floorId", 0, 7},
               {"customFlags", "timeSinceStart,flagName", 0, 2}};
  for (const auto &expected : files) {
    SCOPED_TRACE(expected.name);
    const std::string text = walk.recording->fileText(expected.name);
    // Checked on the raw text, since linesOf would hide a final line end.
    EXPECT_NE(text.back(), '\n'); // no line end after the last row
    const std::vector<std::string> lines = linesOf(text);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], expected.header);
    if (expected.rows > 0) {
      EXPECT_EQ(lines.size(), expected.rows + 1);
    }
    for (std::size_t i = 1; i < lines.size(); ++i) {
      // A row with n fields has n - 1 commas, which holds as long as no field contains one.
      EXPECT_EQ(static_cast<std::size_t>(std::count(lines[i].begin(), lines[i].end(), ',')),
                expected.fields - 1)
          << lines[i];
    }
  }
  const std::vector<std::string> beacons = linesOf(walk.recording->fileText("beaconLists"));
  ASSERT_GT(beacons.size(), 10u);
  // The first batch comes after one full interval, not at the start.
  EXPECT_EQ(beacons[1].substr(0, 6), "1.000,");
  // The beacon's major is 7 and its minor begins with 2, the level the user stands on. Strong
  // beacons of that level are expected first.
  EXPECT_NE(beacons[1].find(std::string(",") + SimVenue::kUuid + ",7,2"), std::string::npos) << beacons[1];
  EXPECT_EQ(beacons[1].substr(beacons[1].rfind(',') + 1), "302");
  // The first sample lies one step of 0.01 s after the start, with its time relative to the walk.
  EXPECT_EQ(linesOf(walk.recording->fileText("zRotationRates"))[1].substr(0, 6), "0.010,");
}

// The compass reads the heading plus its bias: the user stands facing north (the first leg's way)
// for the first 3 s.
TEST_F(WalkSimulationTest, CompassCarriesItsBias) {
  WalkSimulationOptions options;
  options.duration = 10.0;
  options.sensors.compassBias = 10.0;
  const SimulatedWalk walk = simulateWalk(venue(), hallToNorth(), options, "");
  diagnostic::LogFile file("walk.log", walk.log);
  double sum = 0;
  int count = 0;
  for (const auto &record : *file.getLogRecords()) {
    // Stops at 2.5 s, well before the user sets off at 3 s, so only the standing heading is
    // averaged.
    if (record->getRecordType() == diagnostic::LRT_Compass &&
        record->getTimestamp() < options.startTime + 2.5) {
      const double heading =
          static_cast<const diagnostic::LogRecord4Compass &>(*record).getCompassData().trueHeading;
      // Headings just west of north are wrapped to negative values. Otherwise 358 and 12 would
      // average to 185 instead of 5.
      sum += heading > 180.0 ? heading - 360.0 : heading;
      ++count;
    }
  }
  // Samples at 0.1 s to 2.4 s; the one at 2.5 s is excluded.
  ASSERT_EQ(count, 24);
  // The mean of 24 samples spreads by about 5 / sqrt(24), or 1 degree, so 2.5 leaves room for
  // noise yet still tells the bias from none.
  EXPECT_NEAR(sum / count, 10.0, 2.5); // noise of 5 degrees over 24 samples
}

TEST_F(WalkSimulationTest, RefusesNonPositiveDurations) {
  WalkSimulationOptions options;
  options.duration = 0.0;
  // The options are checked before the path is built, so the valid plan plays no part in the
  // exception.
  EXPECT_THROW(simulateWalk(venue(), hallToNorth(), options, ""), std::invalid_argument);
}

} // namespace
} // namespace algorithm::sim

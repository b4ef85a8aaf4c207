// Writes the replay test data into a directory: the synthetic venue as a venue directory, a walk
// through it recorded as an engine log (walk.log) by an engine set up as the replay sets it up, and
// the walk's truth at every engine cycle (truth.csv).
//
//   wren-replay-testdata DIR

#include <cstdlib>
#include <ctime>
#include <exception>
#include <filesystem>
#include <iostream>
#include <string>

#include "wren-replay/ReplayEngine.h"
#include "wren-replay/SyntheticVenueDirectory.h"
#include "wren-replay/VenueDirectory.h"
#include "wren/diagnostic/LoggingHelper.h"
#include "wren/helpers/Clock.h"
#include "wren/helpers/DiagnosticSink.h"
#include "wren/helpers/NumberFormat.h"
#include "wrentest/SyntheticVenue.h"
#include "wrentest/SyntheticWalk.h"

namespace {

using namespace algorithm;
using wrentest::SyntheticVenue;

// Up the east corridor, round the corner to the stairs, upstairs and along the upper corridor.
wrentest::WalkPlan testWalk() {
  return wrentest::WalkPlan().startAt(13).stand(6.0).walkTo(14).walkTo(15).takeStairs(21).walkTo(22);
}

// Motion at lower rates than a phone's keeps the log small; the engine follows the walk as well.
wrentest::WalkOptions testWalkOptions() {
  wrentest::WalkOptions options;
  options.accelerometerRate = 25.0;
  options.gyroscopeRate = 25.0;
  options.deviceMotionRate = 10.0;
  return options;
}

void writeTestData(const std::filesystem::path &directory) {
  wrentest::VenueOptions venueOptions;
  venueOptions.surveySpacing = 2.0;
  const SyntheticVenue venue(venueOptions);
  wrenreplay::writeSyntheticVenueDirectory(venue, directory);
  const wrentest::SyntheticWalk walk(venue, testWalk(), testWalkOptions());

  helpers::VirtualClock clock(walk.startTime());
  const wrenreplay::RecordingStart start{.venueName = "Synthetic venue",
                                         .deviceType = "Phone",
                                         .startingFloorId = SyntheticVenue::kLowerFloorId};
  wrenreplay::ReplayWarnings warnings(std::cerr);
  wrenreplay::ReplayEngine replay(wrenreplay::readVenueDirectory(directory, warnings),
                                  settings::Beryl | settings::Audit, start, warnings);
  Algorithm &engine = replay.engine();

  diagnostic::LoggingHelper recorder(nullptr, nullptr);
  recorder.createFile(start.venueName, 1, start.startingFloorId, "Synthetic", "Synthetic walk",
                      start.deviceType, "none", "replay test walk");
  recorder.setLoggingMode(diagnostic::LM_RECORDING);
  std::string truth = "time,latitude,longitude,floorId\n";
  for (const wrentest::Tick &tick : walk.ticks()) {
    for (const wrentest::FeedEvent &feed : tick.feeds) {
      clock.set(feed.time);
      engine.feedData(feed.type, feed.payload, &recorder);
    }
    clock.set(tick.time);
    engine.cookAlgorithmInput(&recorder);
    engine.runAlgorithm(&recorder);
    truth += helpers::formatFixed(tick.time, 3) + ',' +
             helpers::formatFixed(tick.truth.location.latitude, 9) + ',' +
             helpers::formatFixed(tick.truth.location.longitude, 9) + ',' +
             std::to_string(tick.truth.location.floorId) + '\n';
  }
  wrenreplay::writeTextFile(directory / "walk.log", recorder.logFileToString());
  const std::unique_ptr<diagnostic::LogFile> log = recorder.stopRecording();
  wrenreplay::writeTextFile(directory / "truth.csv", truth);
}

} // namespace

int main(int argc, char **argv) {
  if (argc != 2) {
    std::cerr << "usage: wren-replay-testdata DIR\n";
    return 2;
  }
  helpers::setDiagnosticStream(nullptr);
  // The log's time texts are local time: the data is written, and read by its tests, in UTC.
  setenv("TZ", "UTC", 1);
  tzset();
  try {
    writeTestData(argv[1]);
  } catch (const std::exception &error) {
    std::cerr << "wren-replay-testdata: " << error.what() << '\n';
    return 1;
  }
  return 0;
}

/*
 * Turns the options into a directory tree of simulated data and returns the list of what was
 * written. The venue is built once and written first, and once more as a bundle if asked for. Each
 * walk is then planned on that venue, simulated, and written as a log, a truth file and, with the
 * bundle option, a sensor recording. A file joins the list only after it is written, because its
 * size is read back from disk.
 */
#include "Simulator.h"

#include <algorithm>
#include <cstdio>

#include "SimVenue.h"
#include "VenueBundle.h"
#include "WalkPlanner.h"
#include "WalkSimulation.h"
#include "wrentest/VenueDocuments.h"

namespace algorithm::sim {
namespace {

constexpr double kFirstWalkStart = 1767225600.0; // 2026-01-01 00:00:00 UTC
constexpr double kHoursBetweenWalks = 3600.0;

WrittenFile written(const std::filesystem::path &path) { return {path, std::filesystem::file_size(path)}; }

// The files of a directory just written, by name.
void addDirectory(std::vector<WrittenFile> &files, const std::filesystem::path &directory) {
  std::vector<WrittenFile> added;
  for (const auto &entry : std::filesystem::directory_iterator(directory)) {
    added.push_back(written(entry.path()));
  }
  // directory_iterator gives entries in no specified order, so the new ones are sorted by path
  // before they join the list. Files listed earlier keep their places.
  std::sort(added.begin(), added.end(), [](const auto &a, const auto &b) { return a.path < b.path; });
  files.insert(files.end(), added.begin(), added.end());
}

} // namespace

std::string walkName(int walk) {
  // Holds "walk-", ten digits and the closing null. Walk 100 simply grows to "walk-100".
  char name[16];
  std::snprintf(name, sizeof name, "walk-%02d", walk);
  return name;
}

std::vector<WrittenFile> runSimulation(const SimOptions &options) {
  // An output that cannot be written fails before the survey is computed.
  const std::filesystem::path walks = options.out / "walks";
  std::filesystem::create_directories(options.out / "venue");
  std::filesystem::create_directories(walks);
  SimVenueOptions venueOptions;
  venueOptions.seed = options.seed;
  venueOptions.beaconsPerFloor = options.beaconsPerFloor;
  venueOptions.surveySpacing = options.surveySpacing;
  venueOptions.radio.base.noiseSigma = options.radioNoise;
  const SimVenue venue(venueOptions);

  std::vector<WrittenFile> files;
  venue.writeTo(options.out / "venue");
  addDirectory(files, options.out / "venue");
  if (options.bundle) {
    writeVenueBundle(venue, options.out / "bundle");
    addDirectory(files, options.out / "bundle");
  }

  for (int walk = 1; walk <= options.walks; ++walk) {
    WalkSimulationOptions walkOptions;
    // Each walk draws its noise from its own seed.
    walkOptions.seed = options.seed * 1000003u + static_cast<std::uint64_t>(walk);
    // Walk 1 starts at kFirstWalkStart and walk 3 starts 7200 s later.
    walkOptions.startTime = kFirstWalkStart + kHoursBetweenWalks * (walk - 1);
    walkOptions.duration = options.duration;
    // sensorNoise scales the default noise levels: 1 keeps them and 0 removes them. The compass
    // bias is set rather than scaled, so 0.5 gives a bias of 2.
    walkOptions.sensors.accelerometerNoise *= options.sensorNoise;
    walkOptions.sensors.gyroscopeNoise *= options.sensorNoise;
    walkOptions.sensors.compassNoise *= options.sensorNoise;
    walkOptions.sensors.compassBias = 4.0 * options.sensorNoise;
    walkOptions.sensorRecording = options.bundle;
    // The route takes the run's seed and the walk number, not walkOptions.seed. The speed must be
    // the one simulateWalk uses, or the planned length would not match the walked one.
    const wrentest::WalkPlan plan =
        planWalk(venue, options.seed, walk, options.duration, walkOptions.walkingSpeed);
    const std::string name = walkName(walk);
    const SimulatedWalk simulated =
        simulateWalk(venue, plan, walkOptions, "seed " + std::to_string(options.seed) + ", " + name);
    wrentest::writeTextFile(walks / (name + ".log"), simulated.log);
    files.push_back(written(walks / (name + ".log")));
    wrentest::writeTextFile(walks / (name + ".truth.csv"), simulated.truth);
    files.push_back(written(walks / (name + ".truth.csv")));
    if (simulated.recording) {
      simulated.recording->writeTo(options.out / "recordings" / name);
      addDirectory(files, options.out / "recordings" / name);
    }
  }
  return files;
}

} // namespace algorithm::sim

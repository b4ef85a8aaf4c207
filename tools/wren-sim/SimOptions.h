#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace algorithm::sim {

// The command line of wren-sim.
struct SimOptions {
  std::filesystem::path out;  // --out DIR, required
  std::uint64_t seed = 1;     // --seed N
  int walks = 3;              // --walks N, 1 to 99
  double duration = 180.0;    // --duration SECONDS a walk, 10 to 3600
  double radioNoise = 2.5;    // --radio-noise DB, per-chirp noise, 0 to 20
  double sensorNoise = 1.0;   // --sensor-noise SCALE of the motion and compass noise, 0 to 10
  int beaconsPerFloor = 30;   // --beacons-per-floor N, 4 to 99, portal beacons included
  double surveySpacing = 1.0; // --survey-spacing M, 0.25 to 10
  bool bundle = false;        // --bundle: also the SDK venue bundle and sensor recordings
  bool help = false;          // --help
};

// Throws std::invalid_argument with a message naming the option for an unknown option, a missing or
// malformed value, a value out of range, or no --out.
SimOptions parseSimOptions(const std::vector<std::string> &arguments);

std::string simUsage();

} // namespace algorithm::sim

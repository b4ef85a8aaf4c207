#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "SimOptions.h"

namespace algorithm::sim {

struct WrittenFile {
  std::filesystem::path path;
  std::uintmax_t bytes;
};

// Writes the venue to `out`/venue and the walks to `out`/walks/walk-NN.log and walk-NN.truth.csv,
// creating the directories; returns the files written, in order. Throws std::runtime_error when a
// file cannot be written.
std::vector<WrittenFile> runSimulation(const SimOptions &options);

// "walk-07" for walk 7.
std::string walkName(int walk);

} // namespace algorithm::sim

#pragma once

// Test support: the synthetic venue as a replay venue directory.

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include "wren-replay/VenueDirectory.h"
#include "wrentest/SyntheticVenue.h"

namespace wrenreplay {

// The venue's floors in the array form of the universal floor mapping, each with its reference file.
inline std::string syntheticFloorsJson(const algorithm::wrentest::SyntheticVenue &venue) {
  std::string json = "[\n";
  for (const algorithm::wrentest::VenueFloor &floor : venue.floors()) {
    const std::string id = std::to_string(floor.floorId);
    json += json.size() > 2 ? ",\n" : "";
    json += "  {\"floorId\": " + id + ", \"floorLevel\": " + std::to_string(floor.level) +
            ", \"fingerprintReferenceFile\": \"" + venue.referenceFileName(floor.floorId) +
            "\", \"hierarchyKey\": \"synthetic/" + id + "\", \"comment\": \"level " +
            std::to_string(floor.level) + "\"}";
  }
  return json + "\n]\n";
}

inline void writeTextFile(const std::filesystem::path &path, const std::string &text) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file << text;
  if (!file.flush()) {
    throw std::runtime_error("cannot write " + path.string());
  }
}

// The venue's documents and its floors document.
inline void writeSyntheticVenueDirectory(const algorithm::wrentest::SyntheticVenue &venue,
                                         const std::filesystem::path &directory) {
  venue.writeTo(directory);
  writeTextFile(directory / kFloorsFile, syntheticFloorsJson(venue));
}

} // namespace wrenreplay

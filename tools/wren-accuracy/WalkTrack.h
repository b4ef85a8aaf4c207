#pragma once

#include <cstdint>
#include <istream>
#include <string>
#include <vector>

namespace accuracy {

// Where the user really was: one row of a walk's truth CSV (time,latitude,longitude,floorId).
struct TruthSample {
  double time = 0; // Unix seconds
  double latitude = 0;
  double longitude = 0;
  std::int64_t floorId = -1;
};

// The blue dot after one engine cycle: one row of the replay's CSV
// (time,latitude,longitude,floorId,floorLevel,confidenceFactor,confidenceRadius).
struct BlueDot {
  double time = 0; // the cycle's log time, Unix seconds
  bool valid = false;
  double latitude = 0;
  double longitude = 0;
  std::int64_t floorId = -1;
  int floorLevel = 0;
  double confidenceFactor = -1;
  double confidenceRadius = 0;
};

// Both readers take the columns by name, require times that never go back, and throw
// std::runtime_error naming the file and line of a bad row.
std::vector<TruthSample> readTruth(std::istream &in, const std::string &source);
std::vector<TruthSample> readTruthFile(const std::string &path);

// A row with empty coordinates is an invalid dot; so is one the engine would call invalid
// (coordinates both zero, a negative confidence factor).
std::vector<BlueDot> readBlueDots(std::istream &in, const std::string &source);
std::vector<BlueDot> readBlueDotsFile(const std::string &path);

} // namespace accuracy

#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "wren-accuracy/WalkTrack.h"

namespace accuracy::fixture {

// Small walks for the tests: the user stands at one place, 52.51 N 13.39 E; a dot is put some metres
// north of it. One metre north is 1 / 111,226 degrees on the engine's sphere.
inline constexpr double kLatitude = 52.51;
inline constexpr double kLongitude = 13.39;
inline constexpr double kDegreesPerMeter = 180.0 / (6372797.560856 * 3.14159265358979323846);

// Truth every 0.1 s from `start` to `end` (both included); each (time, floor) pair of `floors` gives
// the floor from that time on; the first holds from the start.
inline std::vector<TruthSample> truthOnFloors(double start, double end,
                                              const std::vector<std::pair<double, std::int64_t>> &floors) {
  std::vector<TruthSample> truth;
  for (int i = 0; start + i * 0.1 <= end + 1e-9; ++i) {
    const double time = start + i * 0.1;
    std::int64_t floorId = floors.front().second;
    for (const auto &[from, floor] : floors) {
      if (time + 1e-9 >= from) {
        floorId = floor;
      }
    }
    truth.push_back({time, kLatitude, kLongitude, floorId});
  }
  return truth;
}

inline BlueDot dotNorth(double time, double meters, std::int64_t floorId) {
  BlueDot dot;
  dot.time = time;
  dot.valid = true;
  dot.latitude = kLatitude + meters * kDegreesPerMeter;
  dot.longitude = kLongitude;
  dot.floorId = floorId;
  dot.confidenceFactor = 0.8;
  return dot;
}

inline BlueDot noDot(double time) {
  BlueDot dot;
  dot.time = time;
  return dot;
}

} // namespace accuracy::fixture

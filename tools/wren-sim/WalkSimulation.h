#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "SensorRecording.h"

#include "wrentest/SensorSampler.h"
#include "wrentest/WalkPath.h"

namespace algorithm::sim {

class SimVenue;

struct WalkSimulationOptions {
  std::uint64_t seed = 1;
  double startTime = 1767225600.0; // s since 1970
  double duration = 180.0;         // s; the walk is cut there
  double walkingSpeed = 1.3;       // m/s
  double turnRate = 60.0;          // degrees per second
  double cycleInterval = 0.5;      // s between engine cycles: one snapshot record each
  double batchInterval = 1.0;      // s between ranging batches
  double truthInterval = 0.1;      // s between truth rows
  wrentest::SensorOptions sensors;
  bool sensorRecording = false; // also as the SDK's sensor recording
};

// One walk as the engine would have recorded it, and where the user truly was.
struct SimulatedWalk {
  std::string log;   // a version-11 engine log: the header, then per cycle the inputs since the
                     // previous cycle in time order and one snapshot record
  std::string truth; // CSV time,latitude,longitude,floorId, one row per truth interval from the start
  std::optional<SensorRecording> recording; // when asked for
  std::int64_t startingFloorId = -1;
  std::size_t cycles = 0;
};

// Runs on a virtual engine clock of its own (records take their times from it), so no other may be
// alive meanwhile. Throws std::invalid_argument for a plan that does not fit the venue or options
// out of range.
SimulatedWalk simulateWalk(const SimVenue &venue, const wrentest::WalkPlan &plan,
                           const WalkSimulationOptions &options, const std::string &notes);

} // namespace algorithm::sim

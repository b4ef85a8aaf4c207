#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "wren/settings/Enumerations.h"

namespace algorithm::accelerometer {

// The motion master's cooked record: the decided motion and the walking speed behind it.
struct AccelerometerData {
  double timestamp = 0;
  settings::MotionType motion = settings::MT_UNKNOWN;
  double speedMeasured = 0;       // m/s
  double speedMetersPerAlgo = 0;  // metres per engine interval
  double distanceToDetermine = 0; // metres walked before the motion was decided
  settings::DeviceOrientationType orientation = settings::DOT_UNKNOWN;
  double computedMarkovResult = 0;
  std::uint64_t numSamples = 0;

  // motion := the given type, every number and the orientation 0, time stamp now.
  void clear(settings::MotionType newMotion);

  std::string toString() const;
  // "[WALK,1.2,0.6]": motion token and the two speeds.
  std::string toStringLog() const;

  // Reads a toStringLog text (at most its first 5000 characters). The time stamp and the Markov result
  // read as 0: the log keeps its own time.
  static AccelerometerData parseFromLogString(const std::string &text);
  // The same from a cursor, which is left past what was read.
  static AccelerometerData parseFromLogString(std::string_view &cursor);
};

} // namespace algorithm::accelerometer

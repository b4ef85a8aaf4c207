#pragma once

namespace algorithm::gyroscope {

// One sample of the gyro queue.
struct GyroData {
  double angle = 0;     // degrees
  double timestamp = 0; // seconds since 1970

  bool isClear() const { return angle == 0; }
};

} // namespace algorithm::gyroscope

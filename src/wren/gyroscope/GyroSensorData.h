#pragma once

namespace algorithm::gyroscope {

// One rotation-rate sample as the platform delivers it, radians per second.
struct GyroSensorData {
  double x = 0;
  double y = 0;
  double z = 0;
};

} // namespace algorithm::gyroscope

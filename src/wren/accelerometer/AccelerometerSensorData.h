#pragma once

namespace algorithm::accelerometer {

// One acceleration sample as the platform delivers it.
struct AccelerometerSensorData {
  double x = 0;
  double y = 0;
  double z = 0;
};

} // namespace algorithm::accelerometer

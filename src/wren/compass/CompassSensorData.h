#pragma once

namespace algorithm::compass {

// One heading sample as the platform delivers it.
struct CompassSensorData {
  double magneticHeading = 0; // degrees
  double trueHeading = 0;     // degrees
  double headingAccuracy = 0; // degrees
  double x = 0;               // raw magnetometer
  double y = 0;
  double z = 0;
  double reserved = 0; // the platform has nothing for it; the bridge leaves it 0 and the log drops it
};

} // namespace algorithm::compass

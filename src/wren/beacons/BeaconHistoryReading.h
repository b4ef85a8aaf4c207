#pragma once

namespace algorithm::beacons {

// One stored sample of a beacon's history.
struct BeaconHistoryReading {
  float rssi = 0.0f;    // dBm; 0 is a bad sample
  double timestamp = 0; // engine time when the sample was stored
};

} // namespace algorithm::beacons

#pragma once

namespace algorithm::beacons {

// One live RSSI sample of a beacon.
struct RssiReading {
  float rssi = 0.0f;      // dBm
  double timestamp = 0.0; // seconds since 1970

  // Samples at or above this level are out of range.
  static constexpr float kInRangeBelow = -10.0f;

  bool isInRange() const { return rssi < kInRangeBelow; }
  static bool compareByRssiAscending(const RssiReading &a, const RssiReading &b) { return a.rssi < b.rssi; }
};

} // namespace algorithm::beacons

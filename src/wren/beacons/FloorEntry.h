#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "wren/beacons/BeaconCounterList.h"

namespace algorithm::beacons {

class AuditReading;

// The chirp statistics of one floor over an audit window.
struct FloorEntry {
  std::int64_t floorId = -1;
  long chirps = 0;
  float maxRssi = -999.0f;
  float rssiTotal = 0.0f;
  float meanRssi = -999.0f;
  float minRssi = 999.0f;
  std::string name;          // the floor's display name
  BeaconCounterList beacons; // the distinct beacons heard on the floor

  // Counts the reading into the statistics and its beacon into `beacons`.
  void bump(const AuditReading &reading);
  std::size_t beaconCount() const { return beacons.size(); }
};

} // namespace algorithm::beacons

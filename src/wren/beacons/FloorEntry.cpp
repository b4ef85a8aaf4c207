/*
 * Folds readings one at a time into a floor's running signal statistics and beacon counts.
 */
#include "wren/beacons/FloorEntry.h"

#include <algorithm>

#include "wren/beacons/AuditReading.h"
#include "wren/beacons/BeaconSpec.h"

namespace algorithm::beacons {

void FloorEntry::bump(const AuditReading &reading) {
  ++chirps;
  maxRssi = std::max(maxRssi, reading.rssi);
  minRssi = std::min(minRssi, reading.rssi);
  rssiTotal += reading.rssi;
  // `chirps` was raised above, so the divisor is at least 1: -70 and then -80 give -150 / 2 = -75.
  meanRssi = rssiTotal / static_cast<float>(chirps);
  if (reading.spec != nullptr) {
    beacons.bump(reading.spec->identification, reading.spec->location);
  } else {
    beacons.bump(reading.identification, graph::IndoorLocation());
  }
}

} // namespace algorithm::beacons

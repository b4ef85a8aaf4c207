#pragma once

#include <cstdint>

#include "wren/beacons/BeaconIdentification.h"
#include "wren/settings/Enumerations.h"

namespace algorithm::beacons {

class BeaconReading;
class BeaconSpec;

// One chirp as the audit keeps it, stamped with the engine time it was taken in.
class AuditReading {
public:
  // Empty identification, made now.
  AuditReading();
  // The chirp's signal and identification; no floor, no spec.
  explicit AuditReading(const BeaconReading &reading);
  // A registered beacon's chirp: the identification comes from the BeaconSpec (null gives an empty one).
  AuditReading(float rssi, std::int64_t floorId, const BeaconSpec *spec, float accuracy,
               settings::BeaconProximityType proximity);

  static bool compareByRssiDescending(const AuditReading &a, const AuditReading &b) {
    return a.rssi > b.rssi;
  }

  float rssi = 0.0f;      // dBm
  float accuracy = -1.0f; // metres
  settings::BeaconProximityType proximity = settings::BPT_Unknown;
  std::int64_t floorId = -1; // -1 for an unregistered beacon
  BeaconIdentification identification;
  const BeaconSpec *spec = nullptr; // not owned; null for an unregistered beacon
  double timestamp = 0.0;
};

} // namespace algorithm::beacons

#pragma once

#include <string>

#include "wren/beacons/BeaconIdentification.h"
#include "wren/graph/IndoorLocation.h"

namespace algorithm::beacons {

// One watched beacon's summary in the watchman log.
struct WatchHit {
  long chirps = 0;
  float rssiMean = 0.0f;
  BeaconIdentification identification;
  graph::IndoorLocation location;

  WatchHit() = default;
  WatchHit(const BeaconIdentification &identification, const graph::IndoorLocation &location, float rssiMean,
           long chirps)
      : chirps(chirps), rssiMean(rssiMean), identification(identification), location(location) {}

  // "<minor>,<location>,rssiMean=<mean>,chirps=<count>" and a line break.
  std::string toString() const;
  // Writes toString to the diagnostic output.
  void log() const;
};

} // namespace algorithm::beacons

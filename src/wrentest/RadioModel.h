#pragma once

#include <optional>

#include "wrentest/LocalPoint.h"

namespace algorithm::wrentest {

class SeededNoise;

// Received signal strength of a synthetic beacon: log-distance path loss over the 3-D distance
// between the phone and the beacon, plus a loss for every floor slab between them. The fingerprint
// reference uses it without noise, the walk's chirps with noise, so chirps heard at a surveyed
// point scatter around the reference.
struct RadioModel {
  double rssiAtOneMeter = -59.0; // dBm
  double pathLossExponent = 2.2;
  double floorSlabLoss = 15.0; // dB per slab
  double floorHeight = 4.0;    // m from one level to the next
  double phoneHeight = 1.2;    // m above the phone's floor
  double noiseSigma = 2.5;     // dB, per chirp
  double cutoff = -99.0;       // dBm; weaker signals are not heard

  // 3-D distance in metres between a phone at `phone` and a beacon mounted `beaconHeight` m above
  // the floor at `beacon`; never below 0.1 m.
  double distance(const LocalPoint &phone, const LocalPoint &beacon, double beaconHeight) const;
  // The noiseless signal in dBm.
  double expectedRssi(const LocalPoint &phone, const LocalPoint &beacon, double beaconHeight) const;
  // One chirp: the expected signal plus Gaussian noise, rounded to whole dBm as the platform
  // reports it; empty when it falls below the cutoff.
  std::optional<int> chirpRssi(const LocalPoint &phone, const LocalPoint &beacon, double beaconHeight,
                               SeededNoise &noise) const;
  // The platform's distance estimate for a signal, from the same model (metres).
  double accuracyForRssi(double rssi) const;
};

} // namespace algorithm::wrentest

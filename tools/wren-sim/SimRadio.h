#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "wrentest/LocalPoint.h"
#include "wrentest/RadioModel.h"
#include "wrentest/SeededNoise.h"
#include "wrentest/VenueModel.h"

namespace algorithm::sim {

// A wall of a floor in the local plane; every floor has the same walls.
struct Wall {
  wrentest::LocalPoint from;
  wrentest::LocalPoint to;
};

struct SimRadioOptions {
  wrentest::RadioModel base;    // path loss, floor slabs, per-chirp noise, cutoff
  double wallLoss = 4.0;        // dB per wall crossed
  int maxWallsCounted = 4;      // walls beyond these add nothing more
  double shadowingSigma = 3.0;  // dB, the spread of each beacon's fixed shadowing field
  double shadowingScale = 10.0; // m, the typical wavelength of the field's ripples
  double bodyLoss = 6.0;        // dB when the user faces straight away from the beacon
  double zeroRssiShare = 0.05;  // share of heard readings the phone reports with RSSI 0
};

// RSSI of the simulated venue's beacons: log-distance path loss with a loss per slab and per wall,
// a fixed shadowing field per beacon (a place always looks the same), the user's body when facing
// away, per-chirp noise, and a share of readings reported as 0 as a phone does.
class SimRadio {
public:
  SimRadio(const SimRadioOptions &options, const std::vector<wrentest::VenueBeacon> &beacons,
           std::vector<Wall> walls, std::uint64_t seed);

  const SimRadioOptions &options() const { return options_; }

  // The signal without per-chirp noise, shadowing included, for a user facing `heading` (degrees);
  // no heading leaves the body out.
  double meanRssi(const wrentest::LocalPoint &phone, std::optional<double> heading, std::size_t beacon) const;
  // One chirp: empty when it falls below the cutoff, 0 when the phone reports no value. Draws the same
  // amount of noise whether heard or not, so one beacon fading out does not shift the others.
  std::optional<int> chirp(const wrentest::LocalPoint &phone, std::optional<double> heading,
                           std::size_t beacon, wrentest::SeededNoise &noise) const;

  int wallsBetween(const wrentest::LocalPoint &a, const wrentest::LocalPoint &b) const;

private:
  struct Ripple {
    double kx;
    double ky;
    double phase;
  };

  SimRadioOptions options_;
  const std::vector<wrentest::VenueBeacon> &beacons_;
  std::vector<Wall> walls_;
  std::vector<std::vector<Ripple>> shadowing_; // per beacon
};

} // namespace algorithm::sim

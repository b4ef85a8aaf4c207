#include "wrentest/RadioModel.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "wrentest/SeededNoise.h"

namespace algorithm::wrentest {

double RadioModel::distance(const LocalPoint &phone, const LocalPoint &beacon, double beaconHeight) const {
  const double dx = beacon.x - phone.x;
  const double dy = beacon.y - phone.y;
  const double dz = (beacon.level - phone.level) * floorHeight + beaconHeight - phoneHeight;
  return std::max(0.1, std::sqrt(dx * dx + dy * dy + dz * dz));
}

double RadioModel::expectedRssi(const LocalPoint &phone, const LocalPoint &beacon,
                                double beaconHeight) const {
  const double slabs = std::abs(beacon.level - phone.level);
  return rssiAtOneMeter - 10.0 * pathLossExponent * std::log10(distance(phone, beacon, beaconHeight)) -
         slabs * floorSlabLoss;
}

std::optional<int> RadioModel::chirpRssi(const LocalPoint &phone, const LocalPoint &beacon,
                                         double beaconHeight, SeededNoise &noise) const {
  // The noise is drawn for every beacon, heard or not, so that one beacon going out of range does
  // not shift the noise of the others.
  const double rssi = std::round(expectedRssi(phone, beacon, beaconHeight) + noise.gaussian(noiseSigma));
  if (rssi < cutoff) {
    return std::nullopt;
  }
  return static_cast<int>(rssi);
}

double RadioModel::accuracyForRssi(double rssi) const {
  return std::pow(10.0, (rssiAtOneMeter - rssi) / (10.0 * pathLossExponent));
}

} // namespace algorithm::wrentest

#pragma once

#include <cstddef>
#include <vector>

#include "wren/beacons/BeaconIdentification.h"
#include "wren/beacons/RssiReading.h"

namespace algorithm::beacons {

// The live samples of one beacon, in the order pushed, and their statistics.
class RssiReadings {
public:
  BeaconIdentification identification;
  std::vector<RssiReading> readings;

  explicit RssiReadings(const BeaconIdentification &identification) : identification(identification) {}

  void push_back(const RssiReading &reading) { readings.push_back(reading); }
  // Throws std::out_of_range past the end.
  const RssiReading &at(std::size_t index) const { return readings.at(index); }
  // Stable, weakest first.
  void sortByRssiAscending();

  // The strongest in-range sample; -1000.0 when there is none.
  float findStrongestReading() const;
  // Mean of the in-range samples; 0 when there are none.
  float computeArithmeticMean() const;
  // Recency-weighted sum of the in-range samples for windows of up to 5 samples (weights are not
  // renormalised over skipped samples); 444.0 for larger windows.
  float computeWeightedAverage() const;
  // Spread of every sample around the in-range mean; 999.0 without samples, 0 for one.
  float computeStandardDeviation() const;

  void log() const;
};

} // namespace algorithm::beacons

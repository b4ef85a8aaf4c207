/*
 * Condenses the chirps of several windows into one reading per beacon. condense() first groups the
 * readings by beacon, then lets condenseSamples() reduce each group to one RSSI, and finally sorts
 * the result and cuts it to the loudest. Beacons without a usable value drop out before the cut,
 * so they take no place from others.
 */
#include "wren/beacons/BerylChirpCondenser.h"

#include <algorithm>
#include <deque>
#include <iterator>

#include "wren/beacons/RssiReadingsList.h"

namespace algorithm::beacons {
namespace {

bool anyInRange(std::vector<RssiReading>::const_iterator first,
                std::vector<RssiReading>::const_iterator last) {
  return std::any_of(first, last, [](const RssiReading &sample) { return sample.isInRange(); });
}

// Needs a sorted, non-empty list. An even count averages the middle two: -80, -74, -70, -60 gives
// -72.
float median(const std::vector<RssiReading> &sorted) {
  const std::size_t n = sorted.size();
  if (n % 2 == 1) {
    return sorted[n / 2].rssi;
  }
  return static_cast<float>((sorted[n / 2 - 1].rssi + sorted[n / 2].rssi) * 0.5);
}

} // namespace

std::optional<float> BerylChirpCondenser::condenseSamples(const RssiReadings &samples,
                                                          settings::BerylChirpTransformationType type) {
  const std::vector<RssiReading> &all = samples.readings;
  if (all.empty()) {
    return std::nullopt;
  }
  switch (type) {
  // One in-range sample is enough to pass; the mean is then asked of the whole list, not just of
  // the in-range samples.
  case settings::BCT_Mean:
    return anyInRange(all.begin(), all.end()) ? std::optional(samples.computeArithmeticMean()) : std::nullopt;
  case settings::BCT_Median:
    return anyInRange(all.begin(), all.end()) ? std::optional(median(all)) : std::nullopt;
  case settings::BCT_Loudest:
    return anyInRange(all.begin(), all.end()) ? std::optional(samples.findStrongestReading()) : std::nullopt;
  case settings::BCT_Weighted: {
    // The model answers a sentinel for longer windows, which is no signal strength.
    const auto first = all.size() > kWeightedSamples ? all.end() - kWeightedSamples : all.begin();
    // Only the samples that will be weighted count here: with 7 samples the first two are ignored,
    // even if they alone were in range.
    if (!anyInRange(first, all.end())) {
      return std::nullopt;
    }
    if (first == all.begin()) {
      return samples.computeWeightedAverage();
    }
    RssiReadings recent(samples.identification);
    recent.readings.assign(first, all.end());
    return recent.computeWeightedAverage();
  }
  }
  return std::nullopt;
}

void BerylChirpCondenser::condense(const BeaconReadingListList &windows,
                                   settings::BerylChirpTransformationType type, std::size_t maxReadings,
                                   BeaconReadingList &out) {
  RssiReadingsList perBeacon;
  for (const BeaconReadingList &batch : windows) {
    for (const BeaconReading &reading : batch) {
      if (reading.isClear()) {
        continue;
      }
      RssiReadings *entry = perBeacon.findBeacon(reading.identification);
      if (entry == nullptr) {
        entry = perBeacon.addBeacon(reading.identification);
      }
      entry->push_back(RssiReading{reading.rssi, reading.timestamp});
    }
  }
  // Only the median wants this order; the weighted average picks its samples from the end of the
  // list and needs them oldest first.
  if (type == settings::BCT_Median) {
    perBeacon.sortByRssiAscending();
  }

  out.clear();
  const float batches = static_cast<float>(windows.size());
  for (const RssiReadings &samples : perBeacon) {
    const std::optional<float> rssi = condenseSamples(samples, type);
    if (!rssi) {
      continue;
    }
    BeaconReading condensed(samples.identification, *rssi, -1.0f);
    // Deviation and count cover all of the beacon's samples, even when the weighted average read
    // just the last five.
    condensed.rssiStdDev = samples.computeStandardDeviation();
    condensed.chirpCount = static_cast<std::int64_t>(samples.readings.size());
    // The divisor is the number of windows: 6 samples over 4 windows give 1.5. It cannot be 0
    // here, since without windows there is no beacon to loop over.
    condensed.chirpsPerSecond = static_cast<float>(samples.readings.size()) / batches;
    out.push_back(condensed);
  }
  out.sortByRssiDescending();
  if (out.size() > maxReadings) {
    // The list keeps its oldest-first window order, so rebuild it from the loudest.
    const BeaconReadingList all = out;
    out.clear();
    for (std::size_t i = 0; i < maxReadings; ++i) {
      out.push_back(all.at(i));
    }
  }
}

} // namespace algorithm::beacons

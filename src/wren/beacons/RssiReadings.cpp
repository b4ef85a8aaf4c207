/*
 * Reduces the stored samples of one beacon to single figures: strongest, plain mean,
 * recency-weighted sum and spread. The statistics leave the samples untouched and cache nothing,
 * so each call walks them again. Sorting changes the stored order, and the weighted sum depends on
 * that order.
 */
#include "wren/beacons/RssiReadings.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "wren/helpers/DiagnosticSink.h"
#include "wren/helpers/NumberFormat.h"

namespace algorithm::beacons {
namespace {

// Also the start value of the maximum search, so an in-range sample has to lie above -1000 to
// replace it.
constexpr float kNoReading = -1000.0f;
constexpr float kWindowTooLarge = 444.0f;
constexpr float kNoSpread = 999.0f;
constexpr std::size_t kMaxWeightedSamples = 5;

// Row n holds the weights of a window of n samples, oldest first.
constexpr std::array<std::array<double, kMaxWeightedSamples>, kMaxWeightedSamples + 1> kWeights = {{
    {},
    {1.0},
    {0.4, 0.6},
    {0.15, 0.3, 0.55},
    {0.1, 0.2, 0.3, 0.4},
    {0.1, 0.15, 0.2, 0.25, 0.3},
}};

} // namespace

void RssiReadings::sortByRssiAscending() {
  std::stable_sort(readings.begin(), readings.end(), RssiReading::compareByRssiAscending);
}

float RssiReadings::findStrongestReading() const {
  float strongest = kNoReading;
  for (const RssiReading &sample : readings) {
    if (sample.isInRange() && sample.rssi > strongest) {
      strongest = sample.rssi;
    }
  }
  return strongest;
}

float RssiReadings::computeArithmeticMean() const {
  double sum = 0.0;
  std::size_t count = 0;
  for (const RssiReading &sample : readings) {
    if (sample.isInRange()) {
      sum += sample.rssi;
      ++count;
    }
  }
  return count == 0 ? 0.0f : static_cast<float>(sum / static_cast<double>(count));
}

float RssiReadings::computeWeightedAverage() const {
  const std::size_t n = readings.size();
  if (n > kMaxWeightedSamples) {
    return kWindowTooLarge;
  }
  // The row follows the size of the whole window, while k advances for in-range samples alone. For
  // -60, -5, -70 row 3 gives 0.15 * -60 + 0.3 * -70 = -30, and 0.55 goes unused. An empty window
  // picks row 0 and returns 0.
  const auto &weights = kWeights[n];
  // Each product is added in double precision, the running sum held as a float.
  float sum = 0.0f;
  std::size_t k = 0;
  for (const RssiReading &sample : readings) {
    if (sample.isInRange()) {
      sum = static_cast<float>(sum + weights[k++] * sample.rssi);
    }
  }
  return sum;
}

float RssiReadings::computeStandardDeviation() const {
  if (readings.empty()) {
    return kNoSpread;
  }
  if (readings.size() == 1) {
    return 0.0f;
  }
  // In-range samples are negative, so mean and samples are compared by magnitude. For -80 and -60
  // the mean is 70, the deltas are -10 and 10, and the result is sqrt(200 / 2) = 10.
  const double mean = std::fabs(computeArithmeticMean());
  double sum = 0.0;
  for (const RssiReading &sample : readings) {
    const double delta = mean - std::fabs(sample.rssi);
    sum += delta * delta;
  }
  return static_cast<float>(std::sqrt(sum / static_cast<double>(readings.size())));
}

void RssiReadings::log() const {
  std::string line =
      "beacon " + identification.toString() + " count=" + std::to_string(readings.size()) + ": ";
  for (const RssiReading &sample : readings) {
    line += helpers::formatSignificant(sample.rssi, 6) + " ";
  }
  helpers::diagnosticLine(line);
}

} // namespace algorithm::beacons

#pragma once

#include <deque>
#include <string>

#include "wren/beacons/BeaconHistoryReading.h"

namespace algorithm::settings {
class Settings;
}

namespace algorithm::beacons {

class BeaconFamily;

// The statistics of one beacon's history, with the confidence and health rules built on them. A
// beacon without a family is judged by the settings' minimum of good samples alone.
class BeaconStats {
public:
  BeaconStats() = default;
  // The statistics of the samples, oldest first; a sample with rssi 0 is bad.
  static BeaconStats of(const std::deque<BeaconHistoryReading> &samples);

  void clear() { *this = BeaconStats(); }

  // 0 (trash) to 1 (certain), from the spread, chirp rate, bad ratio, strength and number of samples.
  float confidenceFactor() const;
  // One line per score of the confidence factor.
  std::string confidenceFactorReason() const;
  static std::string confidenceFactorExplain();

  bool isHealthy(const settings::Settings *settings, const BeaconFamily *family) const;
  // Every failed rule, "; "-separated, or "OK".
  std::string unhealthyReason(const settings::Settings *settings, const BeaconFamily *family) const;
  static std::string unhealthyExplain(const settings::Settings *settings, const BeaconFamily *family);

  std::string toString(const settings::Settings *settings, const BeaconFamily *family) const;

  int numSamplesTotal = 0;
  int numSamplesGood = 0;
  int numSamplesBad = 0;
  double badRatio = 0;
  float rssiMin = 0.0f;
  float rssiMax = 0.0f;
  float rssiDelta = 0.0f;
  float rssiAvg = 0.0f;
  float rssiStdDev = 0.0f;
  double chirpsPerSecondGood = 0;
  double chirpsPerSecondTotal = 0;
  double timestampGoodOldest = 0;
  double timestampGoodNewest = 0;
};

} // namespace algorithm::beacons

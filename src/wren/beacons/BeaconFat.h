#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "wren/beacons/BeaconIdentification.h"
#include "wren/beacons/BeaconStats.h"
#include "wren/graph/IndoorLocation.h"

namespace algorithm::settings {
class Settings;
}

namespace algorithm::beacons {

class BeaconHistory;
class BeaconSpec;

// A value snapshot of one beacon: its spec, its statistics and its confidence when it was taken. An
// empty snapshot (no spec) is what lookups that find nothing answer.
class BeaconFat {
public:
  BeaconFat() = default;
  BeaconFat(BeaconSpec *spec, const BeaconStats &stats, double lastUpdatedTimestamp);

  void clear() { *this = BeaconFat(); }
  void setAll(const BeaconHistory *history, double lastUpdatedTimestamp);
  std::unique_ptr<BeaconFat> clone() const { return std::make_unique<BeaconFat>(*this); }

  // The BeaconSpec location's confidence times the statistics' confidence factor.
  void computeConfidence();
  // No spec, or no signal at all.
  bool isClear() const;
  // Both have a spec and they are the same beacon.
  bool equals(const BeaconFat &other) const;

  float getConfidenceFactor() const { return confidenceFactor_; }
  void setConfidenceFactor(float factor) { confidenceFactor_ = factor; }
  double getLastUpdatedTimestamp() const { return lastUpdatedTimestamp_; }
  void setLastUpdatedTimestamp(double timestamp) { lastUpdatedTimestamp_ = timestamp; }
  float getRssiAvg() const { return stats_.rssiAvg; }
  int getNumSamplesTotal() const { return stats_.numSamplesTotal; }
  const BeaconStats &getStats() const { return stats_; }
  BeaconSpec *getSpec() const { return spec_; }
  // The BeaconSpec's family; null without a BeaconSpec or a family.
  BeaconFamily *getBeaconFamily() const;
  // Copies of the BeaconSpec's values; empty ones (floor -1) without a spec.
  BeaconIdentification getIds() const;
  std::int64_t floorId() const;
  graph::IndoorLocation getLocation() const;
  std::string name() const;

  bool isHealthy(const settings::Settings *settings) const;
  std::string getUnhealthyReason(const settings::Settings *settings) const;

  // "<spec>;<statistics>,confidenceFactor=<f>,timestamp=<time>", or "UNKNOWN".
  std::string toString(const settings::Settings *settings) const;
  // "'<name>'@<rssiAvg>;<confidence>", or "UNKNOWN".
  std::string toStringShort() const;

private:
  BeaconSpec *spec_ = nullptr; // not owned
  BeaconStats stats_;
  double lastUpdatedTimestamp_ = 0;
  float confidenceFactor_ = 0.0f;
};

} // namespace algorithm::beacons

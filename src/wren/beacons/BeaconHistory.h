#pragma once

#include <cstddef>
#include <deque>
#include <string>

#include "wren/beacons/BeaconHistoryReading.h"
#include "wren/beacons/BeaconStats.h"

namespace algorithm::settings {
class Settings;
}

namespace algorithm::beacons {

class BeaconReading;
class BeaconSpec;

// The recent signal strengths of one registered beacon, oldest first, each stamped when stored.
class BeaconHistory {
public:
  BeaconHistory(settings::Settings *settings, BeaconSpec *spec, double maxSampleAge);

  // Stores the reading's rssi at the current engine time (the reading's own time is not used).
  void enqueue(const BeaconReading &reading);

  BeaconStats getBeaconStats() const;
  // The statistics' rules against the BeaconSpec's family.
  bool isHealthy() const;
  std::string unhealthyReason() const;

  // Drops samples from the front while they are older than `seconds`.
  void purgeHistoryOlderThan(double seconds);
  void purgeOldHistory() { purgeHistoryOlderThan(maxSampleAge_); }
  void purgeAllHistory() { samples_.clear(); }

  void setMaxSampleAge(double seconds) { maxSampleAge_ = seconds; }
  double getMaxSampleAge() const { return maxSampleAge_; }
  BeaconSpec *getBeaconSpec() const { return spec_; }
  settings::Settings *getAlgorithmSettings() const { return settings_; }
  std::size_t getSize() const { return samples_.size(); }
  // The oldest sample's time, 0 when empty.
  double getOldestSampleTimestamp() const;

  std::string toString() const;
  // The statistics, then every sample with its age: the block logQueue writes.
  std::string queueText() const;
  // The confidence factor and its scores: the block logConfidence writes.
  std::string confidenceText() const;
  void logQueue() const;
  void logConfidence() const;

private:
  const BeaconFamily *family() const;

  settings::Settings *settings_; // not owned
  BeaconSpec *spec_;             // not owned
  double maxSampleAge_;
  std::deque<BeaconHistoryReading> samples_;
};

} // namespace algorithm::beacons

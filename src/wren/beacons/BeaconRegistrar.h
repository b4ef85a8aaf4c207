#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <unordered_map>

#include "wren/beacons/BeaconFat.h"
#include "wren/beacons/BeaconHistory.h"
#include "wren/beacons/BeaconList.h"

namespace algorithm::settings {
class Settings;
}

namespace algorithm::beacons {

class BeaconReadingPtrList;

// The recent histories of the heard beacons of one beacon list, kept from the strongest to the
// weakest with the unhealthy ones last. Owns its list (never the specs) and its histories.
class BeaconRegistrar {
public:
  BeaconRegistrar(settings::Settings *settings, std::unique_ptr<BeaconList> list, double maxSampleAge);
  BeaconRegistrar(const BeaconRegistrar &) = delete;
  BeaconRegistrar &operator=(const BeaconRegistrar &) = delete;

  // Ages out old samples, stores every chirp of a listed beacon (others are skipped) and reorders.
  // A null batch stores nothing.
  void enqueue(const BeaconReadingPtrList *batch);

  // The n-th (from 0) healthy beacon in the current order; empty when there are not that many.
  BeaconFat strongestHealthyBeacon(std::size_t n) const;
  // The n-th beacon whatever its health; empty past the end.
  BeaconFat strongestAnyBeacon(std::size_t n) const;
  BeaconFat findBeaconFat(const BeaconIdentification &identification) const;
  // By spec name, exactly.
  BeaconFat findBeaconFat(const std::string &name) const;

  // Healthy beacons located on the floor; -1 counts every floor.
  int healthyBeaconsSeen(std::int64_t floorId) const;
  // Beacons with at least one sample.
  int uniqueBeaconsSeen() const;
  // The age in seconds of the oldest sample held (0 without histories).
  double oldestQueueAge() const;
  std::size_t longestQueueSize() const;

  BeaconSpec *findBeaconSpec(const BeaconIdentification &identification) const;
  // Keeps only the beacons, and the histories, of that floor.
  void removeOtherFloorBeacons(std::int64_t floorId);

  void setMaxSampleAge(double seconds);
  double getMaxSampleAge() const { return maxSampleAge_; }
  void purgeHistoryOlderThan(double seconds);
  void purgeOldHistory();
  void purgeAllHistory();
  void deleteEmptyHistories();

  void sortBeaconHistorysByRSSIAverage();
  static bool compareBeaconHistorysByRSSIAverage(const BeaconHistory *a, const BeaconHistory *b);
  static bool compareBeaconHistorysByConfidenceFactor(const BeaconHistory *a, const BeaconHistory *b);

  double getLastUpdatedTimestamp() const { return lastUpdatedTimestamp_; }
  const BeaconList *getBeaconList() const { return beaconList_.get(); }
  std::size_t size() const { return histories_.size(); }

  void logBeaconReadings(const BeaconReadingPtrList *batch) const;
  void logBeaconHistory() const;
  void logBeaconConfidence() const;
  void logBeaconList() const;

private:
  BeaconFat snapshot(const BeaconHistory &history) const;
  // Removes the histories the predicate picks, keeping the order of the rest.
  template <class Pick> void removeHistories(Pick pick);
  // The history block of logBeaconHistory and logBeaconConfidence, headed by `title`.
  std::string historiesText(const char *title, bool confidence) const;

  settings::Settings *settings_; // not owned
  std::unique_ptr<BeaconList> beaconList_;
  std::deque<std::unique_ptr<BeaconHistory>> histories_;
  // Each history by the BeaconSpec it belongs to, for storing a chirp without walking the histories.
  std::unordered_map<const BeaconSpec *, BeaconHistory *> historyOf_;
  double lastUpdatedTimestamp_ = 0;
  double maxSampleAge_;
};

} // namespace algorithm::beacons

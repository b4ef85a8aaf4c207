#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>

#include "wren/beacons/BeaconReading.h"

namespace algorithm::beacons {

class BeaconReadingPtrList;

// A window of readings held by value, oldest first, bounded by count and by age. The limits are
// applied on every insertion, dropping from the oldest end.
class BeaconReadingList {
public:
  using Storage = std::deque<BeaconReading>;

  explicit BeaconReadingList(std::uint64_t sizeLimit = 0);

  // Appends a copy, then applies the size and the age limit.
  void push_back(const BeaconReading &reading);
  void addReading(const BeaconReading &reading);
  // Appends copies of the other list's readings from its last to its first.
  void addReadings(const BeaconReadingPtrList &readings);
  void addReadings(const BeaconReadingList &readings);

  // A copy of the reading at `index`; std::out_of_range past the end.
  BeaconReading at(std::size_t index) const;
  bool isBeaconIDInList(const BeaconIdentification &identification) const;
  // The first reading of that beacon, or null.
  BeaconReading *findBeaconIDInList(const BeaconIdentification &identification);
  const BeaconReading *findBeaconIDInList(const BeaconIdentification &identification) const;

  void normalizeBeaconChirps(const settings::Settings &settings);
  // Mean rssi; 999 for an empty list.
  float computeArithmeticMean() const;
  // Population spread of the rssi magnitudes around the mean; 999 for an empty list, 0 for one reading.
  float computeStandardDeviation() const;
  // Stable, strongest first.
  void sortByRssiDescending();

  void applyLimitsBySize();
  // Drops the oldest readings that are at least maxAge old, stopping at the first younger one.
  void applyLimitsByAge();
  void clear();

  std::string toString() const;
  void log() const;

  std::size_t size() const { return readings_.size(); }
  bool empty() const { return readings_.empty(); }
  const BeaconReading &front() const { return readings_.front(); }
  Storage::iterator begin() { return readings_.begin(); }
  Storage::iterator end() { return readings_.end(); }
  Storage::const_iterator begin() const { return readings_.begin(); }
  Storage::const_iterator end() const { return readings_.end(); }

  std::uint64_t sizeLimit;  // 0: no limit
  double maxAge = 0.0;      // seconds; 0 or less: no limit
  double clearedTime;       // construction or last clear
  double groupMaxAge = 0.0; // stamped when the list joins a BeaconReadingListList

private:
  void applyLimits();

  Storage readings_;
};

} // namespace algorithm::beacons

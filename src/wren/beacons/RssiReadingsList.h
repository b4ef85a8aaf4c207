#pragma once

#include <cstddef>
#include <vector>

#include "wren/beacons/BeaconIdentification.h"
#include "wren/beacons/RssiReadings.h"

namespace algorithm::beacons {

// One entry of samples per beacon, in the order the beacons were first added.
class RssiReadingsList {
public:
  using Storage = std::vector<RssiReadings>;

  // The entry of an equal identification, or null.
  RssiReadings *findBeacon(const BeaconIdentification &identification);
  // Appends an empty entry without looking for an existing one; callers look up first. The pointer
  // stays valid until the next addBeacon.
  RssiReadings *addBeacon(const BeaconIdentification &identification);
  // Sorts the samples of every entry.
  void sortByRssiAscending();
  void log() const;

  std::size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  RssiReadings &operator[](std::size_t position) { return entries_[position]; }
  const RssiReadings &operator[](std::size_t position) const { return entries_[position]; }
  Storage::iterator begin() { return entries_.begin(); }
  Storage::iterator end() { return entries_.end(); }
  Storage::const_iterator begin() const { return entries_.begin(); }
  Storage::const_iterator end() const { return entries_.end(); }

private:
  Storage entries_;
};

} // namespace algorithm::beacons

#pragma once

#include <cstddef>
#include <unordered_map>
#include <vector>

#include "wren/beacons/BeaconIdentification.h"
#include "wren/graph/IndoorLocation.h"

namespace algorithm::beacons {

// How often one beacon was heard.
struct BeaconCounterEntry {
  BeaconIdentification identification;
  graph::IndoorLocation location; // where the beacon is; empty for an unregistered one
  long count = 0;
  float rssiSum = 0.0f;

  BeaconCounterEntry() = default;
  BeaconCounterEntry(const BeaconIdentification &identification, const graph::IndoorLocation &location,
                     long count)
      : identification(identification), location(location), count(count) {}
};

// One counter per beacon, kept in the order the beacons were first heard, so that whoever walks the
// list gets the same order for the same chirps.
class BeaconCounterList {
public:
  BeaconCounterList();

  // The beacon's count + 1, or a new entry with count 1.
  BeaconCounterEntry &bump(const BeaconIdentification &identification, const graph::IndoorLocation &location);
  // Inserts the entry unless its beacon is listed already.
  void push_back(const BeaconCounterEntry &entry);
  BeaconCounterEntry *findBeaconCounterEntry(const BeaconIdentification &identification);
  const BeaconCounterEntry *findBeaconCounterEntry(const BeaconIdentification &identification) const;
  bool isBeaconIDInList(const BeaconIdentification &identification) const;
  // No entries; `clearedTime` := time.
  void clear(double time);

  std::size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  std::vector<BeaconCounterEntry>::const_iterator begin() const { return entries_.begin(); }
  std::vector<BeaconCounterEntry>::const_iterator end() const { return entries_.end(); }

  double clearedTime;

private:
  std::vector<BeaconCounterEntry> entries_;
  std::unordered_map<BeaconIdentification, std::size_t> positions_; // only for lookups, never walked
};

} // namespace algorithm::beacons

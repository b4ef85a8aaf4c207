#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "wren/beacons/FloorEntry.h"

namespace algorithm::graph {
class FloorIDMap;
}

namespace algorithm::beacons {

// Per-floor statistics, in the order the floors were first met, so that ties between floors always
// go the same way for the same chirps. Entries stay where they are until `clear`.
class FloorList {
public:
  // The map names the floors; null leaves them unnamed. It is not owned.
  explicit FloorList(const graph::FloorIDMap *floorNames = nullptr) : floorNames_(floorNames) {}

  // Counts the reading into its floor's entry, creating the entry when the floor is new.
  void bump(const AuditReading &reading);
  FloorEntry *findFloorEntry(std::int64_t floorId);
  void clear() { entries_.clear(); }

  std::size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  std::vector<FloorEntry>::iterator begin() { return entries_.begin(); }
  std::vector<FloorEntry>::iterator end() { return entries_.end(); }
  std::vector<FloorEntry>::const_iterator begin() const { return entries_.begin(); }
  std::vector<FloorEntry>::const_iterator end() const { return entries_.end(); }

private:
  const graph::FloorIDMap *floorNames_;
  std::vector<FloorEntry> entries_; // a venue has few floors: a scan beats a map
};

} // namespace algorithm::beacons

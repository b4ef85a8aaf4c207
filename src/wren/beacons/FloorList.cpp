/*
 * Routes each reading to the entry of its floor, found by linear scan and added on first sight.
 */
#include "wren/beacons/FloorList.h"

#include "wren/beacons/AuditReading.h"
#include "wren/graph/FloorIDMap.h"

namespace algorithm::beacons {

FloorEntry *FloorList::findFloorEntry(std::int64_t floorId) {
  for (FloorEntry &entry : entries_) {
    if (entry.floorId == floorId) {
      return &entry;
    }
  }
  return nullptr;
}

void FloorList::bump(const AuditReading &reading) {
  FloorEntry *entry = findFloorEntry(reading.floorId);
  if (entry == nullptr) {
    entry = &entries_.emplace_back();
    // Set at once, since the next lookup finds the entry by this id. The name is looked up only
    // here, at creation; an unknown floor keeps an empty one.
    entry->floorId = reading.floorId;
    if (floorNames_ != nullptr) {
      if (const graph::FloorIDEntry *named = floorNames_->findByFloorId(reading.floorId); named != nullptr) {
        entry->name = named->comment;
      }
    }
  }
  entry->bump(reading);
}

} // namespace algorithm::beacons

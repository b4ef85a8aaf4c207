/*
 * Builds the bracketed text for a floor id, testing the unknown id first, then the missing map,
 * then the lookup.
 */
#include "wren/graph/FloorText.h"

#include "wren/graph/FloorIDMap.h"

namespace algorithm::helpers {

std::string floorIdToString(std::int64_t floorId, const graph::FloorIDMap *map) {
  std::string text = "[";
  if (floorId == -1) {
    text += "FLOOR_ID_UNKNOWN";
  } else if (map == nullptr) {
    // With no map there is nothing to check against, so the id isn't marked ROGUE.
    text += "Id=" + std::to_string(floorId);
  } else if (const graph::FloorIDEntry *entry = map->findByFloorId(floorId)) {
    text += "Id=" + std::to_string(floorId) + ",Level=" + std::to_string(entry->floorLevel);
    if (!entry->comment.empty()) {
      text += ",'" + entry->comment + "'";
    }
  } else {
    text += "ROGUE " + std::to_string(floorId);
  }
  text += ']';
  return text;
}

} // namespace algorithm::helpers

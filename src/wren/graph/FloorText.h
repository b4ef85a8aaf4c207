#pragma once

#include <cstdint>
#include <string>

namespace algorithm::graph {
class FloorIDMap;
}

namespace algorithm::helpers {

// "[FLOOR_ID_UNKNOWN]", "[Id=n]", "[Id=n,Level=l,'comment']" or "[ROGUE n]" when the map lacks it.
std::string floorIdToString(std::int64_t floorId, const graph::FloorIDMap *map);

} // namespace algorithm::helpers

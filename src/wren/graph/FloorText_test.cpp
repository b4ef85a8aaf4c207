/*
 * Checks each form of the floor text against one table of ids and maps, covering a filled map, an
 * empty map and no map at all.
 */
#include "wren/graph/FloorText.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "wren/graph/FloorIDMap.h"

namespace algorithm::helpers {
namespace {

TEST(FloorText, Forms) {
  graph::FloorIDMap map;
  auto ground = std::make_unique<graph::FloorIDEntry>(12);
  ground->floorLevel = 0;
  ground->comment = "Ground floor";
  map.addFloorIdEntry(std::move(ground));
  // This id is larger than 32 bits can hold, so a narrowing anywhere on the way to the text would
  // show. Its comment stays unset, which covers the form without quotes.
  auto upper = std::make_unique<graph::FloorIDEntry>(5000000000LL);
  upper->floorLevel = 3;
  map.addFloorIdEntry(std::move(upper));
  // A later entry of the same floor is not the one printed.
  auto shadow = std::make_unique<graph::FloorIDEntry>(12);
  shadow->floorLevel = 9;
  shadow->comment = "shadow";
  map.addFloorIdEntry(std::move(shadow));

  struct Case {
    std::int64_t floorId;
    const graph::FloorIDMap *map;
    const char *text;
  };
  // An empty map and a null map differ: 13 is ROGUE in the first and a plain Id in the second.
  const graph::FloorIDMap empty;
  const Case cases[] = {
      {-1, nullptr, "[FLOOR_ID_UNKNOWN]"},
      {-1, &map, "[FLOOR_ID_UNKNOWN]"},
      {12, &map, "[Id=12,Level=0,'Ground floor']"},
      {5000000000LL, &map, "[Id=5000000000,Level=3]"},
      {13, &map, "[ROGUE 13]"},
      {13, &empty, "[ROGUE 13]"},
      {13, nullptr, "[Id=13]"},
      {5000000000LL, nullptr, "[Id=5000000000]"},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(floorIdToString(c.floorId, c.map), c.text);
  }
}

} // namespace
} // namespace algorithm::helpers

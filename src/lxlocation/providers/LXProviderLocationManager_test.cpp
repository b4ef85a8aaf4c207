/*
 * Runs the floor lookup over a table of mappings, covering number and text values, a negative key,
 * a missing key, a null entry and mappings that are no object.
 */
#include "lxlocation/providers/LXProviderLocationManager.h"

#include <gtest/gtest.h>

namespace lxlocation {
namespace {

TEST(LXProviderLocationManagerTest, MapsAProviderFloorThroughDecimalTextKeys) {
  struct Case {
    Value mapping;
    std::int64_t providerFloor;
    std::optional<std::int64_t> floor;
  };
  const std::vector<Case> cases = {
      {Value{{"3", 105}}, 3, 105},
      {Value{{"3", "105"}}, 3, 105},
      {Value{{"3", 105}}, 4, std::nullopt},
      {Value{{"-1", 7}}, -1, 7},
      {Value{{"3", nullptr}}, 3, std::nullopt},
      {Value(), 3, std::nullopt},
      {Value::array({3, 105}), 3, std::nullopt},
  };
  for (const auto &c : cases) {
    // The mapping and floor name the failing row in the output.
    SCOPED_TRACE(c.mapping.dump() + " " + std::to_string(c.providerFloor));
    EXPECT_EQ(LXProviderLocationManager::mappedFloor(c.mapping, c.providerFloor), c.floor);
  }
}

} // namespace
} // namespace lxlocation

/*
 * Checks lookup by identifier over a list with a duplicate identifier, an identifier given as text
 * and incomplete corners, then parsing of a null configuration.
 */
#include "lxlocation/providers/vb/LXVBBuilding.h"

#include <gtest/gtest.h>

namespace lxlocation {
namespace {

Value corner(double latitude, double longitude) {
  return Value{{"latitude", latitude}, {"longitude", longitude}};
}

TEST(LXVBBuildingTest, AnswersTheCornersOfEachFloorByItsCorvoIdentifier) {
  // The second floor gives its identifier as the text "102" and must still be found by the integer
  // 102. The third repeats 101 with a corner of (-1, -1), so a lookup that took the last match
  // would fail against the expected (1, 2).
  const Value configurations = Value::array({
      Value{{"id", 1},
            {"corvoId", 101},
            {"topLeft", corner(1, 2)},
            {"topRight", corner(3, 4)},
            {"bottomLeft", corner(5, 6)},
            {"bottomRight", corner(7, 8)}},
      Value{{"id", 2}, {"corvoId", "102"}, {"topLeft", corner(9, 10)}, {"topRight", Value{{"latitude", 11}}}},
      Value{{"id", 3}, {"corvoId", 101}, {"topLeft", corner(-1, -1)}},
  });
  const LXVBBuilding building(configurations);
  // The duplicate stays in the list; only lookups pass over it.
  ASSERT_EQ(building.floors().size(), 3u);
  const CLLocationCoordinate2D none{0, 0};
  struct Case {
    std::int64_t corvoId;
    CLLocationCoordinate2D topLeft, topRight, bottomLeft, bottomRight;
  };
  const std::vector<Case> cases = {
      {101, {1, 2}, {3, 4}, {5, 6}, {7, 8}}, // the first of two floors with that identifier
      {102, {9, 10}, {11, 0}, none, none},   // missing corners and coordinates read as 0
      {999, none, none, none, none},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.corvoId);
    EXPECT_EQ(building.topLeftCoordinateForCorvoFloorIdentifier(c.corvoId), c.topLeft);
    EXPECT_EQ(building.topRightCoordinateForCorvoFloorIdentifier(c.corvoId), c.topRight);
    EXPECT_EQ(building.bottomLeftCoordinateForCorvoFloorIdentifier(c.corvoId), c.bottomLeft);
    EXPECT_EQ(building.bottomRightCoordinateForCorvoFloorIdentifier(c.corvoId), c.bottomRight);
  }
  EXPECT_FALSE(building.floorForCorvoFloorIdentifier(999));
  // A null value is not an array, so parsing returns before it adds a floor.
  EXPECT_TRUE(LXVBBuilding(Value()).floors().empty());
}

} // namespace
} // namespace lxlocation

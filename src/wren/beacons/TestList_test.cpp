/*
 * Checks the report text of an empty list and of four entries in three groups.
 */
#include "wren/beacons/TestList.h"

#include <gtest/gtest.h>

namespace algorithm::beacons {
namespace {

TEST(TestList, ReportsInNameOrderWithGroupTotals) {
  TestList list;
  EXPECT_EQ(list.toString("  "), "");
  // Inserted as b, a, c, d to show that the order comes from the map; a and b share group 1, hence
  // 1 + 2 = 3.
  list.entries["b"] = {"b", 1, 2, ""};
  list.entries["a"] = {"a", 1, 1, "why"};
  list.entries["c"] = {"c", 2, 0, ""};
  list.entries["d"] = {"d", 3, 4, ""};
  // Group 2 sums to 0: no total line for it.
  EXPECT_EQ(list.toString("> "), "> a, 1 times(why)\n"
                                 "> b, 2 times\n"
                                 "> -- total 3\n"
                                 "> c, 0 times\n"
                                 "> d, 4 times\n"
                                 "> -- total 4\n");
}

} // namespace
} // namespace algorithm::beacons

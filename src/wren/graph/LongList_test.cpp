/*
 * Checks which values a list keeps once its limit is reached, and that large identifiers survive
 * storage unchanged.
 */
#include "wren/graph/LongList.h"

#include <gtest/gtest.h>

#include <vector>

namespace algorithm::graph {
namespace {

TEST(LongList, KeepsTheLatestValuesUpToItsLimit) {
  struct Case {
    std::size_t limit;
    std::vector<std::int64_t> pushed;
    std::vector<std::int64_t> kept;
  };
  // With limit 3 the fourth push drops the 1; limit 0 drops nothing.
  const Case cases[] = {
      {3, {1, 2, 3, 4}, {2, 3, 4}},          {3, {1, 2}, {1, 2}}, {1, {5, 6, 7}, {7}},
      {0, {1, 2, 3, 4, 5}, {1, 2, 3, 4, 5}}, {2, {}, {}},
  };
  for (const Case &c : cases) {
    LongList list(c.limit);
    for (std::int64_t value : c.pushed) {
      list.push_back(value);
    }
    EXPECT_EQ(std::vector<std::int64_t>(list.begin(), list.end()), c.kept) << "limit " << c.limit;
  }
}

TEST(LongList, HoldsSixtyFourBitIdentifiers) {
  LongList list;
  // This is 2^53 + 1, which a double cannot hold; a detour through one would return a number
  // ending in 992.
  list.push_back(INT64_C(9007199254740993));
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0], INT64_C(9007199254740993));
}

} // namespace
} // namespace algorithm::graph

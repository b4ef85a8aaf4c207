#include "wren-accuracy/Percentile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace accuracy {
namespace {

struct PercentileCase {
  std::vector<double> values;
  double p;
  double expected;
};

TEST(PercentileTest, InterpolatesBetweenTheClosestRanks) {
  const PercentileCase cases[] = {
      {{7.0}, 50, 7.0}, // one value is every percentile
      {{7.0}, 95, 7.0},
      {{3, 1, 2}, 50, 2.0},       // unsorted input, odd count: the middle value
      {{4, 1, 3, 2}, 50, 2.5},    // even count: the mean of the middle two
      {{1, 2, 3, 4, 5}, 75, 4.0}, // rank 3 exactly
      {{1, 2, 3, 4}, 75, 3.25},   // rank 2.25
      {{0, 10}, 95, 9.5},         // rank 0.95
      {{1, 2, 3, 4, 5}, 0, 1.0},  // the ends are the minimum and the maximum
      {{1, 2, 3, 4, 5}, 100, 5.0},
      {{1, 2, 3, 4, 5}, 120, 5.0}, // out of range clamps
      {{2, 2, 2, 9}, 50, 2.0},     // ties
  };
  for (const PercentileCase &c : cases) {
    EXPECT_DOUBLE_EQ(percentile(c.values, c.p), c.expected) << "p" << c.p << " of " << c.values.size();
  }
}

TEST(PercentileTest, NoValuesGiveNaN) { EXPECT_TRUE(std::isnan(percentile({}, 50))); }

} // namespace
} // namespace accuracy

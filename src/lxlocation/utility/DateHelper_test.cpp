/*
 * Checks the rounding and the limits of the millisecond conversion with one table of seconds and
 * expected results.
 */
#include "lxlocation/utility/DateHelper.h"

#include <gtest/gtest.h>

#include <limits>

namespace lxlocation {
namespace {

TEST(DateHelper, MillisecondsRoundTowardMinusInfinity) {
  // The negative rows tell rounding down from cutting off: -0.0001 s must give -1, not 0. The rows
  // of 1e300 saturate at either end, and NaN gives 0.
  const struct {
    double seconds;
    std::int64_t milliseconds;
  } cases[] = {
      {0, 0},
      {1.0009, 1000},
      {1.9999, 1999},
      {1700000000.123, 1700000000123},
      {-0.0001, -1},
      {-1.5, -1500},
      {1e300, std::numeric_limits<std::int64_t>::max()},
      {-1e300, std::numeric_limits<std::int64_t>::min()},
      {std::numeric_limits<double>::quiet_NaN(), 0},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(timeIntervalSince1970Milliseconds(dateFromSecondsSince1970(c.seconds)), c.milliseconds)
        << c.seconds;
  }
}

} // namespace
} // namespace lxlocation

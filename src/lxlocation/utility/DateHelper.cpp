/*
 * Turns a Date into whole milliseconds, sorting out NaN and out-of-range values before the cast,
 * whose result would be undefined for them.
 */
#include "lxlocation/utility/DateHelper.h"

#include <cmath>
#include <limits>

namespace lxlocation {

std::int64_t timeIntervalSince1970Milliseconds(Date date) {
  // Floor and a plain cast differ below zero: -0.0001 s is -0.1 ms, which becomes -1 here and
  // would be 0 by the cast.
  const double milliseconds = std::floor(secondsSince1970(date) * 1000.0);
  using Limits = std::numeric_limits<std::int64_t>;
  // 2^63 as a double; every double below it converts.
  constexpr double kBound = 9223372036854775808.0;
  if (std::isnan(milliseconds)) {
    return 0;
  }
  // The largest 64-bit integer, 2^63 - 1, has no exact double, so the test is for 2^63 and above.
  if (milliseconds >= kBound) {
    return Limits::max();
  }
  // -2^63 itself is exact as a double and fits, hence the strict comparison.
  if (milliseconds < -kBound) {
    return Limits::min();
  }
  return static_cast<std::int64_t>(milliseconds);
}

} // namespace lxlocation

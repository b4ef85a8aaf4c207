/*
 * Sorts its own copy of the values and interpolates at the fractional rank.
 */
#include "wren-accuracy/Percentile.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace accuracy {

double percentile(std::vector<double> values, double p) {
  if (values.empty()) {
    return std::numeric_limits<double>::quiet_NaN();
  }
  std::sort(values.begin(), values.end());
  const double rank = std::clamp(p, 0.0, 100.0) / 100.0 * static_cast<double>(values.size() - 1);
  const auto below = static_cast<std::size_t>(std::floor(rank));
  // At the highest rank both indexes are the last element, so nothing past the end is read.
  const std::size_t above = std::min(below + 1, values.size() - 1);
  return values[below] + (rank - static_cast<double>(below)) * (values[above] - values[below]);
}

} // namespace accuracy

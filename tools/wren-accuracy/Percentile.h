#pragma once

#include <vector>

namespace accuracy {

// The p-th percentile (0 to 100) by linear interpolation between the closest ranks: on the sorted
// values x[0..n-1] the rank is h = p / 100 * (n - 1), and the result x[floor h] plus the fraction of h
// times the step to the next value. The 50th of an even count is the mean of the middle two.
// NaN for no values.
double percentile(std::vector<double> values, double p);

} // namespace accuracy

#pragma once

namespace algorithm::wrentest {

// A point of the synthetic venue in its local plane: metres east (x) and north (y) of the venue's
// origin, on a floor level.
struct LocalPoint {
  double x = 0.0;
  double y = 0.0;
  int level = 1;
};

} // namespace algorithm::wrentest

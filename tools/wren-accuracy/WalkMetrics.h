#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "wren-accuracy/WalkTrack.h"

namespace accuracy {

// How well the blue dot followed one walk, or several pooled.
//
// Each truth row is compared with the blue dot of the latest cycle at or before it. Rows before the
// first fix count only toward the time to first fix. From the first fix on, every row counts toward
// the floor (a row without a valid dot has the floor wrong), and every row with a valid dot gives one
// horizontal error.
struct WalkMetrics {
  std::string name;
  std::size_t cycles = 0;         // replayed engine cycles
  std::size_t walks = 0;          // walks pooled here
  std::optional<double> firstFix; // seconds from the walk's start to the first valid dot; the
                                  // longest of the pooled walks; none when a walk never got one
  std::vector<double> errors;     // metres, one per truth row with a valid dot
  std::size_t floorRows = 0;      // truth rows from the first fix on
  std::size_t floorRight = 0;     // those whose dot is valid and on the user's floor
  int falseFloorChanges = 0;      // total over the pooled walks
  int mostFalseFloorChanges = 0;  // the most of any one walk

  double errorPercentile(double p) const;
  // Per cent of floorRows; NaN without any.
  double floorRightPercent() const;
};

// The walk starts at its first truth row.
WalkMetrics measureWalk(const std::string &name, const std::vector<TruthSample> &truth,
                        const std::vector<BlueDot> &dots);

// All errors and floor rows together; the longest first fix (none when any walk has none).
WalkMetrics poolWalks(const std::string &name, const std::vector<WalkMetrics> &walks);

} // namespace accuracy

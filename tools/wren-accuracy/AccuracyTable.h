#pragma once

#include <optional>
#include <string>
#include <vector>

#include "wren-accuracy/WalkMetrics.h"

namespace accuracy {

// Bounds on the pooled figures; an unset bound is not checked.
struct Aims {
  std::optional<double> maxMedian;         // metres
  std::optional<double> maxP95;            // metres
  std::optional<double> minFloorRight;     // per cent
  std::optional<double> maxFirstFix;       // seconds, for every walk
  std::optional<int> maxFalseFloorChanges; // for every walk

  // The figures the engine aims at on the simulator's default noise levels.
  static Aims engineAims();
};

struct AimResult {
  std::string text; // e.g. "median <= 2 m"
  std::string measured;
  bool met = false;
};

std::vector<AimResult> checkAims(const WalkMetrics &pooled, const Aims &aims);

// One line per walk and, for more than one walk, one for the pooled figures; columns aligned, under a
// header line.
std::string formatTable(const std::vector<WalkMetrics> &walks, const WalkMetrics &pooled);

// "  median <= 2 m: met (1.23)", one line per aim.
std::string formatAims(const std::vector<AimResult> &results);

} // namespace accuracy

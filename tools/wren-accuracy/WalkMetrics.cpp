/*
 * Turns one walk's truth and dots into counts and a list of errors, then joins such results over
 * several walks. Measuring goes row by row through the truth, using the dot matched to each row by
 * time. Pooling keeps the raw errors rather than percentiles, so a pooled percentile is taken over
 * all rows and longer walks weigh more.
 */
#include "wren-accuracy/WalkMetrics.h"

#include <algorithm>
#include <limits>

#include "wren-accuracy/FloorChanges.h"
#include "wren-accuracy/Percentile.h"
#include "wren-accuracy/TruthMatch.h"
#include "wren/graph/IndoorLocation.h"

namespace accuracy {

double WalkMetrics::errorPercentile(double p) const { return percentile(errors, p); }

double WalkMetrics::floorRightPercent() const {
  if (floorRows == 0) {
    return std::numeric_limits<double>::quiet_NaN();
  }
  return 100.0 * static_cast<double>(floorRight) / static_cast<double>(floorRows);
}

WalkMetrics measureWalk(const std::string &name, const std::vector<TruthSample> &truth,
                        const std::vector<BlueDot> &dots) {
  WalkMetrics metrics;
  metrics.name = name;
  metrics.cycles = dots.size();
  metrics.walks = 1;
  if (truth.empty()) {
    return metrics;
  }
  const auto firstValid =
      std::find_if(dots.begin(), dots.end(), [](const BlueDot &dot) { return dot.valid; });
  if (firstValid != dots.end()) {
    // A dot may be valid before the first truth row, which counts as a fix after 0 s. A first
    // valid dot after the last row still sets this, though no row is then scored.
    metrics.firstFix = std::max(0.0, firstValid->time - truth.front().time);
  }
  const auto matches = matchDotsToTruth(truth, dots);
  bool fixed = false;
  for (std::size_t i = 0; i < truth.size(); ++i) {
    const BlueDot *dot = matches[i] ? &dots[*matches[i]] : nullptr;
    fixed = fixed || (dot != nullptr && dot->valid);
    if (!fixed) {
      continue;
    }
    ++metrics.floorRows;
    // The dot cannot be null here: once a row has a match, every later row has one too.
    if (!dot->valid) {
      continue;
    }
    if (dot->floorId == truth[i].floorId) {
      ++metrics.floorRight;
    }
    const algorithm::graph::IndoorLocation where(truth[i].latitude, truth[i].longitude);
    // The error is horizontal only, so a dot on the wrong floor still adds one.
    metrics.errors.push_back(
        where.distanceFrom2D(algorithm::graph::IndoorLocation(dot->latitude, dot->longitude)));
  }
  metrics.falseFloorChanges = countFalseFloorChanges(truth, dots);
  metrics.mostFalseFloorChanges = metrics.falseFloorChanges;
  return metrics;
}

WalkMetrics poolWalks(const std::string &name, const std::vector<WalkMetrics> &walks) {
  WalkMetrics pooled;
  pooled.name = name;
  // Starting from false for an empty list leaves the pooled first fix unset instead of reporting 0
  // s.
  bool everyWalkFixed = !walks.empty();
  double longestFirstFix = 0;
  for (const WalkMetrics &walk : walks) {
    pooled.cycles += walk.cycles;
    pooled.walks += walk.walks;
    if (walk.firstFix) {
      longestFirstFix = std::max(longestFirstFix, *walk.firstFix);
    } else {
      everyWalkFixed = false;
    }
    pooled.errors.insert(pooled.errors.end(), walk.errors.begin(), walk.errors.end());
    pooled.floorRows += walk.floorRows;
    pooled.floorRight += walk.floorRight;
    pooled.falseFloorChanges += walk.falseFloorChanges;
    pooled.mostFalseFloorChanges = std::max(pooled.mostFalseFloorChanges, walk.mostFalseFloorChanges);
  }
  if (everyWalkFixed) {
    pooled.firstFix = longestFirstFix;
  }
  return pooled;
}

} // namespace accuracy

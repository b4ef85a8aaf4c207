#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "wren-accuracy/WalkTrack.h"

namespace accuracy {

// Times are written to the millisecond; two times this close are the same instant.
inline constexpr double SAME_TIME_SECONDS = 0.0005;

// For each truth row, the index of the blue dot of the latest cycle at or before its time; none
// before the first cycle. Both lists are in time order.
std::vector<std::optional<std::size_t>> matchDotsToTruth(const std::vector<TruthSample> &truth,
                                                         const std::vector<BlueDot> &dots);

// The truth row in force at the time: the latest at or before it, the first one before the walk
// starts. The truth must not be empty.
const TruthSample &truthAt(const std::vector<TruthSample> &truth, double time);

} // namespace accuracy

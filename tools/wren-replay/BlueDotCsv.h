#pragma once

#include <string>

#include "wren/graph/IndoorLocation.h"

namespace wrenreplay {

inline constexpr const char *kBlueDotCsvHeader =
    "time,latitude,longitude,floorId,floorLevel,confidenceFactor,confidenceRadius";

// One CSV line (without its line feed): the cycle's log time in Unix seconds with milliseconds, then
// the blue dot with 9 decimals for the coordinates (millimetres). An invalid blue dot leaves every
// field but the time empty.
std::string blueDotCsvRow(double time, const algorithm::graph::IndoorLocation &blueDot);

} // namespace wrenreplay

#pragma once

#include <cstdint>
#include <limits>

namespace lxlocation {

// The SDK's "no floor known": the largest 64-bit value. It never reaches the engine, whose own
// sentinel is -1.
inline constexpr std::int64_t kNoFloor = std::numeric_limits<std::int64_t>::max();

} // namespace lxlocation

#pragma once

#include <cstdint>

#include "lxlocation/foundation/Date.h"

namespace lxlocation {

// Whole milliseconds since 1970, rounded toward minus infinity (1.0009 s is 1000). A date beyond the
// 64-bit range saturates; one that is not a number gives 0.
std::int64_t timeIntervalSince1970Milliseconds(Date date);

} // namespace lxlocation

#pragma once

#include <cstdint>
#include <optional>

#include "lxlocation/foundation/Value.h"

namespace lxlocation {

// A beacon's major or minor as the beacons file gives it: a number, a "0x" (or "0X") text read as
// hexadecimal, or any other text read as a decimal number. Nothing when it is none of these or lies
// outside 0...65535. Both the check of the beacons file and the table of beacons by identifier read
// identifiers here, so a text such as "12" means 12 in both.
std::optional<std::uint16_t> beaconIdentifierValue(const Value &identifier);

} // namespace lxlocation

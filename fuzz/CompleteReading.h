#pragma once

#include "wren/beacons/BeaconReading.h"

namespace wrenfuzz {

// Whether a reading's log text reads back as the reading: the log form has no empty fields (a run
// of delimiters counts as one), so only a reading with all its texts does.
inline bool hasEveryText(const algorithm::beacons::BeaconReading &reading) {
  const auto &identification = reading.identification;
  return !identification.getUuid().empty() && !identification.getId2().empty() &&
         !identification.getId3().empty();
}

} // namespace wrenfuzz

#pragma once

#include <cstdint>
#include <string>

#include "lxlocation/public/LXBeaconReadingValues.h"

namespace lxlocation {

// A reading as the platform's ranging reports it, with its proximity (0 unknown, 1 immediate, 2 near,
// 3 far).
class LXRawBeaconReading : public LXBeaconReadingValues {
public:
  LXRawBeaconReading(const Uuid &proximityUUID, std::int64_t major, std::int64_t minor, double accuracy,
                     std::int64_t rssi, std::int64_t proximity);

  std::int64_t proximity() const { return proximity_; }

  // True only for another raw reading with the same values and proximity.
  bool isEqual(const LXBeaconReading &other) const;
  // The values' text and " proximity:" with "unknown", "immediate", "near", "far" or "(null)".
  std::string description() const;

private:
  std::int64_t proximity_;
};

inline bool operator==(const LXRawBeaconReading &a, const LXRawBeaconReading &b) { return a.isEqual(b); }

} // namespace lxlocation

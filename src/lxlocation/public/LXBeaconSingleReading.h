#pragma once

#include <cstdint>
#include <string>

#include "lxlocation/public/LXBeaconReadingValues.h"

namespace lxlocation {

// A reading tied to the floor it was heard on.
class LXBeaconSingleReading : public LXBeaconReadingValues {
public:
  LXBeaconSingleReading(const Uuid &proximityUUID, std::int64_t major, std::int64_t minor, double accuracy,
                        std::int64_t rssi, std::uint64_t floorId);

  std::uint64_t floorId() const { return floorId_; }
  void setFloorId(std::uint64_t floorId) { floorId_ = floorId; }

  // True only for another single reading with the same values and floor.
  bool isEqual(const LXBeaconReading &other) const;
  // "UUID:%@ major:%@ minor:%@ accuracy:%f rssi:%ld"
  std::string description() const;

private:
  std::uint64_t floorId_;
};

inline bool operator==(const LXBeaconSingleReading &a, const LXBeaconSingleReading &b) {
  return a.isEqual(b);
}

} // namespace lxlocation

/*
 * Adds a floor to the shared beacon values and makes it part of equality, while the description
 * prints the shared values alone.
 */
#include "lxlocation/public/LXBeaconSingleReading.h"

namespace lxlocation {

LXBeaconSingleReading::LXBeaconSingleReading(const Uuid &proximityUUID, std::int64_t major,
                                             std::int64_t minor, double accuracy, std::int64_t rssi,
                                             std::uint64_t floorId)
    : LXBeaconReadingValues(proximityUUID, major, minor, accuracy, rssi), floorId_(floorId) {}

bool LXBeaconSingleReading::isEqual(const LXBeaconReading &other) const {
  // The cast gives null for a reading of another kind, and the null test must come first because
  // sameValues dereferences the pointer.
  const auto *single = dynamic_cast<const LXBeaconSingleReading *>(&other);
  return single != nullptr && sameValues(*single) && floorId_ == single->floorId_;
}

std::string LXBeaconSingleReading::description() const { return valuesDescription(); }

} // namespace lxlocation

/*
 * Supplies the comparison and text that concrete reading classes build on; both are protected, as
 * is the constructor.
 */
#include "lxlocation/public/LXBeaconReadingValues.h"

#include <cmath>
#include <limits>

#include "wren/helpers/NumberFormat.h"

namespace lxlocation {

LXBeaconReadingValues::LXBeaconReadingValues(const Uuid &proximityUUID, std::int64_t major,
                                             std::int64_t minor, double accuracy, std::int64_t rssi)
    : proximityUUID_(proximityUUID), major_(major), minor_(minor), accuracy_(accuracy), rssi_(rssi) {}

// The tolerance is absolute, about 2.2e-16. Neighbouring doubles from 1.0 upwards are at least
// that far apart, so there only identical accuracies match. A NaN accuracy matches nothing, not
// even itself, because a comparison with NaN is false.
bool LXBeaconReadingValues::sameValues(const LXBeaconReadingValues &other) const {
  return proximityUUID_ == other.proximityUUID_ && major_ == other.major_ && minor_ == other.minor_ &&
         std::fabs(accuracy_ - other.accuracy_) < std::numeric_limits<double>::epsilon() &&
         rssi_ == other.rssi_;
}

std::string LXBeaconReadingValues::valuesDescription() const {
  return "UUID:" + proximityUUID_.UUIDString() + " major:" + std::to_string(major_) +
         " minor:" + std::to_string(minor_) + " accuracy:" + algorithm::helpers::formatFixed(accuracy_) +
         " rssi:" + std::to_string(rssi_);
}

} // namespace lxlocation

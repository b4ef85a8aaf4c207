/*
 * Compares and prints a beacon reading by adding proximity to what the base class already does for
 * the shared values.
 */
#include "lxlocation/public/LXRawBeaconReading.h"

namespace lxlocation {
namespace {

const char *proximityText(std::int64_t proximity) {
  switch (proximity) {
  case 0:
    return "unknown";
  case 1:
    return "immediate";
  case 2:
    return "near";
  case 3:
    return "far";
  default:
    return "(null)";
  }
}

} // namespace

LXRawBeaconReading::LXRawBeaconReading(const Uuid &proximityUUID, std::int64_t major, std::int64_t minor,
                                       double accuracy, std::int64_t rssi, std::int64_t proximity)
    : LXBeaconReadingValues(proximityUUID, major, minor, accuracy, rssi), proximity_(proximity) {}

bool LXRawBeaconReading::isEqual(const LXBeaconReading &other) const {
  // The pointer form of the cast yields null for another kind of reading, so equal values of a
  // different type compare unequal instead of throwing.
  const auto *raw = dynamic_cast<const LXRawBeaconReading *>(&other);
  return raw != nullptr && sameValues(*raw) && proximity_ == raw->proximity_;
}

std::string LXRawBeaconReading::description() const {
  return valuesDescription() + " proximity:" + proximityText(proximity_);
}

} // namespace lxlocation

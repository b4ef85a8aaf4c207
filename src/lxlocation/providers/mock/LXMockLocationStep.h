#pragma once

#include <memory>

#include "lxlocation/foundation/Value.h"
#include "lxlocation/public/LXIndoorLocation.h"

namespace lxlocation {

// One location of a mock configuration and the pause after it. Immutable once unpacked.
class LXMockLocationStep {
public:
  // A step from its dictionary: "latitude" and "longitude" present, not null and a valid coordinate,
  // else nothing; "floorID" (kNoFloor when absent), "horizontalAccuracy" (0 when absent) and an
  // "updateInterval" that counts only when it is a number.
  static std::shared_ptr<LXMockLocationStep> unpack(const Value &dictionary);

  // The step's coordinate, floor and accuracy, with no time stamp (the epoch).
  const LXIndoorLocation &location() const { return location_; }
  // Seconds; 0 means the configuration's default.
  double updateInterval() const { return updateInterval_; }

  LXMockLocationStep(LXIndoorLocation location, double updateInterval)
      : location_(std::move(location)), updateInterval_(updateInterval) {}

private:
  const LXIndoorLocation location_;
  const double updateInterval_;
};

} // namespace lxlocation

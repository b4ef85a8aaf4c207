#pragma once

#include <cstdint>

#include "lxlocation/foundation/Date.h"
#include "lxlocation/platform/CLLocation.h"

namespace lxlocation {

// A location fix as every location manager reports it.
class LXLocation {
public:
  virtual ~LXLocation() = default;

  virtual CLLocationCoordinate2D coordinate() const = 0;
  // Metres; -1.0 when not given.
  virtual double horizontalAccuracy() const = 0;
  // kNoFloor when no floor is known.
  virtual std::int64_t floorID() const = 0;
  virtual Date timestamp() const = 0;
};

} // namespace lxlocation

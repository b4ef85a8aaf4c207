#pragma once

#include <cstdint>
#include <optional>

#include "lxlocation/platform/CLLocation.h"

namespace lxlocation {

// The four corners of one Corvo floor, as a virtual-beacon implementation needs them.
struct LXVBFloor {
  std::optional<std::int64_t> corvoFloorID;
  CLLocationCoordinate2D topLeftCoordinate;
  CLLocationCoordinate2D topRightCoordinate;
  CLLocationCoordinate2D bottomLeftCoordinate;
  CLLocationCoordinate2D bottomRightCoordinate;
};

} // namespace lxlocation

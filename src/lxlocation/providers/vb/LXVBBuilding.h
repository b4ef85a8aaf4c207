#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "lxlocation/foundation/Value.h"
#include "lxlocation/providers/vb/LXVBFloor.h"

namespace lxlocation {

// The floors of a building as the virtual-beacon floor configurations give them ({"corvoId",
// "topLeft", "topRight", "bottomLeft", "bottomRight"} each), in their order. A plain value.
class LXVBBuilding {
public:
  explicit LXVBBuilding(const Value &floorConfigurations);

  const std::vector<LXVBFloor> &floors() const { return floors_; }
  // The first floor with that Corvo identifier.
  std::optional<LXVBFloor> floorForCorvoFloorIdentifier(std::int64_t corvoFloorID) const;
  // A corner of that floor, (0, 0) when no floor has the identifier.
  CLLocationCoordinate2D topLeftCoordinateForCorvoFloorIdentifier(std::int64_t corvoFloorID) const;
  CLLocationCoordinate2D topRightCoordinateForCorvoFloorIdentifier(std::int64_t corvoFloorID) const;
  CLLocationCoordinate2D bottomLeftCoordinateForCorvoFloorIdentifier(std::int64_t corvoFloorID) const;
  CLLocationCoordinate2D bottomRightCoordinateForCorvoFloorIdentifier(std::int64_t corvoFloorID) const;

  // {"latitude", "longitude"} read as numbers (a missing one is 0), unchecked.
  static CLLocationCoordinate2D coordinateForCoordinateDictionary(const Value &dictionary);

private:
  void configureFloorsForConfigurations(const Value &floorConfigurations);
  CLLocationCoordinate2D corner(std::int64_t corvoFloorID, CLLocationCoordinate2D LXVBFloor::*which) const;

  std::vector<LXVBFloor> floors_;
};

} // namespace lxlocation

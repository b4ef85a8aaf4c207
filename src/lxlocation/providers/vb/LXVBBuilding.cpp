/*
 * Parses an array of floor dictionaries into a vector once, at construction, and answers every
 * later lookup from that vector. Parsing is lenient: a missing key is read as a null value and the
 * floor is still added. The four public corner lookups go through one helper, which is told by a
 * pointer to member which corner to return.
 */
#include "lxlocation/providers/vb/LXVBBuilding.h"

#include "lxlocation/public/LXLocationConstants.h"

namespace lxlocation {
namespace {

// The result refers either into the dictionary or to one shared static null, so the dictionary
// must outlive it. A non-object also gives the null, so reading "latitude" out of an absent
// "topLeft" needs no check in between.
const Value &member(const Value &dictionary, const char *key) {
  static const Value absent;
  if (!dictionary.is_object()) {
    return absent;
  }
  const auto it = dictionary.find(key);
  return it == dictionary.end() ? absent : *it;
}

} // namespace

LXVBBuilding::LXVBBuilding(const Value &floorConfigurations) {
  configureFloorsForConfigurations(floorConfigurations);
}

void LXVBBuilding::configureFloorsForConfigurations(const Value &floorConfigurations) {
  if (!floorConfigurations.is_array()) {
    return;
  }
  for (const auto &configuration : floorConfigurations) {
    const Value &corvoID = member(configuration, kCorvoFloorIdentifierKey);
    // A floor whose identifier is missing or null is kept with an empty optional, so floors()
    // matches the configurations one for one. An empty optional never equals an integer, so no
    // lookup by identifier finds such a floor.
    floors_.push_back({corvoID.is_null() ? std::nullopt : std::optional<std::int64_t>(integerValue(corvoID)),
                       coordinateForCoordinateDictionary(member(configuration, kFloorTopLeftKey)),
                       coordinateForCoordinateDictionary(member(configuration, kFloorTopRightKey)),
                       coordinateForCoordinateDictionary(member(configuration, kFloorBottomLeftKey)),
                       coordinateForCoordinateDictionary(member(configuration, kFloorBottomRightKey))});
  }
}

CLLocationCoordinate2D LXVBBuilding::coordinateForCoordinateDictionary(const Value &dictionary) {
  return {doubleValue(member(dictionary, kFloorLatitudeKey)),
          doubleValue(member(dictionary, kFloorLongitudeKey))};
}

std::optional<LXVBFloor> LXVBBuilding::floorForCorvoFloorIdentifier(std::int64_t corvoFloorID) const {
  for (const auto &floor : floors_) {
    if (floor.corvoFloorID == corvoFloorID) {
      return floor;
    }
  }
  return std::nullopt;
}

// An unknown identifier and a floor without that corner both give (0, 0); a caller that must tell
// them apart asks floorForCorvoFloorIdentifier.
CLLocationCoordinate2D LXVBBuilding::corner(std::int64_t corvoFloorID,
                                            CLLocationCoordinate2D LXVBFloor::*which) const {
  const auto floor = floorForCorvoFloorIdentifier(corvoFloorID);
  return floor ? (*floor).*which : CLLocationCoordinate2D{};
}

CLLocationCoordinate2D
LXVBBuilding::topLeftCoordinateForCorvoFloorIdentifier(std::int64_t corvoFloorID) const {
  return corner(corvoFloorID, &LXVBFloor::topLeftCoordinate);
}

CLLocationCoordinate2D
LXVBBuilding::topRightCoordinateForCorvoFloorIdentifier(std::int64_t corvoFloorID) const {
  return corner(corvoFloorID, &LXVBFloor::topRightCoordinate);
}

CLLocationCoordinate2D
LXVBBuilding::bottomLeftCoordinateForCorvoFloorIdentifier(std::int64_t corvoFloorID) const {
  return corner(corvoFloorID, &LXVBFloor::bottomLeftCoordinate);
}

CLLocationCoordinate2D
LXVBBuilding::bottomRightCoordinateForCorvoFloorIdentifier(std::int64_t corvoFloorID) const {
  return corner(corvoFloorID, &LXVBFloor::bottomRightCoordinate);
}

} // namespace lxlocation

/*
 * Reads one mock step from a dictionary and refuses it when the coordinate is missing, null or out
 * of range. The other fields are optional and fall back to defaults.
 */
#include "lxlocation/providers/mock/LXMockLocationStep.h"

#include "lxlocation/foundation/Floor.h"
#include "lxlocation/public/LXLocationConstants.h"

namespace lxlocation {

std::shared_ptr<LXMockLocationStep> LXMockLocationStep::unpack(const Value &dictionary) {
  if (!dictionary.is_object()) {
    return nullptr;
  }
  const auto latitude = dictionary.find(kLXLocationKeyLatitude);
  const auto longitude = dictionary.find(kLXLocationKeyLongitude);
  if (latitude == dictionary.end() || longitude == dictionary.end() || latitude->is_null() ||
      longitude->is_null()) {
    return nullptr;
  }
  const CLLocationCoordinate2D coordinate{doubleValue(*latitude), doubleValue(*longitude)};
  // Latitude must lie within 90 degrees of zero and longitude within 180, so a latitude of 95
  // gives no step.
  if (!CLLocationCoordinate2DIsValid(coordinate)) {
    return nullptr;
  }
  const auto floor = dictionary.find(kLXLocationKeyFloorID);
  const auto accuracy = dictionary.find(kLXLocationKeyHorizontalAccuracy);
  const auto interval = dictionary.find(kLXLocationKeyUpdateInterval);
  // The interval is taken only from a real number: "3" as text becomes 0, and the manager then
  // uses the configuration's default. The empty Date is replaced with the current time at playing.
  return std::make_shared<LXMockLocationStep>(
      LXIndoorLocation(coordinate, floor == dictionary.end() ? kNoFloor : integerValue(*floor),
                       accuracy == dictionary.end() ? 0.0 : doubleValue(*accuracy), Date{}),
      interval != dictionary.end() && interval->is_number() ? interval->get<double>() : 0.0);
}

} // namespace lxlocation

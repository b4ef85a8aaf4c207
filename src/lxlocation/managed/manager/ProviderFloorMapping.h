#pragma once

#include <optional>
#include <string>

#include "lxlocation/foundation/Value.h"
#include "lxlocation/managed/venue/Venue.h"

namespace lxlocation {

// A venue floor mapping as the providers take it: decimal-text keys to venue floors.
inline Value providerFloorMapping(const std::optional<VenueFloorIDMapping> &mapping) {
  Value value = Value::object();
  if (mapping) {
    for (const auto &[provider, venueFloor] : *mapping) {
      value[std::to_string(provider)] = venueFloor;
    }
  }
  return value;
}

// The same from key-value pairs; a key that is not a text or a number is left out.
inline Value providerFloorMapping(const std::optional<VenueValuePairs> &mapping) {
  Value value = Value::object();
  if (mapping) {
    for (const auto &[provider, venueFloor] : *mapping) {
      if (const auto key = stringValue(provider)) {
        value[*key] = venueFloor;
      }
    }
  }
  return value;
}

} // namespace lxlocation

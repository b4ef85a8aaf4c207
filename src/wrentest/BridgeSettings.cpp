/*
 * Fills the caller's settings in place, in a fixed sequence: name and providers, the general
 * bridge values, the Beryl values and finally the beacon family obtained from the venue. Both
 * window fields are passed as nullopt, which hands over no window length at all instead of a zero.
 */
#include "wrentest/BridgeSettings.h"

#include "wren/settings/BridgeValues.h"
#include "wren/settings/Settings.h"
#include "wrentest/SyntheticVenue.h"

namespace algorithm::wrentest {

void applyBridgeSettings(settings::Settings &settings, const SyntheticVenue &venue) {
  settings.Name = "Synthetic venue";
  settings.elm.locationProviders = settings::Audit | settings::Beryl;
  settings::applyBridgeValues(settings);

  // The venue's Beryl section gives the confidence and the first floor, no windows.
  settings::applyBridgeBerylValues(settings, {.confidenceFactor = 0.9f,
                                              .initialFloorId = SyntheticVenue::kLowerFloorId,
                                              .movingMaxWindow = std::nullopt,
                                              .stationaryMaxWindow = std::nullopt});

  settings.BeaconFamilies.addBeaconFamily(venue.makeBeaconFamily());
}

} // namespace algorithm::wrentest

/*
 * Overlays bridge values on a Settings object: constants are assigned outright, while optional
 * inputs win when present and otherwise fall back through value_or. The two functions write
 * separate fields, so their order does not matter.
 */
#include "wren/settings/BridgeValues.h"

#include "wren/settings/Settings.h"

namespace algorithm::settings {

void applyBridgeValues(Settings &settings, const BridgeHostValues &given) {
  settings.MAX_DISTANCE_WHILE_WALKING = 15.0;

  settings.audit.minBeaconPower = -100.0f;
  settings.audit.beaconsRequiredForBleNav = 4;
  settings.audit.queueSizeForBleNav = 3.0f;
  settings.audit.queueSizeForFloor = 5.0f;
  settings.audit.beaconsRequiredForFloor = given.beaconsRequiredForFloor.value_or(3);

  settings.elm.movingMaxWindow = given.elmMovingMaxWindow.value_or(5.0f);
  settings.elm.stationaryMaxWindow = given.elmStationaryMaxWindow.value_or(30.0f);
  settings.elm.stationaryBehavior = SBT_AVG_ALL;
  settings.elm.providerSelectionType = EST_MostConfident;
}

void applyBridgeBerylValues(Settings &settings, const BridgeBerylValues &venue) {
  settings.beryl.confidenceFactor = venue.confidenceFactor;
  settings.beryl.floorId = venue.initialFloorId;
  // Only an empty optional gives 6.0; a supplied 0.0 is kept, because value_or tests presence and
  // not the number.
  settings.beryl.movingMaxWindow = venue.movingMaxWindow.value_or(6.0f);
  settings.beryl.stationaryMaxWindow = venue.stationaryMaxWindow.value_or(20.0f);
  settings.beryl.chirpTransformation = BCT_Mean;
  settings.beryl.euclideanMaxScore = 999.0f;
}

} // namespace algorithm::settings

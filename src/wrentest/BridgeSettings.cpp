#include "wrentest/BridgeSettings.h"

#include "wren/settings/Settings.h"
#include "wrentest/SyntheticVenue.h"

namespace algorithm::wrentest {

void applyBridgeSettings(settings::Settings &settings, const SyntheticVenue &venue) {
  settings.Name = "Synthetic venue";
  settings.elm.locationProviders = settings::Audit | settings::Beryl;
  settings.MAX_DISTANCE_WHILE_WALKING = 15.0;

  // The venue's Beryl section: confidence and first floor; the windows where the venue has none.
  settings.beryl.confidenceFactor = 0.9f;
  settings.beryl.floorId = SyntheticVenue::kLowerFloorId;
  settings.beryl.movingMaxWindow = 6.0f;
  settings.beryl.stationaryMaxWindow = 20.0f;
  settings.beryl.chirpTransformation = settings::BCT_Mean;
  settings.beryl.euclideanMaxScore = 999.0f;

  settings.BeaconFamilies.addBeaconFamily(venue.makeBeaconFamily());

  settings.audit.minBeaconPower = -100.0f;
  settings.audit.beaconsRequiredForBleNav = 4;
  settings.audit.queueSizeForBleNav = 3.0f;
  settings.audit.queueSizeForFloor = 5.0f;
  settings.audit.beaconsRequiredForFloor = 3; // the bridge's value when the host sets none

  settings.elm.movingMaxWindow = 5.0f;
  settings.elm.stationaryMaxWindow = 30.0f;
  settings.elm.stationaryBehavior = settings::SBT_AVG_ALL;
  settings.elm.providerSelectionType = settings::EST_MostConfident;
}

} // namespace algorithm::wrentest

/*
 * Answers host-fed IndoorAtlas fixes through the shared stored-fix logic, adding only its own
 * provider masks and waiting time.
 */
#include "wren/rawestimates/IndoorAtlasRawEstimateMaster.h"

#include "wren/settings/Settings.h"

namespace algorithm {

using namespace settings;

IndoorAtlasRawEstimateMaster::IndoorAtlasRawEstimateMaster(Settings *settings)
    : StoredFixRawEstimateMaster(IndoorAtlas, RegionIndoorBle, FeedWithIndoorAtlas, FeedWithBeaconChirps,
                                 IndoorAtlas, settings) {
  reset(RT_FULL);
}

graph::IndoorLocation IndoorAtlasRawEstimateMaster::answerRule() {
  // Read from the settings on every query, so a changed acquisition time applies without
  // rebuilding the master.
  return storedFixAfterAcquisition(settings->indoorAtlas.configIndoorAtlas_minimalAcquisitionTime);
}

} // namespace algorithm

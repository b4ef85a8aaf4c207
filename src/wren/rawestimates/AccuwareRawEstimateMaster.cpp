/*
 * Configures the stored-fix base with the provider, region, feeds and answer bit for Accuware,
 * then starts from a full reset.
 */
#include "wren/rawestimates/AccuwareRawEstimateMaster.h"

namespace algorithm {

using namespace settings;

AccuwareRawEstimateMaster::AccuwareRawEstimateMaster(Settings *settings)
    : StoredFixRawEstimateMaster(Accuware, RegionIndoorBle, FeedWithAccuware, FeedWithBeaconChirps, Accuware,
                                 settings) {
  reset(RT_FULL);
}

} // namespace algorithm

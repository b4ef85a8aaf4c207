/*
 * Configures the stored-fix base with the provider, region, feeds and answer bit for Awarepoint,
 * then starts from a full reset.
 */
#include "wren/rawestimates/AwarepointRawEstimateMaster.h"

namespace algorithm {

using namespace settings;

AwarepointRawEstimateMaster::AwarepointRawEstimateMaster(Settings *settings)
    : StoredFixRawEstimateMaster(Awarepoint, RegionIndoorBle, FeedWithAwarepoint, FeedWithBeaconChirps,
                                 Awarepoint, settings) {
  reset(RT_FULL);
}

} // namespace algorithm

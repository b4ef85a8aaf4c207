/*
 * Builds the Zir master on the shared stored-fix rules, then runs a full reset to start cleared.
 */
#include "wren/rawestimates/SenionRawEstimateMaster.h"

namespace algorithm {

using namespace settings;

SenionRawEstimateMaster::SenionRawEstimateMaster(Settings *settings)
    : StoredFixRawEstimateMaster(Zir, RegionIndoorBle, FeedWithZir, FeedWithBeaconChirps, Zir, settings) {
  reset(RT_FULL);
}

} // namespace algorithm

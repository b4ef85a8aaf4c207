/*
 * Answers either the stored CMX fix or an empty location, judged by the motion type and the time
 * since it last changed.
 */
#include "wren/rawestimates/CMXRawEstimateMaster.h"

#include "wren/helpers/Clock.h"
#include "wren/settings/Settings.h"

namespace algorithm {

using namespace settings;

CMXRawEstimateMaster::CMXRawEstimateMaster(Settings *settings)
    : StoredFixRawEstimateMaster(CMX, RegionIndoorBle | RegionIndoorNoBle, FeedWithCMX, FeedWithNone, CMX,
                                 settings) {
  reset(RT_FULL);
}

void CMXRawEstimateMaster::clearOnReset() {
  StoredFixRawEstimateMaster::clearOnReset();
  accelData.motion = MT_LOCKED_STATIONARY;
  motionChangeTime = helpers::doubletime();
}

graph::IndoorLocation CMXRawEstimateMaster::answerRule() {
  const double elapsed = helpers::doubletime() - motionChangeTime;
  switch (accelData.motion) {
  case MT_STATIONARY:
  case MT_LOCKED_STATIONARY:
    // The comparison is strict: with a minimal time of 10 s, the fix is still held back at exactly
    // 10 s.
    return elapsed > settings->cmx.configCMX_minimalStationaryTime ? storedFix : graph::IndoorLocation(CMX);
  case MT_WALKING:
    // A lingering time of 0 withholds the fix as soon as walking starts.
    return elapsed < settings->cmx.configCMX_maximumLingeringTime ? storedFix : graph::IndoorLocation(CMX);
  case MT_UNINITIALIZED:
    return graph::IndoorLocation(CMX);
  default:
    return graph::IndoorLocation(None);
  }
}

} // namespace algorithm

/*
 * Stores and answers fixes subject to one age limit, which recent applies on both paths. A fix
 * exactly at the limit still counts.
 */
#include "wren/rawestimates/MistRawEstimateMaster.h"

#include "wren/settings/Settings.h"

namespace algorithm {

using namespace settings;

MistRawEstimateMaster::MistRawEstimateMaster(Settings *settings)
    : StoredFixRawEstimateMaster(Mist, RegionIndoorBle | RegionIndoorNoBle, FeedWithMist, FeedWithNone, None,
                                 settings) {
  reset(RT_FULL);
}

bool MistRawEstimateMaster::recent(const graph::IndoorLocation &fix) const {
  return fix.age() <= settings->mist.configMist_maxLatency;
}

void MistRawEstimateMaster::storeFix(const graph::IndoorLocation &fix) {
  // A late fix is dropped and leaves the earlier stored one in place.
  if (recent(fix)) {
    storeMovedFix(fix);
  }
}

graph::IndoorLocation MistRawEstimateMaster::answerRule() {
  // Checked again because a fix that was recent when stored keeps ageing between queries.
  return recent(storedFix) ? storedFix : graph::IndoorLocation(Mist);
}

} // namespace algorithm

#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "wren/graph/IndoorLocation.h"
#include "wren/rawestimates/EstimatedLocationBase.h"

namespace algorithm::beacons {

// One provider master as the arbiter keeps it: the master itself (owned), its masks and its last
// answer with the times of the last query and of the last valid answer.
struct LocationProviderInfo {
  std::unique_ptr<EstimatedLocationBase> master;
  std::int32_t type = 0;             // EstimatedLocationProviderType
  std::int32_t operatingRegions = 0; // OperatingRegionType mask
  std::int32_t wantedFeeds = 0;      // DataFeedType mask
  std::int32_t responses = 0;        // DataResponseType mask
  graph::IndoorLocation lastEstimate;
  double lastQueryTime = 0.0;
  double lastValidTime = 0.0;
};

// The arbiter's providers in creation order; deleting the list deletes every master.
using LocationProviderList = std::vector<LocationProviderInfo>;

} // namespace algorithm::beacons

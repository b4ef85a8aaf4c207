/*
 * Connects one engine to a synthetic venue and drives it with a walk. Settings, graph and beacons
 * are filled before the engine feeds on them, and the clock is set before every feed and every
 * cycle. While it works, the engine can call back into the host, which then feeds the reference of
 * a newly reached floor.
 */
#include "wrentest/VenueEngineHost.h"

#include "wren/helpers/Clock.h"
#include "wrentest/BridgeSettings.h"
#include "wrentest/SyntheticVenue.h"
#include "wrentest/SyntheticWalk.h"

namespace algorithm::wrentest {

VenueEngineHost::VenueEngineHost(const SyntheticVenue &venue) : venue_(venue), graph_(&settings_) {
  applyBridgeSettings(settings_, venue_);
  venue_.loadGraph(graph_);
  beacons_ = venue_.loadBeacons(&settings_.BeaconFamilies);
  algorithm_ = std::make_unique<Algorithm>(&graph_, this, &settings_);
  algorithm_->feedData(settings::FeedWithBeaconList, &beacons_.list);
  feedFloor(SyntheticVenue::kLowerFloorId);
}

// The engine holds this host as its listener, so it goes first, while all other members are still
// alive.
VenueEngineHost::~VenueEngineHost() { algorithm_.reset(); }

void VenueEngineHost::play(const SyntheticWalk &walk, helpers::VirtualClock &clock,
                           diagnostic::LoggingHelper *helper) {
  for (const Tick &tick : walk.ticks()) {
    for (const FeedEvent &feed : tick.feeds) {
      clock.set(feed.time);
      algorithm_->feedData(feed.type, feed.payload, helper);
    }
    clock.set(tick.time);
    algorithm_->cookAlgorithmInput(helper);
    algorithm_->runAlgorithm(helper);
    cycleDone();
  }
}

void VenueEngineHost::onBluedotPositionUpdate(const graph::IndoorLocation &location) {
  if (location.floorId != -1 && location.floorId != lastFloor_) {
    // Set before feeding, so a callback for the same floor from inside the feed stops at the test
    // above.
    lastFloor_ = location.floorId;
    feedFloor(location.floorId);
  }
}

void VenueEngineHost::feedFloor(std::int64_t floorId) {
  reference_ = std::make_unique<beacons::FingerprintFloorData>(venue_.referenceByText(floorId));
  algorithm_->feedData(settings::FeedWithBeaconFloor, reference_.get());
}

} // namespace algorithm::wrentest

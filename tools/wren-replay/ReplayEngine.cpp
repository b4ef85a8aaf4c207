/*
 * Turns a venue's documents and a recording's start data into a running engine, then keeps the
 * engine's fingerprint reference in step with the blue dot. The engine is handed pointers to the
 * settings, the graph, the beacon list and the current reference, which this object owns and must
 * keep alive. It reports back through onBluedotPositionUpdate, where a change of floor leads to
 * the next feed.
 */
#include "wren-replay/ReplayEngine.h"

#include <stdexcept>

#include "wren/settings/BridgeValues.h"

namespace wrenreplay {

namespace settings = algorithm::settings;

ReplayEngine::ReplayEngine(VenueDocuments venue, settings::EstimatedLocationProviderType providers,
                           const RecordingStart &start)
    : graph_(&settings_) {
  settings_.Name = start.venueName;
  settings_.deviceType = start.deviceType;
  settings_.elm.locationProviders = providers;
  settings::applyBridgeValues(settings_);
  if ((providers & settings::Beryl) != 0) {
    // The directory has no Beryl section: the engine's confidence, the recording's first floor.
    settings::applyBridgeBerylValues(settings_, {.confidenceFactor = settings_.beryl.confidenceFactor,
                                                 .initialFloorId = start.startingFloorId,
                                                 .movingMaxWindow = std::nullopt,
                                                 .stationaryMaxWindow = std::nullopt});
  }
  settings_.universalFloorMapping = std::move(venue.floors);

  algorithm::helpers::Parser::parseNodeJSON(venue.pointsJson, &graph_);
  graph_.findSpecialMarkers();
  algorithm::helpers::Parser::parseEdgeJSON(venue.segmentsJson, &graph_);
  graph_.setFloorId(start.startingFloorId);

  try {
    // The parser sees only the text, so the file name is put in front of its message here.
    beacons_ = algorithm::helpers::Parser::parseBeaconJSON(venue.beaconsJson, &settings_.BeaconFamilies);
  } catch (const std::runtime_error &error) {
    throw std::runtime_error(std::string(kBeaconsFile) + ": " + error.what());
  }

  algorithm_ = std::make_unique<algorithm::Algorithm>(&graph_, this, &settings_);
  algorithm_->feedData(settings::FeedWithBeaconList, &beacons_.list);
  // With a single mapped floor there is no need to wait for a blue dot. blueDotFloorId_ stays -1
  // here, so the first blue dot on that floor feeds the reference again.
  if ((providers & settings::Beryl) != 0 && settings_.universalFloorMapping.size() == 1) {
    feedFingerprintDataForFloor(settings_.universalFloorMapping[0].floorId);
  }
}

// The engine goes first: it still reaches into the settings and the graph while it is destroyed.
ReplayEngine::~ReplayEngine() { algorithm_.reset(); }

void ReplayEngine::onBluedotPositionUpdate(const algorithm::graph::IndoorLocation &location) {
  // A dot without a floor (-1) leaves blueDotFloorId_ alone, so the floors 201, -1, 201 give one
  // feed, not two.
  if (location.floorId == -1 || location.floorId == blueDotFloorId_) {
    return;
  }
  // Stored even if the new floor has no reference: going from 201 to such a floor and back feeds
  // 201 a second time.
  blueDotFloorId_ = location.floorId;
  feedFingerprintDataForFloor(location.floorId);
}

void ReplayEngine::feedFingerprintDataForFloor(std::int64_t floorId) {
  const algorithm::graph::FloorIDEntry *floor = settings_.universalFloorMapping.findByFloorId(floorId);
  if (floor == nullptr || floor->fingerprintReferenceFullPath.empty()) {
    return; // a floor without fingerprints
  }
  // The engine gets a bare pointer, so the member keeps the data alive after the feed.
  reference_ = std::make_unique<algorithm::beacons::FingerprintFloorData>(floor->fingerprintReferenceFullPath,
                                                                          floorId, settings::FRF_JSON_FILE);
  // Set before the feed, so the shared settings already name the new floor when the reference
  // arrives.
  settings_.beryl.floorId = floorId;
  algorithm_->feedData(settings::FeedWithBeaconFloor, reference_.get());
  referenceFeeds_.push_back(floorId);
}

} // namespace wrenreplay

/*
 * Sets up one engine from a venue's documents in the order the parts depend on each other:
 * settings, route graph, beacons and fingerprint references, and last the engine, which gets
 * pointers to the graph, the settings and this listener. After that the engine calls back with
 * each blue dot, and a change of floor feeds that floor's reference to it. Problems in the
 * documents either stop the constructor with the file's path or go to the warnings.
 */
#include "wren-replay/ReplayEngine.h"

#include <filesystem>
#include <stdexcept>

#include "wren/settings/BridgeValues.h"

namespace wrenreplay {

namespace settings = algorithm::settings;
using algorithm::helpers::DocumentReport;
using algorithm::helpers::Parser;

namespace {

using GraphReader = void (*)(const std::string &, algorithm::graph::Graph *, DocumentReport *);

// Reads one of the route graph's documents into the graph; stops when `read`, the graph's list of
// what the document gives, is still empty after it.
template <class List>
void readGraphDocument(GraphReader reader, const std::string &json, algorithm::graph::Graph &graph,
                       const List &read, const std::filesystem::path &path, const char *nothing,
                       ReplayWarnings &warnings) {
  DocumentReport report;
  reader(json, &graph, &report);
  // The report is told before the list is checked, so when each element was skipped the user sees
  // the reason for each and then the error.
  checkDocumentReport(report, path, warnings);
  // `read` refers to the graph's own list, so it shows what the reader has just added.
  if (read.empty()) {
    throw std::runtime_error(path.string() + ": " + nothing);
  }
}

} // namespace

ReplayEngine::ReplayEngine(VenueDocuments venue, settings::EstimatedLocationProviderType providers,
                           const RecordingStart &start, ReplayWarnings &warnings)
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
  // This empties venue.floors; from here on the floors are read from the settings, as
  // readReferences does.
  settings_.universalFloorMapping = std::move(venue.floors);

  // Points come before segments, because an edge is kept only between two points that the graph
  // already has.
  readGraphDocument(&Parser::parseNodeJSON, venue.pointsJson, graph_, graph_.getAllNodes(),
                    venue.directory / kPointsFile, "holds no node with a position", warnings);
  graph_.findSpecialMarkers();
  readGraphDocument(&Parser::parseEdgeJSON, venue.segmentsJson, graph_, graph_.getAllEdges(),
                    venue.directory / kSegmentsFile, "holds no edge between two of the points", warnings);
  graph_.setFloorId(start.startingFloorId);

  const std::filesystem::path beaconsPath = venue.directory / kBeaconsFile;
  DocumentReport beacons;
  try {
    beacons_ = Parser::parseBeaconJSON(venue.beaconsJson, &settings_.BeaconFamilies, &beacons);
  } catch (const std::runtime_error &error) {
    // The parser's message does not name the file, so its path is added.
    throw std::runtime_error(beaconsPath.string() + ": " + error.what());
  }
  checkDocumentReport(beacons, beaconsPath, warnings);
  readReferences(venue, warnings);

  algorithm_ = std::make_unique<algorithm::Algorithm>(&graph_, this, &settings_);
  // The list is fed by address and belongs to a member, so it lives as long as this object does.
  algorithm_->feedData(settings::FeedWithBeaconList, &beacons_.list);
  // With a single mapped floor there is no need to wait for a blue dot to know which reference
  // applies. blueDotFloorId_ stays -1 here, so the first dot on that floor feeds it again.
  if ((providers & settings::Beryl) != 0 && settings_.universalFloorMapping.size() == 1) {
    feedFingerprintDataForFloor(settings_.universalFloorMapping[0].floorId);
  }
}

// The engine goes first: it still reaches into the settings and the graph while it is destroyed.
ReplayEngine::~ReplayEngine() { algorithm_.reset(); }

void ReplayEngine::onBluedotPositionUpdate(const algorithm::graph::IndoorLocation &location) {
  // A dot without a floor leaves the remembered floor as it is: 201, -1, 201 feeds once. A floor
  // that has no reference is remembered all the same, so 201, 203, 201 feeds 201 twice.
  if (location.floorId == -1 || location.floorId == blueDotFloorId_) {
    return;
  }
  blueDotFloorId_ = location.floorId;
  feedFingerprintDataForFloor(location.floorId);
}

// Reads the references of all mapped floors during set-up, so that one that cannot be read stops
// the replay before it starts and not at the first step onto that floor. It needs the floor
// mapping to be in the settings already.
void ReplayEngine::readReferences(const VenueDocuments &venue, ReplayWarnings &warnings) {
  const std::filesystem::path floorsPath = venue.directory / kFloorsFile;
  for (std::size_t i = 0; i < settings_.universalFloorMapping.size(); ++i) {
    const algorithm::graph::FloorIDEntry &floor = settings_.universalFloorMapping[i];
    if (floor.fingerprintReferenceFullPath.empty()) {
      continue;
    }
    DocumentReport report;
    if (references_.reference(floor.floorId, floor.fingerprintReferenceFullPath, &report) == nullptr) {
      throw std::runtime_error(floorsPath.string() + ": floor " + std::to_string(floor.floorId) +
                               ": fingerprint reference: " + report.fault);
    }
    for (const std::string &skipped : report.skipped) {
      warnings.warn(floor.fingerprintReferenceFullPath + ": " + skipped);
    }
  }
}

void ReplayEngine::feedFingerprintDataForFloor(std::int64_t floorId) {
  const algorithm::graph::FloorIDEntry *floor = settings_.universalFloorMapping.findByFloorId(floorId);
  if (floor == nullptr || floor->fingerprintReferenceFullPath.empty()) {
    return; // a floor without fingerprints
  }
  // The member owns the data handed to the engine by pointer, and keeps it until the next floor's
  // data takes its place.
  reference_ = std::make_unique<algorithm::beacons::FingerprintFloorData>(floor->fingerprintReferenceFullPath,
                                                                          floorId, settings::FRF_JSON_FILE);
  // Read up front; should the file have changed since, the engine reads it as it is now.
  reference_->parsed = references_.reference(floorId, floor->fingerprintReferenceFullPath);
  // Set before the feed, so the engine already finds the new floor in the settings while it takes
  // in the reference.
  settings_.beryl.floorId = floorId;
  algorithm_->feedData(settings::FeedWithBeaconFloor, reference_.get());
  referenceFeeds_.push_back(floorId);
}

} // namespace wrenreplay

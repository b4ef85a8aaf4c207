/*
 * Builds a two-floor venue in memory from a fixed design and a seed, then renders it as the
 * engine's JSON documents. The constructor does all the work in order: build lays out nodes, edges
 * and beacons floor by floor, survey then computes the expected signal strengths along each path,
 * and writeDocuments turns the finished model into text. Afterwards the object is read through
 * const methods, which look up parts of the model, write the texts to disk or pass them to the
 * engine's parsers. Floors and reference texts are matched by index, so both vectors must keep the
 * same order.
 */
#include "wrentest/SyntheticVenue.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>

#include "wren/beacons/BeaconFamilies.h"
#include "wren/graph/Graph.h"
#include "wrentest/SeededNoise.h"
#include "wrentest/VenueDocuments.h"

namespace algorithm::wrentest {
namespace {

constexpr double kDegreesPerRadian = 180.0 / std::numbers::pi;

// One floor's design: its nodes in walking order and where its beacons go along that path.
struct FloorDesign {
  std::int64_t floorId;
  int level;
  // Each point is the node's id and its position: x metres east, y metres north, and the level.
  std::vector<std::pair<std::int64_t, LocalPoint>> path;
  std::vector<std::string> names;
  std::int64_t firstEdgeId;
  int firstBeaconId;
  double firstBeaconAt; // m along the path
  double portalBeaconAt;
  std::size_t stairs; // index into `path` of the stair node
};

// Both paths are 80 m long, four edges of 20 m. The lower one ends at (20, 20), where the upper
// one begins, so the stair nodes 15 and 21 lie above each other. That is why the portal beacon
// sits at 80 m on the lower floor and at 0 m on the upper one.
std::vector<FloorDesign> designs() {
  return {
      {SyntheticVenue::kLowerFloorId,
       1,
       {{11, {0, 0, 1}}, {12, {20, 0, 1}}, {13, {40, 0, 1}}, {14, {40, 20, 1}}, {15, {20, 20, 1}}},
       {"F1-West", "F1-Middle", "F1-SouthEast", "F1-NorthEast", "Stairs-1"},
       111,
       1101,
       4.0,
       80.0,
       4},
      {SyntheticVenue::kUpperFloorId,
       2,
       {{21, {20, 20, 2}}, {22, {0, 20, 2}}, {23, {0, 40, 2}}, {24, {20, 40, 2}}, {25, {40, 40, 2}}},
       {"Stairs-2", "F2-SouthWest", "F2-NorthWest", "F2-Middle", "F2-East"},
       121,
       1201,
       6.0,
       0.0,
       0},
  };
}

// Ten beacons 8 m apart span 72 m: from 4 to 76 m on the lower floor and from 6 to 78 m on the
// upper. Even with 0.5 m of jitter they stay within the 80 m path.
constexpr int kBeaconsAlongCorridor = 10;
constexpr double kBeaconSpacing = 8.0;    // m along the path
constexpr double kBeaconOffset = 1.0;     // m to the left of the walking direction
constexpr float kDeploymentHeight = 2.5f; // m

double tenths(double value) { return std::round(value * 10.0) / 10.0; }

// Where a point `along` metres down the floor's path lies: the point, the edge and its bearing.
struct PathPosition {
  LocalPoint point;
  std::size_t edge; // index of the edge along the path
  double bearing;
};

// Walks the edges, adding up their lengths until the one holding `along` is found, then
// interpolates between its end nodes. On the lower floor, 25 m passes the first edge (start = 20)
// and gives t = 0.25 on the second, which is the point (25, 0). The nodes must already be in the
// venue, since their positions are looked up there.
PathPosition positionAlong(const VenueFloor &floor, const std::vector<VenueEdge> &edges,
                           const SyntheticVenue &venue, double along) {
  // `edges` are the floor's edges in path order.
  std::size_t index = 0;
  double start = 0;
  // The loop stops at the last edge at the latest, so a distance past the end still has an edge. A
  // distance exactly on a corner goes to the edge that begins there, and takes its bearing.
  for (; index + 1 < floor.path.size() - 1; ++index) {
    if (along < start + edges[index].length) {
      break;
    }
    start += edges[index].length;
  }
  const LocalPoint &a = venue.node(floor.path[index]).point;
  const LocalPoint &b = venue.node(floor.path[index + 1]).point;
  const double length = edges[index].length;
  // Clamping holds distances before the start or past the end on the path's end nodes.
  const double t = std::clamp((along - start) / length, 0.0, 1.0);
  return {{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.level}, index, edges[index].bearing};
}

} // namespace

SyntheticVenue::SyntheticVenue(const VenueOptions &options) : options_(options) {
  // Written as a negation so that NaN is refused too; survey divides by this value.
  if (!(options_.surveySpacing > 0.0)) {
    throw std::invalid_argument("SyntheticVenue: surveySpacing must be positive");
  }
  build();
  writeDocuments();
}

void SyntheticVenue::build() {
  // One generator serves both floors, so adding a beacon or a draw on the lower floor shifts the
  // positions of the upper floor's beacons.
  SeededNoise noise(options_.seed);
  for (const FloorDesign &design : designs()) {
    VenueFloor floor{design.floorId, design.level, {}, {}};
    std::vector<VenueEdge> floorEdges;
    for (std::size_t i = 0; i < design.path.size(); ++i) {
      const auto &[id, point] = design.path[i];
      const graph::IndoorLocation location = locationOf(point);
      // The node keeps its exact local point, while its coordinates go through writtenCoordinate
      // first.
      nodes_.push_back({id, design.names[i], i == design.stairs ? "stairs" : "", point,
                        writtenCoordinate(location.latitude), writtenCoordinate(location.longitude),
                        design.floorId});
      floor.path.push_back(id);
      if (i > 0) {
        const LocalPoint &from = design.path[i - 1].second;
        // The edge ending at node i takes number i - 1, so the lower floor's edges are 111 to 114.
        // They run in walking order, as positionAlong requires.
        floorEdges.push_back({design.firstEdgeId + static_cast<std::int64_t>(i - 1), design.path[i - 1].first,
                              id, design.floorId, std::hypot(point.x - from.x, point.y - from.y),
                              bearingOf(from, point)});
      }
    }
    edges_.insert(edges_.end(), floorEdges.begin(), floorEdges.end());
    floors_.push_back(floor);

    // Beacons along the corridor, on its left wall, then the portal beacon at the stairs.
    auto place = [&](int id, const std::string &name, double along, bool isPortal) {
      // Both jitters are drawn for the portal beacon as well, although it ignores the first, so
      // each beacon uses up two draws, along before across.
      const double jitterAlong = noise.uniform(-0.5, 0.5);
      const double jitterAcross = noise.uniform(-0.3, 0.3);
      const PathPosition at =
          positionAlong(floors_.back(), floorEdges, *this, along + (isPortal ? 0 : jitterAlong));
      const double radians = at.bearing / kDegreesPerRadian;
      // The offset is between 0.7 and 1.3 m and stays positive, so a beacon never crosses to the
      // right of the path. Walking east (bearing 90) it is added to y, which is north and thus
      // left.
      const double offset = kBeaconOffset + jitterAcross;
      // Left of the walking direction (east = x, north = y).
      const LocalPoint point{at.point.x - std::cos(radians) * offset, at.point.y + std::sin(radians) * offset,
                             design.level};
      const graph::IndoorLocation location = locationOf(point);
      beacons_.push_back({id, name, kMajor, static_cast<std::uint16_t>(id), point,
                          writtenCoordinate(location.latitude), writtenCoordinate(location.longitude),
                          design.floorId, kDeploymentHeight, isPortal, kUuid});
    };
    for (int k = 0; k < kBeaconsAlongCorridor; ++k) {
      const int id = design.firstBeaconId + k;
      place(id, "B" + std::to_string(id), design.firstBeaconAt + kBeaconSpacing * k, false);
    }
    place(design.firstBeaconId + kBeaconsAlongCorridor, "F" + std::to_string(design.level) + "-Stairs",
          design.portalBeaconAt, true);
  }
  // Surveying waits until both floors are laid out, since it reads the shared edges and beacons.
  for (VenueFloor &floor : floors_) {
    survey(floor);
  }
}

void SyntheticVenue::survey(VenueFloor &floor) const {
  std::vector<VenueEdge> floorEdges;
  double total = 0;
  // Collects the floor's edges again in path order from the venue-wide list. An edge matches in
  // its walking direction alone, and its place in floorEdges must equal its place in the path,
  // because positionAlong indexes both alike.
  for (std::size_t i = 0; i + 1 < floor.path.size(); ++i) {
    for (const VenueEdge &edge : edges_) {
      if (edge.startNodeId == floor.path[i] && edge.endNodeId == floor.path[i + 1]) {
        floorEdges.push_back(edge);
        total += edge.length;
      }
    }
  }
  // The addend keeps the last point when the division lands just under a whole number. At 1 m
  // spacing an 80 m path gives count = 80 and so 81 points, 0 to 80 m; at 3 m it gives 27, the
  // last at 78 m.
  const auto count = static_cast<std::size_t>(std::floor(total / options_.surveySpacing + 1e-9));
  for (std::size_t i = 0; i <= count; ++i) {
    const PathPosition at =
        positionAlong(floor, floorEdges, *this, static_cast<double>(i) * options_.surveySpacing);
    const graph::IndoorLocation location = locationOf(at.point);
    SurveyPoint point{at.point,
                      writtenCoordinate(location.latitude),
                      writtenCoordinate(location.longitude),
                      at.bearing,
                      floorEdges[at.edge].id,
                      {}};
    for (std::size_t b = 0; b < beacons_.size(); ++b) {
      // A floor's survey lists its own beacons: the other floor's, faint through the slab, would
      // stand last in every bucket and exclude the points where they go unheard.
      if (beacons_[b].floorId != floor.floorId) {
        continue;
      }
      // Rounding comes before the comparison, so the value stored is the one tested: with a cutoff
      // of -95, -95.04 becomes -95.0 and is kept.
      const double rssi =
          tenths(options_.radio.expectedRssi(at.point, beacons_[b].point, beacons_[b].deploymentHeight));
      if (rssi >= options_.radio.cutoff) {
        // The reading refers to its beacon by index into beacons_, so that vector must not be
        // reordered afterwards.
        point.readings.push_back({b, rssi, kChirpCount});
      }
    }
    floor.survey.push_back(std::move(point));
  }
}

void SyntheticVenue::writeDocuments() {
  pointsJson_ = pointsDocument(nodes_);
  segmentsJson_ = segmentsDocument(edges_);
  beaconsJson_ = beaconsDocument(beacons_, options_.radio.rssiAtOneMeter, options_.radio.pathLossExponent);
  // Appending in the order of floors_ is what lets referenceJson and writeTo pair the two vectors
  // by index.
  for (const VenueFloor &floor : floors_) {
    referenceJson_.push_back(referenceDocument(beacons_, floor.survey));
  }
}

const VenueFloor &SyntheticVenue::floor(std::int64_t floorId) const {
  for (const VenueFloor &floor : floors_) {
    if (floor.floorId == floorId) {
      return floor;
    }
  }
  throw std::out_of_range("SyntheticVenue: no floor " + std::to_string(floorId));
}

const VenueFloor &SyntheticVenue::floorOfLevel(int level) const {
  for (const VenueFloor &floor : floors_) {
    if (floor.level == level) {
      return floor;
    }
  }
  throw std::out_of_range("SyntheticVenue: no level " + std::to_string(level));
}

// An unknown floor throws in floor(), an index past the survey in at(); both are
// std::out_of_range.
const SurveyPoint &SyntheticVenue::surveyPoint(std::int64_t floorId, std::size_t index) const {
  return floor(floorId).survey.at(index);
}

namespace {
constexpr LocalPlane kPlane{SyntheticVenue::kOriginLatitude, SyntheticVenue::kOriginLongitude};
}

graph::IndoorLocation SyntheticVenue::locationOf(const LocalPoint &point) const {
  const std::int64_t floorId = point.level == 1 ? kLowerFloorId : (point.level == 2 ? kUpperFloorId : -1);
  graph::IndoorLocation location(kPlane.latitudeOf(point), kPlane.longitudeOf(point), floorId, point.level,
                                 settings::Corvo);
  location.confidenceFactor = 1.0f;
  return location;
}

// The level comes from the caller; the one inside the location is not consulted here.
LocalPoint SyntheticVenue::pointOf(const graph::IndoorLocation &location, int level) const {
  return kPlane.pointOf(location, level);
}

const std::string &SyntheticVenue::referenceJson(std::int64_t floorId) const {
  for (std::size_t i = 0; i < floors_.size(); ++i) {
    if (floors_[i].floorId == floorId) {
      return referenceJson_[i];
    }
  }
  throw std::out_of_range("SyntheticVenue: no floor " + std::to_string(floorId));
}

std::string SyntheticVenue::referenceFileName(std::int64_t floorId) {
  return "reference-" + std::to_string(floorId) + ".json";
}

void SyntheticVenue::writeTo(const std::filesystem::path &directory) const {
  std::filesystem::create_directories(directory);
  writeTextFile(directory / kPointsFile, pointsJson_);
  writeTextFile(directory / kSegmentsFile, segmentsJson_);
  writeTextFile(directory / kBeaconsFile, beaconsJson_);
  for (std::size_t i = 0; i < floors_.size(); ++i) {
    writeTextFile(directory / referenceFileName(floors_[i].floorId), referenceJson_[i]);
  }
}

// The uuid is the one the beacons carry, and the attenuation is the radio model's path loss
// exponent, which also goes into the beacons document. Changing the radio options therefore
// changes both together.
std::unique_ptr<beacons::BeaconFamily> SyntheticVenue::makeBeaconFamily() const {
  auto family = std::make_unique<beacons::BeaconFamily>();
  family->uuid = kUuid;
  family->description = "Synthetic venue beacons";
  family->beaconPortalPowerNearby = -70.0;
  family->beaconPortalPowerDelta = 10.0;
  family->minBeaconPower = -100.0;
  family->maxBeaconPowerStdDev = 10.0;
  family->minBeaconSamplesPerSecond = 0.5;
  family->maxBeaconSampleBad = 0.5;
  family->attenuation = static_cast<float>(options_.radio.pathLossExponent);
  return family;
}

void SyntheticVenue::loadGraph(graph::Graph &graph) const {
  // Nodes are parsed before the edges, which name their end nodes by id.
  helpers::Parser::parseNodeJSON(pointsJson_, &graph);
  graph.findSpecialMarkers();
  helpers::Parser::parseEdgeJSON(segmentsJson_, &graph);
}

helpers::ParsedBeacons SyntheticVenue::loadBeacons(beacons::BeaconFamilies *families) const {
  return helpers::Parser::parseBeaconJSON(beaconsJson_, families);
}

beacons::FingerprintFloorData SyntheticVenue::referenceByText(std::int64_t floorId) const {
  return beacons::FingerprintFloorData(referenceJson(floorId), floorId, settings::FRF_JSON_TEXT);
}

// Hands over a path rather than text, so writeTo must have filled the same directory beforehand.
beacons::FingerprintFloorData SyntheticVenue::referenceByPath(const std::filesystem::path &directory,
                                                              std::int64_t floorId) {
  return beacons::FingerprintFloorData((directory / referenceFileName(floorId)).string(), floorId,
                                       settings::FRF_JSON_FILE);
}

} // namespace algorithm::wrentest

#include "wrentest/SyntheticVenue.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <numbers>
#include <stdexcept>
#include <string_view>

#include "wren/beacons/BeaconFamilies.h"
#include "wren/graph/Geometry.h"
#include "wren/graph/Graph.h"
#include "wren/helpers/NumberFormat.h"
#include "wrentest/SeededNoise.h"

namespace algorithm::wrentest {
namespace {

constexpr double kDegreesPerRadian = 180.0 / std::numbers::pi;

// One floor's design: its nodes in walking order and where its beacons go along that path.
struct FloorDesign {
  std::int64_t floorId;
  int level;
  std::vector<std::pair<std::int64_t, LocalPoint>> path;
  std::vector<std::string> names;
  std::int64_t firstEdgeId;
  int firstBeaconId;
  double firstBeaconAt; // m along the path
  double portalBeaconAt;
  std::size_t stairs; // index into `path` of the stair node
};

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

constexpr int kBeaconsAlongCorridor = 10;
constexpr double kBeaconSpacing = 8.0;    // m along the path
constexpr double kBeaconOffset = 1.0;     // m to the left of the walking direction
constexpr float kDeploymentHeight = 2.5f; // m

double bearingOf(const LocalPoint &from, const LocalPoint &to) {
  const double bearing = std::atan2(to.x - from.x, to.y - from.y) * kDegreesPerRadian;
  return bearing < 0 ? bearing + 360.0 : bearing;
}

// A coordinate as the documents write it, read back the way a reader of the text would.
double written(double degrees) {
  const std::string text = helpers::formatFixed(degrees, 9);
  double value = 0;
  std::from_chars(text.data(), text.data() + text.size(), value);
  return value;
}

double tenths(double value) { return std::round(value * 10.0) / 10.0; }

// Where a point `along` metres down the floor's path lies: the point, the edge and its bearing.
struct PathPosition {
  LocalPoint point;
  std::size_t edge; // index of the edge along the path
  double bearing;
};

PathPosition positionAlong(const VenueFloor &floor, const std::vector<VenueEdge> &edges,
                           const SyntheticVenue &venue, double along) {
  // `edges` are the floor's edges in path order.
  std::size_t index = 0;
  double start = 0;
  for (; index + 1 < floor.path.size() - 1; ++index) {
    if (along < start + edges[index].length) {
      break;
    }
    start += edges[index].length;
  }
  const LocalPoint &a = venue.node(floor.path[index]).point;
  const LocalPoint &b = venue.node(floor.path[index + 1]).point;
  const double length = edges[index].length;
  const double t = std::clamp((along - start) / length, 0.0, 1.0);
  return {{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.level}, index, edges[index].bearing};
}

std::string jsonText(std::string_view text) { return "\"" + std::string(text) + "\""; }
std::string number(double value) { return helpers::formatSignificant(value, 6); }
std::string coordinate(double degrees) { return helpers::formatFixed(degrees, 9); }

void writeFile(const std::filesystem::path &path, const std::string &text) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file << text;
  file.close();
  if (!file) {
    throw std::runtime_error("SyntheticVenue: cannot write " + path.string());
  }
}

} // namespace

beacons::BeaconIdentification VenueBeacon::identification() const {
  return beacons::BeaconIdentification(SyntheticVenue::kUuid, major, minor);
}

SyntheticVenue::SyntheticVenue(const VenueOptions &options) : options_(options) {
  if (!(options_.surveySpacing > 0.0)) {
    throw std::invalid_argument("SyntheticVenue: surveySpacing must be positive");
  }
  build();
  writeDocuments();
}

void SyntheticVenue::build() {
  SeededNoise noise(options_.seed);
  for (const FloorDesign &design : designs()) {
    VenueFloor floor{design.floorId, design.level, {}, {}};
    std::vector<VenueEdge> floorEdges;
    for (std::size_t i = 0; i < design.path.size(); ++i) {
      const auto &[id, point] = design.path[i];
      const graph::IndoorLocation location = locationOf(point);
      nodes_.push_back({id, design.names[i], i == design.stairs ? "stairs" : "", point,
                        written(location.latitude), written(location.longitude), design.floorId});
      floor.path.push_back(id);
      if (i > 0) {
        const LocalPoint &from = design.path[i - 1].second;
        floorEdges.push_back({design.firstEdgeId + static_cast<std::int64_t>(i - 1), design.path[i - 1].first,
                              id, design.floorId, std::hypot(point.x - from.x, point.y - from.y),
                              bearingOf(from, point)});
      }
    }
    edges_.insert(edges_.end(), floorEdges.begin(), floorEdges.end());
    floors_.push_back(floor);

    // Beacons along the corridor, on its left wall, then the portal beacon at the stairs.
    auto place = [&](int id, const std::string &name, double along, bool isPortal) {
      const double jitterAlong = noise.uniform(-0.5, 0.5);
      const double jitterAcross = noise.uniform(-0.3, 0.3);
      const PathPosition at =
          positionAlong(floors_.back(), floorEdges, *this, along + (isPortal ? 0 : jitterAlong));
      const double radians = at.bearing / kDegreesPerRadian;
      const double offset = kBeaconOffset + jitterAcross;
      // Left of the walking direction (east = x, north = y).
      const LocalPoint point{at.point.x - std::cos(radians) * offset, at.point.y + std::sin(radians) * offset,
                             design.level};
      const graph::IndoorLocation location = locationOf(point);
      beacons_.push_back({id, name, kMajor, static_cast<std::uint16_t>(id), point, written(location.latitude),
                          written(location.longitude), design.floorId, kDeploymentHeight, isPortal});
    };
    for (int k = 0; k < kBeaconsAlongCorridor; ++k) {
      const int id = design.firstBeaconId + k;
      place(id, "B" + std::to_string(id), design.firstBeaconAt + kBeaconSpacing * k, false);
    }
    place(design.firstBeaconId + kBeaconsAlongCorridor, "F" + std::to_string(design.level) + "-Stairs",
          design.portalBeaconAt, true);
  }
  for (VenueFloor &floor : floors_) {
    survey(floor);
  }
}

void SyntheticVenue::survey(VenueFloor &floor) const {
  std::vector<VenueEdge> floorEdges;
  double total = 0;
  for (std::size_t i = 0; i + 1 < floor.path.size(); ++i) {
    for (const VenueEdge &edge : edges_) {
      if (edge.startNodeId == floor.path[i] && edge.endNodeId == floor.path[i + 1]) {
        floorEdges.push_back(edge);
        total += edge.length;
      }
    }
  }
  const auto count = static_cast<std::size_t>(std::floor(total / options_.surveySpacing + 1e-9));
  for (std::size_t i = 0; i <= count; ++i) {
    const PathPosition at =
        positionAlong(floor, floorEdges, *this, static_cast<double>(i) * options_.surveySpacing);
    const graph::IndoorLocation location = locationOf(at.point);
    SurveyPoint point{at.point,   written(location.latitude), written(location.longitude),
                      at.bearing, floorEdges[at.edge].id,     {}};
    for (std::size_t b = 0; b < beacons_.size(); ++b) {
      // A floor's survey lists its own beacons: the other floor's, faint through the slab, would
      // stand last in every bucket and exclude the points where they go unheard.
      if (beacons_[b].floorId != floor.floorId) {
        continue;
      }
      const double rssi =
          tenths(options_.radio.expectedRssi(at.point, beacons_[b].point, beacons_[b].deploymentHeight));
      if (rssi >= options_.radio.cutoff) {
        point.readings.push_back({b, rssi});
      }
    }
    floor.survey.push_back(std::move(point));
  }
}

void SyntheticVenue::writeDocuments() {
  std::string points = "{\n  \"data\": [\n";
  for (std::size_t i = 0; i < nodes_.size(); ++i) {
    const VenueNode &node = nodes_[i];
    points +=
        "    {\"id\": " + std::to_string(node.id) + ", \"name\": " + jsonText(node.name) +
        ", \"description\": \"\", \"portalId\": " + jsonText(node.portalId) +
        ", \"location\": {\"latitude\": " + coordinate(node.latitude) +
        ", \"longitude\": " + coordinate(node.longitude) + "}, \"floorId\": " + std::to_string(node.floorId) +
        ", \"level\": " + std::to_string(node.point.level) + "}" + (i + 1 < nodes_.size() ? ",\n" : "\n");
  }
  pointsJson_ = points + "  ]\n}\n";

  std::string segments = "{\n  \"data\": [\n";
  for (std::size_t i = 0; i < edges_.size(); ++i) {
    const VenueEdge &edge = edges_[i];
    segments += "    {\"id\": " + std::to_string(edge.id) +
                ", \"startPointId\": " + std::to_string(edge.startNodeId) +
                ", \"endPointId\": " + std::to_string(edge.endNodeId) +
                ", \"floorId\": " + std::to_string(edge.floorId) + "}" +
                (i + 1 < edges_.size() ? ",\n" : "\n");
  }
  segmentsJson_ = segments + "  ]\n}\n";

  std::string beaconsText = "{\n  \"data\": [\n";
  for (std::size_t i = 0; i < beacons_.size(); ++i) {
    const VenueBeacon &beacon = beacons_[i];
    beaconsText += "    {\"uuid\": " + jsonText(kUuid) + ", \"major\": " + std::to_string(beacon.major) +
                   ", \"minor\": " + std::to_string(beacon.minor) + ", \"id\": " + std::to_string(beacon.id) +
                   ", \"name\": " + jsonText(beacon.name) + ", \"latitude\": " + coordinate(beacon.latitude) +
                   ", \"longitude\": " + coordinate(beacon.longitude) +
                   ", \"floorId\": " + std::to_string(beacon.floorId) +
                   ", \"floorLevel\": " + std::to_string(beacon.point.level) +
                   ", \"avgRSSIAtOneMeter\": " + number(options_.radio.rssiAtOneMeter) +
                   ", \"deploymentHeight\": " + number(beacon.deploymentHeight) +
                   ", \"attenuation\": " + number(options_.radio.pathLossExponent) +
                   ", \"isPortal\": " + (beacon.isPortal ? "true" : "false") + "}" +
                   (i + 1 < beacons_.size() ? ",\n" : "\n");
  }
  beaconsJson_ = beaconsText + "  ]\n}\n";

  for (const VenueFloor &floor : floors_) {
    std::string reference = "{\n  \"data\": [\n";
    bool first = true;
    for (const SurveyPoint &point : floor.survey) {
      const std::string location = "{\"latitude\": " + coordinate(point.latitude) +
                                   ", \"longitude\": " + coordinate(point.longitude) + "}";
      for (const SurveyReading &reading : point.readings) {
        const VenueBeacon &beacon = beacons_[reading.beacon];
        reference += std::string(first ? "" : ",\n") +
                     "    {\"rssi\": " + helpers::formatFixed(reading.rssi, 1) +
                     ", \"heading\": " + helpers::formatFixed(point.heading, 1) +
                     ", \"chirpCount\": " + std::to_string(kChirpCount) + ", \"beaconId\": \"" + kUuid + "." +
                     std::to_string(beacon.major) + "." + std::to_string(beacon.minor) +
                     "\", \"location\": " + location + "}";
        first = false;
      }
    }
    referenceJson_.push_back(reference + "\n  ]\n}\n");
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

const VenueNode &SyntheticVenue::node(std::int64_t id) const {
  for (const VenueNode &node : nodes_) {
    if (node.id == id) {
      return node;
    }
  }
  throw std::out_of_range("SyntheticVenue: no node " + std::to_string(id));
}

const VenueEdge &SyntheticVenue::edge(std::int64_t id) const {
  for (const VenueEdge &edge : edges_) {
    if (edge.id == id) {
      return edge;
    }
  }
  throw std::out_of_range("SyntheticVenue: no edge " + std::to_string(id));
}

graph::IndoorLocation SyntheticVenue::locationOf(const LocalPoint &point) const {
  const double latitude = kOriginLatitude + point.y / helpers::EARTH_RADIUS_METERS * kDegreesPerRadian;
  const double longitude =
      kOriginLongitude + point.x /
                             (helpers::EARTH_RADIUS_METERS * std::cos(kOriginLatitude / kDegreesPerRadian)) *
                             kDegreesPerRadian;
  const std::int64_t floorId = point.level == 1 ? kLowerFloorId : (point.level == 2 ? kUpperFloorId : -1);
  graph::IndoorLocation location(latitude, longitude, floorId, point.level, settings::Corvo);
  location.confidenceFactor = 1.0f;
  return location;
}

LocalPoint SyntheticVenue::pointOf(const graph::IndoorLocation &location, int level) const {
  return {(location.longitude - kOriginLongitude) / kDegreesPerRadian * helpers::EARTH_RADIUS_METERS *
              std::cos(kOriginLatitude / kDegreesPerRadian),
          (location.latitude - kOriginLatitude) / kDegreesPerRadian * helpers::EARTH_RADIUS_METERS, level};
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
  writeFile(directory / kPointsFile, pointsJson_);
  writeFile(directory / kSegmentsFile, segmentsJson_);
  writeFile(directory / kBeaconsFile, beaconsJson_);
  for (std::size_t i = 0; i < floors_.size(); ++i) {
    writeFile(directory / referenceFileName(floors_[i].floorId), referenceJson_[i]);
  }
}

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

beacons::FingerprintFloorData SyntheticVenue::referenceByPath(const std::filesystem::path &directory,
                                                              std::int64_t floorId) {
  return beacons::FingerprintFloorData((directory / referenceFileName(floorId)).string(), floorId,
                                       settings::FRF_JSON_FILE);
}

} // namespace algorithm::wrentest

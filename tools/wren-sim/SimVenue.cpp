/*
 * Builds a simulated venue in a fixed order: the route graph, the beacons, the radio that works on
 * those beacons, and a survey that samples the radio on a grid and assigns each point its nearest
 * edge. Nodes, edges and walls come from constant tables, while the seed drives the beacon
 * positions, the shadowing and the survey's noise. The finished vectors are then only read, by the
 * lookups and by writeTo, which turns them into JSON files and one CSV.
 */
#include "SimVenue.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include "wren/helpers/NumberFormat.h"
#include "wrentest/LocalPlane.h"
#include "wrentest/SeededNoise.h"
#include "wrentest/VenueDocuments.h"

namespace algorithm::sim {
namespace {

using wrentest::LocalPoint;

constexpr wrentest::LocalPlane kPlane{48.137, 11.575};
constexpr float kDeploymentHeight = 2.5f; // m
constexpr double kMountOffset = 0.7;      // m from the corridor's centre line, alternately left and right

// The nodes of every floor, k = index + 1.
struct NodeDesign {
  const char *name;
  double x;
  double y;
  const char *portalId;
};
// Rows are referred to by position, from kEdges, kStairsNode and kLiftNode, and the position also
// makes the node id. Inserting or reordering rows shifts all of these, so add new rows at the end.
constexpr NodeDesign kNodes[] = {
    {"SouthWest", 6, 6, ""},    {"South", 30, 6, ""},      {"SouthEast", 54, 6, ""},
    {"East", 54, 15, ""},       {"NorthEast", 54, 24, ""}, {"North", 30, 24, ""},
    {"NorthWest", 6, 24, ""},   {"West", 6, 15, ""},       {"Hall", 30, 15, ""},
    {"HallWest", 21, 15, ""},   {"HallEast", 39, 15, ""},  {"Stairs", 2.5, 15, "stairs"},
    {"Lift", 30, 27.5, "lift"},
};
constexpr int kStairsNode = 12;
constexpr int kLiftNode = 13;
// Edges by node k: the corridor loop, across the hall, to the stairs and to the lift.
constexpr int kEdges[][2] = {{1, 2}, {2, 3}, {3, 4}, {4, 5},  {5, 6},  {6, 7},  {7, 8},
                             {8, 1}, {2, 9}, {9, 6}, {10, 9}, {9, 11}, {8, 12}, {6, 13}};

struct Rect {
  double x0, y0, x1, y1;
  bool contains(double x, double y) const {
    // The tolerance keeps grid points that lie on an edge when rounding puts their coordinate
    // slightly outside it.
    return x >= x0 - 1e-9 && x <= x1 + 1e-9 && y >= y0 - 1e-9 && y <= y1 + 1e-9;
  }
};
// Where people walk: the corridors (2 m wide), the hall, the passages to the stairs and the lift.
constexpr Rect kWalkable[] = {{5, 5, 55, 7},   {5, 23, 55, 25}, {5, 5, 7, 25},   {53, 5, 55, 25},
                              {20, 7, 40, 23}, {2, 14, 5, 16},  {29, 25, 31, 28}};

// Every floor's walls, from (x0, y0) to (x1, y1): outside, the corridor's outer and inner walls, the
// hall's sides, the rooms along the south and north sides, at the west and east ends and inside the
// loop. Doors are left out.
constexpr double kWalls[][4] = {
    {0, 0, 60, 0},   {60, 0, 60, 30}, {60, 30, 0, 30},  {0, 30, 0, 0},    {5, 5, 55, 5},    {55, 5, 55, 25},
    {55, 25, 5, 25}, {5, 25, 5, 5},   {7, 7, 20, 7},    {40, 7, 53, 7},   {53, 7, 53, 23},  {53, 23, 40, 23},
    {20, 23, 7, 23}, {7, 23, 7, 7},   {20, 7, 20, 23},  {40, 7, 40, 23},  {15, 0, 15, 5},   {25, 0, 25, 5},
    {35, 0, 35, 5},  {45, 0, 45, 5},  {15, 25, 15, 30}, {25, 25, 25, 30}, {35, 25, 35, 30}, {45, 25, 45, 30},
    {0, 10, 5, 10},  {0, 20, 5, 20},  {55, 10, 60, 10}, {55, 20, 60, 20}, {7, 15, 20, 15},  {40, 15, 53, 15}};

std::vector<Wall> walls() {
  std::vector<Wall> list;
  for (const auto &wall : kWalls) {
    // The level of 0 has no effect, since the crossing test uses x and y only.
    list.push_back({{wall[0], wall[1], 0}, {wall[2], wall[3], 0}});
  }
  return list;
}

// Where the beacons go: along the south, north and west corridors and across the hall. The east
// corridor has none.
struct MountRun {
  LocalPoint from;
  LocalPoint to;
};
// Laid end to end the runs are 40, 40, 14, 16 and 12 m long, 122 m in all. Beacons are numbered
// along them in this order, so reordering the runs renumbers the beacons.
const MountRun kMountRuns[] = {
    {{8, 6}, {48, 6}}, {{48, 24}, {8, 24}}, {{6, 22}, {6, 8}}, {{22, 15}, {38, 15}}, {{30, 9}, {30, 21}}};

} // namespace

SimVenue::SimVenue(const SimVenueOptions &options) : options_(options) {
  // The two portal beacons are part of the count, so the minimum of 4 leaves two for the runs. The
  // maximum of 99 keeps level * 100 + k from running into the next level's ids.
  if (options_.beaconsPerFloor < kMinBeaconsPerFloor || options_.beaconsPerFloor > kMaxBeaconsPerFloor) {
    throw std::invalid_argument("beacons per floor must lie between " + std::to_string(kMinBeaconsPerFloor) +
                                " and " + std::to_string(kMaxBeaconsPerFloor));
  }
  // Written as negated comparisons so that NaN, which fails every ordered comparison, is refused
  // too.
  if (!(options_.surveySpacing >= kMinSurveySpacing) || !(options_.surveySpacing <= kMaxSurveySpacing)) {
    throw std::invalid_argument("survey spacing must lie between " +
                                helpers::formatSignificant(kMinSurveySpacing, 6) + " and " +
                                helpers::formatSignificant(kMaxSurveySpacing, 6) + " m");
  }
  buildGraph();
  placeBeacons(options_.seed);
  // The radio makes one shadowing field per beacon present at this moment and keeps a reference to
  // the vector, so beacons_ must be complete here and must not change afterwards.
  radio_ = std::make_unique<SimRadio>(options_.radio, beacons_, walls(), options_.seed);
  survey();
}

void SimVenue::buildGraph() {
  for (int level = 1; level <= kFloors; ++level) {
    const std::int64_t floorId = floorIdOfLevel(level);
    for (int k = 1; k <= static_cast<int>(std::size(kNodes)); ++k) {
      const NodeDesign &design = kNodes[k - 1];
      const LocalPoint point{design.x, design.y, level};
      nodes_.push_back({nodeId(level, k), "F" + std::to_string(level) + "-" + design.name, design.portalId,
                        point, wrentest::writtenCoordinate(kPlane.latitudeOf(point)),
                        wrentest::writtenCoordinate(kPlane.longitudeOf(point)), floorId});
    }
    // Edge ids start at 1001, 2001 and 3001, clear of the node ids, which run from 101 to 313.
    int j = 1;
    for (const auto &ends : kEdges) {
      // The lookup needs this level's nodes, which is why the node loop runs first.
      const LocalPoint &a = node(nodeId(level, ends[0])).point;
      const LocalPoint &b = node(nodeId(level, ends[1])).point;
      edges_.push_back({level * 1000 + j++, nodeId(level, ends[0]), nodeId(level, ends[1]), floorId,
                        std::hypot(b.x - a.x, b.y - a.y), wrentest::bearingOf(a, b)});
    }
    // The survey list stays empty until survey() fills it.
    floors_.push_back({floorId, level, {}});
  }
}

void SimVenue::placeBeacons(std::uint64_t seed) {
  wrentest::SeededNoise noise = wrentest::noiseStream(seed, 11);
  double total = 0;
  for (const MountRun &run : kMountRuns) {
    total += std::hypot(run.to.x - run.from.x, run.to.y - run.from.y);
  }
  // Two places are kept for the stairs and lift beacons added after the runs.
  const int alongRuns = options_.beaconsPerFloor - 2;
  auto add = [&](int level, int k, const std::string &name, const LocalPoint &point, bool isPortal) {
    // The id is also the beacon's minor, and at no more than 399 it fits 16 bits. It is not the
    // index in beacons_: id 101 sits at index 0, and survey readings store the index.
    const int id = level * 100 + k;
    beacons_.push_back({id, name, kMajor, static_cast<std::uint16_t>(id), point,
                        wrentest::writtenCoordinate(kPlane.latitudeOf(point)),
                        wrentest::writtenCoordinate(kPlane.longitudeOf(point)), floorIdOfLevel(level),
                        kDeploymentHeight, isPortal, kUuid});
  };
  for (int level = 1; level <= kFloors; ++level) {
    for (int k = 1; k <= alongRuns; ++k) {
      // Evenly along the runs, moved up to 0.5 m along and 0.25 m across by the seed: inside the
      // corridor's walls.
      double along = (k - 0.5) * total / alongRuns + noise.uniform(-0.5, 0.5);
      // Even k goes to the left of the run's direction and odd k to the right, between 0.45 and
      // 0.95 m from the centre line, short of the corridor wall at 1 m.
      const double across = (k % 2 == 0 ? kMountOffset : -kMountOffset) + noise.uniform(-0.25, 0.25);
      for (const MountRun &run : kMountRuns) {
        const double length = std::hypot(run.to.x - run.from.x, run.to.y - run.from.y);
        // Walks the runs until the remaining distance fits. With 28 beacons and no jitter, k = 10
        // lies at 9.5 * 122 / 28 = 41.39 m: 40 m are used up by the first run, and 1.39 m into the
        // second gives x = 46.61, y = 23.3. The last run accepts any remainder, so no beacon is
        // lost.
        if (along <= length || &run == &kMountRuns[std::size(kMountRuns) - 1]) {
          const double t = std::clamp(along / length, 0.0, 1.0);
          const double ux = (run.to.x - run.from.x) / length;
          const double uy = (run.to.y - run.from.y) / length;
          // (-uy, ux) is the unit vector pointing left of the run, so across moves the point at
          // right angles to it.
          const LocalPoint point{run.from.x + (run.to.x - run.from.x) * t - uy * across,
                                 run.from.y + (run.to.y - run.from.y) * t + ux * across, level};
          add(level, k, "B" + std::to_string(level * 100 + k), point, false);
          break;
        }
        along -= length;
      }
    }
    const NodeDesign &stairs = kNodes[kStairsNode - 1];
    const NodeDesign &lift = kNodes[kLiftNode - 1];
    // Portal beacons sit exactly on their nodes and draw no noise, so the seed does not move them.
    // With 30 beacons a floor they are k = 29 and 30.
    add(level, alongRuns + 1, "F" + std::to_string(level) + "-Stairs", {stairs.x, stairs.y, level}, true);
    add(level, alongRuns + 2, "F" + std::to_string(level) + "-Lift", {lift.x, lift.y, level}, true);
  }
}

void SimVenue::survey() {
  wrentest::SeededNoise noise = wrentest::noiseStream(options_.seed, 12);
  const double spacing = options_.surveySpacing;
  for (SimFloor &floor : floors_) {
    // Coordinates are multiplied out from the index rather than summed, so rounding does not build
    // up, and the tolerance keeps the line at the far wall.
    for (int i = 0; i * spacing <= kDepth + 1e-9; ++i) {
      for (int j = 0; j * spacing <= kWidth + 1e-9; ++j) {
        const LocalPoint point{j * spacing, i * spacing, floor.level};
        // Points outside the walkable area are skipped before any chirp, so they use up no noise.
        if (std::none_of(std::begin(kWalkable), std::end(kWalkable),
                         [&](const Rect &rect) { return rect.contains(point.x, point.y); })) {
          continue;
        }
        wrentest::SurveyPoint surveyed{point,
                                       wrentest::writtenCoordinate(kPlane.latitudeOf(point)),
                                       wrentest::writtenCoordinate(kPlane.longitudeOf(point)),
                                       0.0,
                                       nearestEdge(point, floor.floorId),
                                       {}};
        // A floor's own beacons: the matching scores a point only when the two loudest beacons heard
        // live are listed there, and drops it when the last listed beacon goes unheard, so a point
        // lists the few beacons that dominate it rather than every faint one.
        for (std::size_t b = 0; b < beacons_.size(); ++b) {
          double sum = 0;
          int count = 0;
          for (int c = 0; c < kSurveyChirps; ++c) {
            // The headings are 0, 90, 180 and 270 degrees. Over all four the facing terms cancel,
            // so the mean carries half the body's loss whatever the beacon's direction.
            const auto rssi = radio_->chirp(point, 90.0 * c, b, noise);
            // A 0 means no value was measured. Averaged in, readings of -70, -70 and 0 would come
            // out as -46.7.
            if (rssi && *rssi != 0) {
              sum += *rssi;
              ++count;
            }
          }
          if (beacons_[b].floorId == floor.floorId && count >= 2) {
            // Rounded to a tenth, the precision the CSV writes: four chirps summing to -283
            // average -70.75 and are stored as -70.8.
            surveyed.readings.push_back({b, std::round(sum / count * 10.0) / 10.0, count});
          }
        }
        // Being stable, the sort leaves equal RSSI values in beacon order, so the cut below picks
        // the same beacons on each run.
        std::stable_sort(surveyed.readings.begin(), surveyed.readings.end(),
                         [](const auto &a, const auto &b) { return a.rssi > b.rssi; });
        if (surveyed.readings.size() > kReferenceBeaconsPerPoint) {
          surveyed.readings.resize(kReferenceBeaconsPerPoint);
        }
        // After the cut the readings go back to beacon order. Indices are unique within a point,
        // so a plain sort has only one result.
        std::sort(surveyed.readings.begin(), surveyed.readings.end(),
                  [](const auto &a, const auto &b) { return a.beacon < b.beacon; });
        // Points with fewer than two readings are dropped, so an index into floor.survey does not
        // tell the grid position.
        if (surveyed.readings.size() >= 2) {
          floor.survey.push_back(std::move(surveyed));
        }
      }
    }
  }
}

// Compares the point with each edge of its floor and returns -1 when the floor has none. The
// strict comparison keeps the first of equally near edges: at the corner (6, 6) of level 1, edges
// 1001 and 1008 both touch the point and 1001 wins.
std::int64_t SimVenue::nearestEdge(const LocalPoint &point, std::int64_t floorId) const {
  std::int64_t best = -1;
  double bestDistance = 0;
  for (const wrentest::VenueEdge &edge : edges_) {
    if (edge.floorId != floorId) {
      continue;
    }
    const double distance =
        wrentest::distanceToSegment(point, node(edge.startNodeId).point, node(edge.endNodeId).point);
    if (best < 0 || distance < bestDistance) {
      best = edge.id;
      bestDistance = distance;
    }
  }
  return best;
}

graph::IndoorLocation SimVenue::locationOf(const LocalPoint &point) const {
  // A level outside 1 to 3 gets floor id -1, while the level itself is passed on unchanged.
  const std::int64_t floorId = point.level >= 1 && point.level <= kFloors ? floorIdOfLevel(point.level) : -1;
  graph::IndoorLocation location(kPlane.latitudeOf(point), kPlane.longitudeOf(point), floorId, point.level,
                                 settings::Corvo);
  location.confidenceFactor = 1.0f;
  return location;
}

const wrentest::SurveyPoint &SimVenue::surveyPoint(std::int64_t floorId, std::size_t index) const {
  for (const SimFloor &floor : floors_) {
    if (floor.floorId == floorId) {
      // at() throws std::out_of_range for an index past the surveyed points, the same type as for
      // an unknown floor.
      return floor.survey.at(index);
    }
  }
  throw std::out_of_range("venue: no floor " + std::to_string(floorId));
}

std::string SimVenue::referenceFileName(std::int64_t floorId, const char *extension) {
  return "reference-" + std::to_string(floorId) + "." + extension;
}

std::string SimVenue::floorsDocument() const {
  std::string text = "[\n";
  for (std::size_t i = 0; i < floors_.size(); ++i) {
    const SimFloor &floor = floors_[i];
    text += "  {\"floorId\": " + std::to_string(floor.floorId) +
            ", \"floorLevel\": " + std::to_string(floor.level) + ", \"fingerprintReferenceFile\": \"" +
            referenceFileName(floor.floorId, "json") + "\", \"hierarchyKey\": \"sim/level-" +
            std::to_string(floor.level) + "\", \"comment\": \"Level " + std::to_string(floor.level) +
            " of the simulated venue\"}" + (i + 1 < floors_.size() ? ",\n" : "\n");
  }
  return text + "]\n";
}

// Writes one row per reading, so a point with eight readings repeats its position in eight rows.
// An unknown floor yields the header line alone.
std::string SimVenue::referenceCsv(std::int64_t floorId) const {
  // The six-column layout, after a header line that the reader skips.
  std::string text = "rssi,heading,chirpCount,beaconId,latitude,longitude\n";
  for (const SimFloor &floor : floors_) {
    if (floor.floorId != floorId) {
      continue;
    }
    for (const wrentest::SurveyPoint &point : floor.survey) {
      for (const wrentest::SurveyReading &reading : point.readings) {
        const wrentest::VenueBeacon &beacon = beacons_[reading.beacon];
        text += helpers::formatFixed(reading.rssi, 1) + "," + helpers::formatFixed(point.heading, 1) + "," +
                std::to_string(reading.chirpCount) + "," + beacon.uuid + "." + std::to_string(beacon.major) +
                "." + std::to_string(beacon.minor) + "," + helpers::formatFixed(point.latitude, 9) + "," +
                helpers::formatFixed(point.longitude, 9) + "\n";
      }
    }
  }
  return text;
}

void SimVenue::writeTo(const std::filesystem::path &directory) const {
  // Missing parents are created and an existing directory is accepted. The files follow one by
  // one, so a failure leaves those already written in place.
  std::filesystem::create_directories(directory);
  wrentest::writeTextFile(directory / "points.json", wrentest::pointsDocument(nodes_));
  wrentest::writeTextFile(directory / "segments.json", wrentest::segmentsDocument(edges_));
  // The path loss values are taken from the radio's own options, so the beacon document describes
  // the model that produced the survey.
  wrentest::writeTextFile(directory / "beacons.json",
                          wrentest::beaconsDocument(beacons_, options_.radio.base.rssiAtOneMeter,
                                                    options_.radio.base.pathLossExponent));
  wrentest::writeTextFile(directory / "floors.json", floorsDocument());
  for (const SimFloor &floor : floors_) {
    wrentest::writeTextFile(directory / referenceFileName(floor.floorId, "json"),
                            wrentest::referenceDocument(beacons_, floor.survey));
  }
  wrentest::writeTextFile(directory / referenceFileName(floors_.front().floorId, "csv"),
                          referenceCsv(floors_.front().floorId));
}

} // namespace algorithm::sim

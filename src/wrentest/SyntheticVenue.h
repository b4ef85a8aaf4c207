#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "wren/beacons/BeaconFamily.h"
#include "wren/beacons/FingerprintFloorData.h"
#include "wren/graph/IndoorLocation.h"
#include "wren/venue/Parser.h"
#include "wrentest/LocalPlane.h"
#include "wrentest/LocalPoint.h"
#include "wrentest/RadioModel.h"
#include "wrentest/VenueModel.h"

namespace algorithm::beacons {
class BeaconFamilies;
}
namespace algorithm::graph {
class Graph;
}

namespace algorithm::wrentest {

// The layout (coordinates, ids, floors) is described in README.md beside this file.

struct VenueFloor {
  std::int64_t floorId;
  int level;
  std::vector<std::int64_t> path;  // node ids in walking order along the corridor
  std::vector<SurveyPoint> survey; // along `path`, `surveySpacing` apart, both ends included
};

struct VenueOptions {
  std::uint64_t seed = 1;     // moves every beacon by up to 0.5 m along and 0.3 m across the corridor
  double surveySpacing = 1.0; // m between surveyed points
  RadioModel radio;
};

// A two-floor venue with a U-shaped corridor on each floor, stairs joining them, beacons along the
// corridors and a fingerprint survey, in the engine's own documents. Deterministic from its options.
class SyntheticVenue : public WalkVenue {
public:
  static constexpr const char *kUuid = "3D9C4E2A-7B51-4F08-9A6E-51C0D2B7E8F4";
  static constexpr std::uint16_t kMajor = 42;
  static constexpr double kOriginLatitude = 52.51;
  static constexpr double kOriginLongitude = 13.39;
  static constexpr std::int64_t kLowerFloorId = 201; // level 1
  static constexpr std::int64_t kUpperFloorId = 202; // level 2
  static constexpr int kChirpCount = 20;             // written into every reference reading

  explicit SyntheticVenue(const VenueOptions &options = {});

  const VenueOptions &options() const { return options_; }
  const RadioModel &radio() const { return options_.radio; }

  const std::vector<VenueFloor> &floors() const { return floors_; }
  const std::vector<VenueNode> &nodes() const override { return nodes_; }
  const std::vector<VenueEdge> &edges() const override { return edges_; }
  const std::vector<VenueBeacon> &beacons() const { return beacons_; }
  // Lookups by id; each throws std::out_of_range for an unknown id.
  const VenueFloor &floor(std::int64_t floorId) const;
  const VenueFloor &floorOfLevel(int level) const;

  // The engine location of a local point: latitude, longitude, floor id and level, confidence 1,
  // provider Corvo (as the readers give nodes); floor -1 for a level the venue lacks. Not rounded.
  graph::IndoorLocation locationOf(const LocalPoint &point) const override;
  const SurveyPoint &surveyPoint(std::int64_t floorId, std::size_t index) const override;
  // The local point of an engine location on the given level (inverse of locationOf).
  LocalPoint pointOf(const graph::IndoorLocation &location, int level) const;

  // The engine's documents as text.
  const std::string &pointsJson() const { return pointsJson_; }
  const std::string &segmentsJson() const { return segmentsJson_; }
  const std::string &beaconsJson() const { return beaconsJson_; }
  const std::string &referenceJson(std::int64_t floorId) const;

  // File names of the documents in a written directory.
  static constexpr const char *kPointsFile = "points.json";
  static constexpr const char *kSegmentsFile = "segments.json";
  static constexpr const char *kBeaconsFile = "beacons.json";
  static std::string referenceFileName(std::int64_t floorId); // "reference-<floorId>.json"
  // Writes the four documents (two references) into the directory, creating it when missing.
  // Throws std::runtime_error when a file cannot be written.
  void writeTo(const std::filesystem::path &directory) const;

  // The beacons' family as the engine bridge unpacks it from a venue (every threshold set).
  std::unique_ptr<beacons::BeaconFamily> makeBeaconFamily() const;

  // Through the engine's readers: the nodes (then the special markers) and the edges into the graph.
  void loadGraph(graph::Graph &graph) const;
  // The registered beacons; add makeBeaconFamily() to the families first to tie them to it.
  helpers::ParsedBeacons loadBeacons(beacons::BeaconFamilies *families) const;
  // A floor's reference as the engine is fed it: the JSON text (format 4), or the path of the file
  // that writeTo wrote into `directory` (format 3).
  beacons::FingerprintFloorData referenceByText(std::int64_t floorId) const;
  static beacons::FingerprintFloorData referenceByPath(const std::filesystem::path &directory,
                                                       std::int64_t floorId);

private:
  void build();
  void survey(VenueFloor &floor) const;
  void writeDocuments();

  VenueOptions options_;
  std::vector<VenueFloor> floors_;
  std::vector<VenueNode> nodes_;
  std::vector<VenueEdge> edges_;
  std::vector<VenueBeacon> beacons_;
  std::string pointsJson_;
  std::string segmentsJson_;
  std::string beaconsJson_;
  std::vector<std::string> referenceJson_; // one per floor, in floor order
};

} // namespace algorithm::wrentest

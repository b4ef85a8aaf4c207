#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "SimRadio.h"
#include "wrentest/VenueModel.h"

namespace algorithm::sim {

struct SimVenueOptions {
  std::uint64_t seed = 1;
  int beaconsPerFloor = 30;   // the two portal beacons included
  double surveySpacing = 1.0; // m between surveyed points
  SimRadioOptions radio;
};

struct SimFloor {
  std::int64_t floorId;
  int level;
  std::vector<wrentest::SurveyPoint> survey;
};

// A three-floor venue of 60 by 30 m a floor: a corridor loop with rooms on both sides, an open hall
// inside the loop, stairs off the west corridor and a lift off the north one joining all floors,
// the route graph along the corridors and across the hall, beacons of one family along the
// corridors and in the hall (none along the east corridor, a stretch of weak coverage at the
// venue's edge), a portal beacon at the stairs and at the lift, and a fingerprint survey of every
// floor's walkable area. Deterministic from its options. Not copyable: the radio refers to the
// beacons.
class SimVenue : public wrentest::WalkVenue {
public:
  static constexpr const char *kName = "Simulated venue";
  static constexpr std::int64_t kBuildingId = 1;
  static constexpr const char *kUuid = "5C1E7A2B-93D4-4F6E-B8A1-2D7C9E0F4B36";
  static constexpr std::uint16_t kMajor = 7;
  static constexpr int kFloors = 3;
  static constexpr double kWidth = 60.0;  // m, x
  static constexpr double kDepth = 30.0;  // m, y
  static constexpr int kSurveyChirps = 4; // one per facing, north, east, south and west
  static constexpr std::size_t kReferenceBeaconsPerPoint = 8;
  static constexpr int kMinBeaconsPerFloor = 4;
  static constexpr int kMaxBeaconsPerFloor = 99;
  static constexpr double kMinSurveySpacing = 0.25; // m
  static constexpr double kMaxSurveySpacing = 10.0;

  // Throws std::invalid_argument for options out of range.
  explicit SimVenue(const SimVenueOptions &options);
  SimVenue(const SimVenue &) = delete;
  SimVenue &operator=(const SimVenue &) = delete;

  const std::vector<wrentest::VenueNode> &nodes() const override { return nodes_; }
  const std::vector<wrentest::VenueEdge> &edges() const override { return edges_; }
  graph::IndoorLocation locationOf(const wrentest::LocalPoint &point) const override;
  const wrentest::SurveyPoint &surveyPoint(std::int64_t floorId, std::size_t index) const override;

  const std::vector<wrentest::VenueBeacon> &beacons() const { return beacons_; }
  const std::vector<SimFloor> &floors() const { return floors_; }
  const SimRadio &radio() const { return *radio_; }

  static std::int64_t floorIdOfLevel(int level) { return 300 + level; }
  // Node k (1 to 13, see SimVenue.cpp) of a level.
  static std::int64_t nodeId(int level, int k) { return level * 100 + k; }

  // The venue directory: points.json, segments.json, beacons.json, floors.json, one JSON reference a
  // floor (reference-<floorId>.json) and the first floor's reference also as CSV
  // (reference-<floorId>.csv). Throws std::runtime_error when a file cannot be written.
  void writeTo(const std::filesystem::path &directory) const;
  static std::string referenceFileName(std::int64_t floorId, const char *extension);

  std::string floorsDocument() const;
  std::string referenceCsv(std::int64_t floorId) const;

private:
  void buildGraph();
  void placeBeacons(std::uint64_t seed);
  void survey();
  std::int64_t nearestEdge(const wrentest::LocalPoint &point, std::int64_t floorId) const;

  SimVenueOptions options_;
  std::vector<wrentest::VenueNode> nodes_;
  std::vector<wrentest::VenueEdge> edges_;
  std::vector<wrentest::VenueBeacon> beacons_;
  std::vector<SimFloor> floors_;
  std::unique_ptr<SimRadio> radio_;
};

} // namespace algorithm::sim

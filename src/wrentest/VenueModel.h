#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "wren/beacons/BeaconIdentification.h"
#include "wren/graph/IndoorLocation.h"
#include "wrentest/LocalPoint.h"

namespace algorithm::wrentest {

// The pieces of a synthetic venue in its local plane, as its documents describe them.

struct VenueNode {
  std::int64_t id;
  std::string name;
  std::string portalId; // equal on the nodes a portal (stairs, lift) joins, else empty
  LocalPoint point;
  double latitude; // as written in the points document, so equal to what the reader gives
  double longitude;
  std::int64_t floorId;
};

struct VenueEdge {
  std::int64_t id;
  std::int64_t startNodeId;
  std::int64_t endNodeId;
  std::int64_t floorId;
  double length;  // m, in the local plane
  double bearing; // degrees clockwise from north, start to end
};

struct VenueBeacon {
  int id;
  std::string name;
  std::uint16_t major;
  std::uint16_t minor;
  LocalPoint point;
  double latitude;
  double longitude;
  std::int64_t floorId;
  float deploymentHeight; // m above its floor
  bool isPortal;
  std::string uuid;
  // As the engine's readers build it from the documents (decimal id texts).
  beacons::BeaconIdentification identification() const;
};

// A beacon's surveyed signal at one point, as written (dBm, rounded to 0.1 dB).
struct SurveyReading {
  std::size_t beacon; // index into the venue's beacons
  double rssi;        // dBm
  int chirpCount;     // chirps the value stands for
};

struct SurveyPoint {
  LocalPoint point;
  double latitude;
  double longitude;
  double heading;                      // the surveyor's heading, degrees
  std::int64_t edgeId;                 // the nearest edge (at a node: the edge that leaves it)
  std::vector<SurveyReading> readings; // the beacons listed for the point, in beacon order
};

// What a walk needs of a venue: its route graph in the local plane and the engine location of a
// point. Lookups throw std::out_of_range for an unknown id.
class WalkVenue {
public:
  virtual ~WalkVenue() = default;

  virtual const std::vector<VenueNode> &nodes() const = 0;
  virtual const std::vector<VenueEdge> &edges() const = 0;
  // Latitude, longitude, floor id and level of a point, confidence 1, provider Corvo.
  virtual graph::IndoorLocation locationOf(const LocalPoint &point) const = 0;
  virtual const SurveyPoint &surveyPoint(std::int64_t floorId, std::size_t index) const = 0;

  const VenueNode &node(std::int64_t id) const;
  const VenueEdge &edge(std::int64_t id) const;
};

} // namespace algorithm::wrentest

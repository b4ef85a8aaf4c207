#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "wren/graph/IndoorLocation.h"
#include "wrentest/LocalPoint.h"
#include "wrentest/SensorSampler.h"

namespace algorithm::wrentest {

class WalkVenue;

// The route of a walk through a venue: where it starts, then legs in order. Checked against the
// venue when the path is built.
class WalkPlan {
public:
  WalkPlan &startAt(std::int64_t nodeId);
  WalkPlan &startOnEdge(std::int64_t edgeId, double metresFromStart);
  WalkPlan &startAtSurveyPoint(std::int64_t floorId, std::size_t index);
  // The heading the user faces while standing before the first walking leg (default: that leg's
  // heading); only for a walk whose first leg stands or changes floor.
  WalkPlan &face(double heading);
  // Straight to a node along an edge on which the walk stands (an edge that ends at the node).
  WalkPlan &walkTo(std::int64_t nodeId);
  WalkPlan &stand(double seconds);
  // From the portal node the walk stands at to the node of the same portal on another floor; the
  // floor changes halfway. On the stairs the user steps all the way; in the lift the user stands.
  WalkPlan &takeStairs(std::int64_t nodeId, double seconds = 8.0);
  WalkPlan &takeLift(std::int64_t nodeId, double seconds);

  struct Leg {
    enum Kind { StartNode, StartEdge, StartSurvey, Face, Walk, Stand, Stairs, Lift } kind;
    std::int64_t id = 0;
    double value = 0;
    std::size_t index = 0;
  };
  const std::vector<Leg> &legs() const { return legs_; }

private:
  std::vector<Leg> legs_;
};

// Where the user is, and how, at one instant.
struct GroundTruth {
  graph::IndoorLocation location; // latitude, longitude, floor id and level; timestamp and heading set
  LocalPoint point;
  double heading = 0;       // degrees clockwise from north, the way the user and the phone face
  bool walking = false;     // stepping (walking a leg or on the stairs)
  std::int64_t edgeId = -1; // the edge walked or stood on; -1 on the stairs and in the lift
};

// A plan laid out in time: walking at a constant speed, turning at a constant rate centred on each
// change of direction (a U-turn turns clockwise). The venue must outlive the path.
class WalkPath : public MotionProfile {
public:
  // Throws std::invalid_argument for a plan that does not fit the venue, or a speed or turn rate
  // that is not positive.
  WalkPath(const WalkVenue &venue, const WalkPlan &plan, double walkingSpeed, double turnRate);

  double duration() const { return duration_; }
  // The truth `elapsed` seconds after the start, time-stamped `time`.
  GroundTruth truthAfter(double elapsed, double time) const;

  double headingAt(double elapsed) const override;
  double turnRateAt(double elapsed) const override;
  bool walkingAt(double elapsed) const override;

private:
  struct Phase {
    enum Kind { Stand, Walk, Stairs, Lift } kind;
    double t0; // s since the start
    double t1;
    LocalPoint from;
    LocalPoint to;
    double heading; // the way the user faces when not turning
    std::int64_t edgeId;
  };
  struct Turn {
    double t0;
    double t1;
    double from;  // degrees
    double delta; // degrees, signed: positive turns clockwise
  };

  void plan(const WalkPlan &plan);
  const Phase &phaseAt(double elapsed) const;

  const WalkVenue &venue_;
  double walkingSpeed_;
  double turnRate_;
  std::vector<Phase> phases_;
  std::vector<Turn> turns_;
  double initialHeading_ = 0;
  double duration_ = 0;
};

} // namespace algorithm::wrentest

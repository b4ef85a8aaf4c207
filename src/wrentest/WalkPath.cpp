/*
 * Lays the legs of a plan out in time and tells where the user is, which way they face and whether
 * they step at a given moment. WalkPlan only records legs. The constructor checks them against the
 * venue, carrying position, edge and time from leg to leg, and fills a gapless list of phases,
 * then a list of turns from the headings of neighbouring phases. Nothing changes after that: the
 * queries read the two lists, with times in seconds since the start.
 */
#include "wrentest/WalkPath.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>
#include <stdexcept>
#include <string>

#include "wrentest/LocalPlane.h"
#include "wrentest/VenueModel.h"

namespace algorithm::wrentest {
namespace {

constexpr double kDegreesPerRadian = 180.0 / std::numbers::pi;
constexpr double kOnEdge = 1e-6; // m: a point this close to an edge lies on it

double normalizeHeading(double degrees) {
  // fmod keeps the sign of its argument: 450 gives 90, but -90 stays -90 and needs the 360 added
  // to become 270.
  const double wrapped = std::fmod(degrees, 360.0);
  return wrapped < 0 ? wrapped + 360.0 : wrapped;
}

// The signed turn from one heading to another, in (-180, 180].
double turnBetween(double from, double to) {
  // From 350 to 10 gives 20; from 10 to 350 gives 340, hence -20. A U-turn gives exactly 180 and
  // stays positive.
  const double delta = normalizeHeading(to - from);
  return delta > 180.0 ? delta - 360.0 : delta;
}

// Compares the plane position only; the caller must compare levels itself, since portal nodes on
// two floors may share x and y.
bool samePlace(const LocalPoint &a, const LocalPoint &b) {
  return std::hypot(a.x - b.x, a.y - b.y) < kOnEdge;
}

void requirePositive(double value, const char *name) {
  // Infinity passes the first test, so the second is needed. Both checked values are divisors
  // later.
  if (!(value > 0.0) || !std::isfinite(value)) {
    throw std::invalid_argument(std::string("WalkPath: ") + name + " must be positive");
  }
}

} // namespace

// ---- WalkPlan ----------------------------------------------------------------------------------

WalkPlan &WalkPlan::startAt(std::int64_t nodeId) {
  legs_.push_back({Leg::StartNode, nodeId});
  return *this;
}
WalkPlan &WalkPlan::startOnEdge(std::int64_t edgeId, double metresFromStart) {
  legs_.push_back({Leg::StartEdge, edgeId, metresFromStart});
  return *this;
}
WalkPlan &WalkPlan::startAtSurveyPoint(std::int64_t floorId, std::size_t index) {
  // The floor id travels in `id`; the 0 fills `value` so that the index lands in its own field.
  legs_.push_back({Leg::StartSurvey, floorId, 0, index});
  return *this;
}
WalkPlan &WalkPlan::face(double heading) {
  legs_.push_back({Leg::Face, 0, heading});
  return *this;
}
WalkPlan &WalkPlan::walkTo(std::int64_t nodeId) {
  legs_.push_back({Leg::Walk, nodeId});
  return *this;
}
WalkPlan &WalkPlan::stand(double seconds) {
  legs_.push_back({Leg::Stand, 0, seconds});
  return *this;
}
WalkPlan &WalkPlan::takeStairs(std::int64_t nodeId, double seconds) {
  legs_.push_back({Leg::Stairs, nodeId, seconds});
  return *this;
}
WalkPlan &WalkPlan::takeLift(std::int64_t nodeId, double seconds) {
  legs_.push_back({Leg::Lift, nodeId, seconds});
  return *this;
}

// ---- WalkPath ----------------------------------------------------------------------------------

WalkPath::WalkPath(const WalkVenue &venue, const WalkPlan &walkPlan, double walkingSpeed, double turnRate)
    : venue_(venue), walkingSpeed_(walkingSpeed), turnRate_(turnRate) {
  requirePositive(walkingSpeed_, "walkingSpeed");
  requirePositive(turnRate_, "turnRate");
  plan(walkPlan);
}

void WalkPath::plan(const WalkPlan &walkPlan) {
  const auto &legs = walkPlan.legs();
  // Relies on the order of Leg::Kind, where the three start kinds come first. A new start kind
  // must go before StartSurvey.
  if (legs.empty() || legs.front().kind > WalkPlan::Leg::StartSurvey) {
    throw std::invalid_argument("WalkPath: a plan starts with startAt, startOnEdge or startAtSurveyPoint");
  }
  LocalPoint at;
  std::int64_t edgeId = -1;
  const WalkPlan::Leg &start = legs.front();
  try {
    if (start.kind == WalkPlan::Leg::StartNode) {
      const VenueNode &node = venue_.node(start.id);
      at = node.point;
      // The first edge in venue order that touches the node counts as the one stood on; a node
      // without edges leaves -1.
      for (const VenueEdge &edge : venue_.edges()) {
        if (edge.startNodeId == node.id || edge.endNodeId == node.id) {
          edgeId = edge.id;
          break;
        }
      }
    } else if (start.kind == WalkPlan::Leg::StartEdge) {
      const VenueEdge &edge = venue_.edge(start.id);
      if (start.value < 0 || start.value > edge.length) {
        throw std::invalid_argument("WalkPath: startOnEdge lies beyond the edge");
      }
      const LocalPoint &a = venue_.node(edge.startNodeId).point;
      const LocalPoint &b = venue_.node(edge.endNodeId).point;
      // Metres become a fraction of the edge: 4 m along a 10 m edge gives 0.4.
      const double t = start.value / edge.length;
      at = {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.level};
      edgeId = edge.id;
    } else {
      const SurveyPoint &point = venue_.surveyPoint(start.id, start.index);
      at = point.point;
      edgeId = point.edgeId;
    }
  } catch (const std::out_of_range &error) {
    throw std::invalid_argument(std::string("WalkPath: ") + error.what());
  }

  double time = 0; // phases and turns keep time since the start, which is exact enough for metres
  std::optional<double> facing;
  for (std::size_t i = 1; i < legs.size(); ++i) {
    const WalkPlan::Leg &leg = legs[i];
    switch (leg.kind) {
    case WalkPlan::Leg::Face:
      // Once a phase exists the initial heading is settled. Before that, a second face replaces
      // the first.
      if (!phases_.empty()) {
        throw std::invalid_argument("WalkPath: face comes before the first leg");
      }
      facing = normalizeHeading(leg.value);
      break;
    case WalkPlan::Leg::Walk: {
      const VenueNode *target = nullptr;
      try {
        target = &venue_.node(leg.id);
      } catch (const std::out_of_range &error) {
        throw std::invalid_argument(std::string("WalkPath: ") + error.what());
      }
      const VenueEdge *along = nullptr;
      // The edge must end at the target and pass through the current position, which may lie
      // mid-edge. At a corner several edges hold the position, and the target decides between
      // them.
      for (const VenueEdge &edge : venue_.edges()) {
        if ((edge.startNodeId == target->id || edge.endNodeId == target->id) &&
            venue_.node(edge.startNodeId).point.level == at.level &&
            distanceToSegment(at, venue_.node(edge.startNodeId).point, venue_.node(edge.endNodeId).point) <
                kOnEdge) {
          along = &edge;
          break;
        }
      }
      if (along == nullptr) {
        throw std::invalid_argument("WalkPath: no edge leads from the walk's position to node " +
                                    std::to_string(leg.id));
      }
      const double length = std::hypot(target->point.x - at.x, target->point.y - at.y);
      // Walking to the node already stood at adds no phase, as one without duration would make
      // truthAfter divide by zero. The edge is still taken over below.
      if (length > 0) {
        // x goes first in atan2 so that 0 is north and angles grow clockwise: a target due east,
        // with dx 5 and dy 0, gives 90.
        const double heading =
            normalizeHeading(std::atan2(target->point.x - at.x, target->point.y - at.y) * kDegreesPerRadian);
        const double t1 = time + length / walkingSpeed_;
        phases_.push_back({Phase::Walk, time, t1, at, target->point, heading, along->id});
        time = t1;
      }
      at = target->point;
      edgeId = along->id;
      break;
    }
    case WalkPlan::Leg::Stand:
    case WalkPlan::Leg::Stairs:
    case WalkPlan::Leg::Lift: {
      if (!(leg.value > 0.0)) {
        throw std::invalid_argument("WalkPath: stand, takeStairs and takeLift take a positive duration");
      }
      LocalPoint to = at;
      // `edge` is what this phase reports, while `edgeId` carries on to later legs; they differ
      // for stairs and lift.
      std::int64_t edge = edgeId;
      if (leg.kind != WalkPlan::Leg::Stand) {
        const VenueNode *from = nullptr;
        for (const VenueNode &node : venue_.nodes()) {
          // Nodes without a portal are skipped, as two empty portal ids would otherwise match as
          // the same portal.
          if (!node.portalId.empty() && node.point.level == at.level && samePlace(node.point, at)) {
            from = &node;
          }
        }
        const VenueNode *target = nullptr;
        try {
          target = &venue_.node(leg.id);
        } catch (const std::out_of_range &error) {
          throw std::invalid_argument(std::string("WalkPath: ") + error.what());
        }
        if (from == nullptr || target->portalId != from->portalId || target->point.level == at.level) {
          throw std::invalid_argument("WalkPath: takeStairs and takeLift lead from a portal node to the same "
                                      "portal on another floor");
        }
        to = target->point;
        edge = -1;
        // A stand after the floor change needs an edge on the new floor, so the first one touching
        // the target is carried on.
        for (const VenueEdge &candidate : venue_.edges()) {
          if (candidate.startNodeId == target->id || candidate.endNodeId == target->id) {
            edgeId = candidate.id;
            break;
          }
        }
      }
      const Phase::Kind kind = leg.kind == WalkPlan::Leg::Stand
                                   ? Phase::Stand
                                   : (leg.kind == WalkPlan::Leg::Stairs ? Phase::Stairs : Phase::Lift);
      // The heading 0.0 is overwritten below, once the initial heading is known.
      phases_.push_back({kind, time, time + leg.value, at, to, 0.0, edge});
      time += leg.value;
      at = to;
      break;
    }
    default:
      throw std::invalid_argument("WalkPath: a plan has one start");
    }
  }
  if (phases_.empty()) {
    throw std::invalid_argument("WalkPath: the plan has no leg");
  }
  duration_ = time;

  if (facing && phases_.front().kind == Phase::Walk) {
    throw std::invalid_argument("WalkPath: face is for a walk that starts standing");
  }
  // Headings: walking legs face their way; standing and the stairs keep the heading before them.
  initialHeading_ = facing.value_or(0.0);
  if (!facing) {
    // Without face, the user already looks along the first walking leg, so standing before it
    // causes no turn. A plan without walking keeps 0.
    for (const Phase &phase : phases_) {
      if (phase.kind == Phase::Walk) {
        initialHeading_ = phase.heading;
        break;
      }
    }
  }
  double heading = initialHeading_;
  // Walking at 90, standing, then walking at 180 gives the stand a heading of 90, so the turn
  // falls at the end of the stand.
  for (Phase &phase : phases_) {
    if (phase.kind != Phase::Walk) {
      phase.heading = heading;
    }
    heading = phase.heading;
  }
  // A change of heading between two phases is a turn at the turn rate, centred on the boundary
  // and kept within half of either phase.
  for (std::size_t i = 0; i + 1 < phases_.size(); ++i) {
    const double delta = turnBetween(phases_[i].heading, phases_[i + 1].heading);
    if (std::abs(delta) < 1e-9) {
      continue;
    }
    const double boundary = phases_[i].t1;
    // A 90 degree turn at 60 degrees per second takes 1.5 s, so half is 0.75 s. If the next phase
    // lasts 1 s, half shrinks to 0.5 s and the turn runs at 90 degrees per second instead. These
    // limits keep neighbouring turns from overlapping, which headingAt relies on.
    const double half = std::min({std::abs(delta) / turnRate_ / 2.0, (phases_[i].t1 - phases_[i].t0) / 2.0,
                                  (phases_[i + 1].t1 - phases_[i + 1].t0) / 2.0});
    turns_.push_back({boundary - half, boundary + half, phases_[i].heading, delta});
  }
}

const WalkPath::Phase &WalkPath::phaseAt(double time) const {
  for (const Phase &phase : phases_) {
    // A shared boundary belongs to the later phase. Times before the start give the first phase,
    // times from the end onwards the last.
    if (time < phase.t1) {
      return phase;
    }
  }
  return phases_.back();
}

double WalkPath::headingAt(double time) const {
  double heading = initialHeading_;
  for (const Turn &turn : turns_) {
    // Turns are in time order: each finished one sets the heading, and the first unfinished one
    // ends the search. Halfway through a turn from 350 by 20 the sum is 360, which the final
    // normalisation makes 0.
    if (time >= turn.t1) {
      heading = turn.from + turn.delta;
    } else {
      if (time > turn.t0) {
        heading = turn.from + turn.delta * (time - turn.t0) / (turn.t1 - turn.t0);
      }
      break;
    }
  }
  return normalizeHeading(heading);
}

double WalkPath::turnRateAt(double time) const {
  for (const Turn &turn : turns_) {
    if (time > turn.t0 && time < turn.t1) {
      // The rate really used, signed, which exceeds turnRate_ for a turn shortened by a brief
      // phase.
      return turn.delta / (turn.t1 - turn.t0);
    }
  }
  return 0.0;
}

bool WalkPath::walkingAt(double time) const {
  const Phase::Kind kind = phaseAt(time).kind;
  return kind == Phase::Walk || kind == Phase::Stairs;
}

GroundTruth WalkPath::truthAfter(double elapsed, double time) const {
  const Phase &phase = phaseAt(elapsed);
  LocalPoint point = phase.from;
  if (phase.kind == Phase::Walk) {
    // The clamp keeps the user at an end of the leg when the time lies outside the walk.
    const double t = std::clamp((elapsed - phase.t0) / (phase.t1 - phase.t0), 0.0, 1.0);
    point = {phase.from.x + (phase.to.x - phase.from.x) * t, phase.from.y + (phase.to.y - phase.from.y) * t,
             phase.from.level};
  } else if ((phase.kind == Phase::Stairs || phase.kind == Phase::Lift) &&
             elapsed >= (phase.t0 + phase.t1) / 2.0) {
    // Stairs from 20 s to 28 s report the old floor before 24 s and the new one from 24 s on, with
    // no positions in between.
    point = phase.to;
  }
  const double heading = headingAt(elapsed);
  graph::IndoorLocation location = venue_.locationOf(point);
  // `time` is only the stamp; position and heading come from `elapsed`.
  location.timestamp = time;
  location.heading = heading;
  return {location, point, heading, phase.kind == Phase::Walk || phase.kind == Phase::Stairs, phase.edgeId};
}

} // namespace algorithm::wrentest

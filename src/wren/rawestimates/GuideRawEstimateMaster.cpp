/*
 * Plays a fed plan back as a series of dots, advancing by one step per query and not by elapsed
 * time. Feeding or resetting a plan with at least two waypoints sets the state to Waiting; the
 * first query after the delay answers waypoint 0 and switches to Walking; the step that reaches
 * the last waypoint returns to Idle. Each query stores its dot in currentDot, from which the next
 * step is measured.
 */
#include "wren/rawestimates/GuideRawEstimateMaster.h"

#include <string>

#include "wren/graph/Geometry.h"
#include "wren/helpers/Clock.h"
#include "wren/settings/Settings.h"

namespace algorithm {

using namespace settings;

namespace {

constexpr float kDotConfidence = 0.5f;

// Exact comparison is intended: it detects that a move ended on the waypoint itself, not merely
// near it.
bool samePlace(const graph::IndoorLocation &a, const graph::IndoorLocation &b) {
  return a.latitude == b.latitude && a.longitude == b.longitude && a.floorId == b.floorId;
}

} // namespace

GuideRawEstimateMaster::GuideRawEstimateMaster(Settings *settings)
    : EstimatedLocationBase(Guide, RegionIndoorBle | RegionIndoorNoBle, FeedWithGuidePlan,
                            RespondWithLatLon | RespondWithFloor, settings),
      startTime(creationTime) {
  // The plan has no waypoints yet, so the state stays Idle.
  reset(RT_FULL);
}

void GuideRawEstimateMaster::feedData(DataFeedType type, const FeedPayload &data) {
  EstimatedLocationBase::feedData(type, data);
  if (type != FeedWithGuidePlan) {
    return;
  }
  if (const GuidePlan *newPlan = payloadAs<GuidePlan>(data)) {
    feedWithGuidePlan(*newPlan);
  }
}

void GuideRawEstimateMaster::feedWithGuidePlan(const GuidePlan &newPlan) {
  plan = newPlan;
  startTime = helpers::doubletime();
  // A plan with fewer than two waypoints also stops a walk already in progress.
  guideState = walkable() ? Waiting : Idle;
  plan.log();
}

void GuideRawEstimateMaster::reset(ResetType type) {
  EstimatedLocationBase::reset(type);
  if (walkable()) {
    startTime = helpers::doubletime();
    guideState = Waiting;
  }
}

graph::IndoorLocation GuideRawEstimateMaster::startRunning() {
  waypointIndex = 0;
  dotCount = 0;
  if (!walkable()) {
    return graph::IndoorLocation(Guide);
  }
  nextWaypoint = plan.locations.at(1);
  return plan.locations.at(0);
}

graph::IndoorLocation GuideRawEstimateMaster::nextDot() {
  graph::IndoorLocation dot = helpers::moveTo(currentDot, nextWaypoint, plan.stepLength);
  ++dotCount;
  if (!samePlace(dot, nextWaypoint)) {
    return dot;
  }
  // The step passed the waypoint: the rest of it goes along the next leg.
  const double passed = currentDot.distanceFrom2D(nextWaypoint);
  // With three waypoints, index 0 passes the test (2 < 3) and turns the corner, while index 1
  // fails it (3 < 3) and ends the walk. For a 1 m step begun 0.5 m before a corner, passed is 0.5
  // and the remaining 0.5 m goes along the next leg.
  if (waypointIndex + 2 < plan.locations.size()) {
    ++waypointIndex;
    const graph::IndoorLocation reached = plan.locations.at(waypointIndex);
    nextWaypoint = plan.locations.at(waypointIndex + 1);
    dot = helpers::moveTo(reached, nextWaypoint, plan.stepLength - passed);
  } else {
    guideState = Idle;
  }
  return dot;
}

EstimatedLocationData GuideRawEstimateMaster::getCookedEstimatedLocation() {
  status = STA_getCookedEstimatedLocation;
  graph::IndoorLocation dot(Guide);
  if (guideState == Walking) {
    // The step that ends the walk sets Idle but still returns its dot; the query after it gets an
    // invalid one.
    dot = nextDot();
  } else if (guideState == Waiting && helpers::doubletime() >= startTime + plan.delayBeforeStart) {
    dot = startRunning();
    guideState = Walking;
  }
  dot.provider = Guide;
  // The floor follows the last blue dot, whatever floor the waypoints name.
  dot.floorId = settings->lastBlueDot.floorId;
  if (dot.isValid()) {
    dot.confidenceFactor = kDotConfidence;
    dot.description = "[" + std::to_string(dotCount) + "]";
  }
  currentDot = dot;
  settings->guideDot = dot;
  lastReturnedLocation = dot;
  if (dot.isValid()) {
    lastGoodLocation = dot;
  }
  return EstimatedLocationData(dot);
}

} // namespace algorithm

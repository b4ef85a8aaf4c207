#pragma once

#include "wren/graph/IndoorLocation.h"
#include "wren/rawestimates/EstimatedLocationBase.h"
#include "wren/rawestimates/GuidePlan.h"

namespace algorithm {

// A simulated walk for demonstrations and tests: after the plan's delay, one dot per query steps along
// the plan's waypoints, then the walk ends on the last one.
class GuideRawEstimateMaster final : public EstimatedLocationBase {
public:
  enum GuideState : int { Idle = 0, Waiting = 1, Walking = 2 };

  GuidePlan plan;
  double startTime = 0; // when the plan was fed or the walk restarted
  int guideState = Idle;
  unsigned long waypointIndex = 0;    // the waypoint last passed
  graph::IndoorLocation currentDot;   // the dot answered last
  graph::IndoorLocation nextWaypoint; // the waypoint being approached
  long dotCount = 0;                  // dots produced since the walk started

  explicit GuideRawEstimateMaster(settings::Settings *settings);

  // Only plans are handled; a null plan or a record of another kind is ignored.
  void feedData(settings::DataFeedType type, const FeedPayload &data) override;
  // Any reset starts a walkable plan again, after its delay.
  void reset(settings::ResetType type) override;
  EstimatedLocationData getCookedEstimatedLocation() override;

  void feedWithGuidePlan(const GuidePlan &newPlan);

private:
  bool walkable() const { return plan.locations.size() >= 2; }
  graph::IndoorLocation startRunning();
  graph::IndoorLocation nextDot();
};

} // namespace algorithm

#pragma once

#include <string>

#include "wren/graph/IndoorLocation.h"
#include "wren/settings/Enumerations.h"

namespace algorithm::graph {
class EstimatedEdgePosition;
}

namespace algorithm {

// What one engine run made of the user's motion: the motion, where the best candidate position
// travels on the route graph, and the heading that goes with it.
struct Step {
  double timestamp;
  settings::MotionType motionType = settings::MT_UNINITIALIZED;
  graph::IndoorLocation from; // the node travelled away from
  graph::IndoorLocation to;   // the node travelled toward
  float edgeLength = 0;       // m
  double distance = 0;        // m from `from` to the position
  double compassHeading = -999;

  // Cleared, stamped now.
  Step();
  explicit Step(settings::MotionType motion);
  Step(settings::MotionType motion, double heading);
  // From the position's direction of travel on its edge.
  Step(const graph::EstimatedEdgePosition &position, settings::MotionType motion, double heading);

  // Back to the cleared values, stamped now.
  void clear();
  std::string toString() const;
};

} // namespace algorithm

#pragma once

#include "wren/graph/IndoorLocationList.h"

namespace algorithm {

// A simulated walk for the Guide master: the waypoints in walking order, how far each dot steps and how
// long the walk waits before it starts.
struct GuidePlan {
  float delayBeforeStart = 5.0f; // seconds
  float stepLength = 0.8534f;    // metres per dot
  graph::IndoorLocationList locations;

  // Writes the plan to the diagnostic text, one line per waypoint.
  void log() const;
  // Empties the waypoints.
  void clear();
};

} // namespace algorithm

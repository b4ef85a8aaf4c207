#pragma once

#include "wren/graph/Edge.h"
#include "wren/graph/IndoorLocation.h"
#include "wren/graph/Node.h"

namespace algorithm::settings {
class Settings;
}

namespace algorithm::helpers {

// Geometry of locations against route-graph edges. The projection works in the plane of latitude and
// longitude degrees.

// A copy of `location` moved onto the line through the edge's nodes, not clamped to the segment, on
// the edge's floor with the start node's level, time stamped now. On an edge whose nodes share one
// position the result is that position. Without an edge the copy keeps its position.
graph::IndoorLocation createNewIntersectionPoint(const graph::IndoorLocation &location,
                                                 const graph::Edge *edge);
// The location itself when it lies between the edge's nodes, else the nearer node's location.
graph::IndoorLocation adjustedIntersection(const graph::IndoorLocation &location, const graph::Edge *edge);
// Some direction of one edge lies within 35 degrees of some direction of the other.
bool areEdgesParallel(const graph::Edge *first, const graph::Edge *second);
// True when the heading walks along the edge away from `node`, within the settings' turn tolerance.
// `delta` (when given) receives the angle between the heading and that direction, 180 when false.
bool isUserHeadingAwayFromNode(double heading, const graph::Node *node, const graph::Edge *edge,
                               double *delta, const settings::Settings *settings);

} // namespace algorithm::helpers

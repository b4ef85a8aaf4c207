/*
 * Projects locations onto edges, limits them to the edge's ends and compares directions. Positions
 * are read from the nodes at each call, while directions come from the headings stored in the
 * edge, so those must have been computed beforehand.
 */
#include "wren/graph/EdgeGeometry.h"

#include <cmath>

#include "wren/graph/Geometry.h"
#include "wren/helpers/Angles.h"
#include "wren/helpers/Clock.h"
#include "wren/settings/Settings.h"

namespace algorithm::helpers {

graph::IndoorLocation createNewIntersectionPoint(const graph::IndoorLocation &location,
                                                 const graph::Edge *edge) {
  graph::IndoorLocation result = location;
  result.timestamp = doubletime();
  if (edge == nullptr || edge->startNode == nullptr || edge->endNode == nullptr) {
    return result;
  }
  const graph::IndoorLocation &a = edge->startNode->getLocation();
  const graph::IndoorLocation &b = edge->endNode->getLocation();
  const double dLatitude = b.latitude - a.latitude;
  const double dLongitude = b.longitude - a.longitude;
  const double lengthSquared = dLatitude * dLatitude + dLongitude * dLongitude;
  // t is the fraction of the way along the edge: 0 at the start node, 1 at the end node, outside
  // that range beyond them. For a = (0, 0), b = (0, 4) and a location (3, 1), t = 4 / 16 = 0.25,
  // giving (0, 1). A zero length would divide by zero, so t stays 0 and the start position
  // results.
  const double t =
      lengthSquared > 0
          ? ((location.latitude - a.latitude) * dLatitude + (location.longitude - a.longitude) * dLongitude) /
                lengthSquared
          : 0.0;
  result.latitude = a.latitude + t * dLatitude;
  result.longitude = a.longitude + t * dLongitude;
  result.floorId = edge->floorId;
  result.floorLevel = a.floorLevel;
  return result;
}

graph::IndoorLocation adjustedIntersection(const graph::IndoorLocation &location, const graph::Edge *edge) {
  if (edge == nullptr || edge->startNode == nullptr || edge->endNode == nullptr) {
    return location;
  }
  const graph::IndoorLocation &start = edge->startNode->getLocation();
  const graph::IndoorLocation &end = edge->endNode->getLocation();
  const double toStart = computeDistance2D(location, start);
  const double toEnd = computeDistance2D(location, end);
  const double length = computeDistance2D(start, end);
  // Between the nodes means nearer to both than they are to each other. On a 20 m edge, a point 5
  // m past the end is 25 m from the start, so it moves to the end. Equal distances that fail this
  // test also give the end.
  if (length > toStart && length > toEnd) {
    return location;
  }
  return toStart < toEnd ? start : end;
}

bool areEdgesParallel(const graph::Edge *first, const graph::Edge *second) {
  if (first == nullptr || second == nullptr) {
    return false;
  }
  constexpr double tolerance = 35;
  // Both directions of each edge are tried, so edges drawn opposite ways still match: 0/180
  // against 180/0.
  for (double mine : first->headings) {
    for (double theirs : second->headings) {
      if (areHeadingsAlign(mine, theirs, tolerance)) {
        return true;
      }
    }
  }
  return false;
}

bool isUserHeadingAwayFromNode(double heading, const graph::Node *node, const graph::Edge *edge,
                               double *delta, const settings::Settings *settings) {
  // Set before the checks, so each false return leaves 180 behind.
  if (delta != nullptr) {
    *delta = 180;
  }
  if (edge == nullptr || settings == nullptr) {
    return false;
  }
  const graph::Node *toward =
      edge->getHeadingNode(heading, static_cast<float>(settings->DEGREE_OF_TOLERANCE_TURN));
  if (toward == nullptr || *toward == node) {
    return false;
  }
  // Picks the stored direction that leads to the node being approached: [1] runs back to the
  // start.
  const double edgeHeading = toward == edge->startNode ? edge->headings[1] : edge->headings[0];
  // Folds the difference across north: heading 350 against 0 gives 350, then 360 - 350 = 10. This
  // relies on both angles lying in [0, 360).
  const double d = std::fabs(edgeHeading - heading);
  if (delta != nullptr) {
    *delta = d > 180 ? 360 - d : d;
  }
  return true;
}

} // namespace algorithm::helpers

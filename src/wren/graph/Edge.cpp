/*
 * Derives an edge's length, headings and name from its two nodes and matches a walking heading
 * against those headings. The derived values are copies: computeEdge must run before headings are
 * matched, and again after a node moves or is renamed.
 */
#include "wren/graph/Edge.h"

#include "wren/graph/Geometry.h"
#include "wren/graph/Node.h"
#include "wren/helpers/Angles.h"

namespace algorithm::graph {

Edge::Edge(std::int64_t id, Node *startNode, Node *endNode, std::int64_t floorId)
    : id(id), startNode(startNode), endNode(endNode), floorId(floorId) {}

void Edge::computeEdge() {
  // With a node missing, earlier values stay as they were.
  if (startNode == nullptr || endNode == nullptr) {
    return;
  }
  const IndoorLocation &start = startNode->getLocation();
  const IndoorLocation &end = endNode->getLocation();
  length = helpers::computeDistance2D(start, end);
  const std::array<double, 2> directions = helpers::directionsBetweenTwoPoints(start, end);
  headings[0] = directions[0];
  headings[1] = directions[1];
  const std::string &startName = startNode->getName();
  const std::string &endName = endNode->getName();
  name.clear();
  // The 3 covers two parentheses and a comma.
  name.reserve(startName.size() + endName.size() + 3);
  name.append("(").append(startName).append(",").append(endName).append(")");
}

Node *Edge::getHeadingNode(double heading, float tolerance) const {
  // With headings 0 and 180, walking at 10 yields the end node and 190 the start node. If the
  // tolerance admits both, the end node wins.
  if (helpers::areCompassHeadingAlignWithEdgeHeading(heading, headings[0], tolerance)) {
    return endNode;
  }
  if (helpers::areCompassHeadingAlignWithEdgeHeading(heading, headings[1], tolerance)) {
    return startNode;
  }
  return nullptr;
}

} // namespace algorithm::graph

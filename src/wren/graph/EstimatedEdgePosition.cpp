/*
 * Places a candidate on one edge of the route graph and keeps its direction and two countdowns.
 * The constructor clears all state, then snaps a location too far from either node onto the nearer
 * one. setDirectionToward first lets orientToward choose the travel direction, then judges the
 * heading against the node left behind. The window and the compass weight are started by one call
 * and run down by repeated decrements, with their sizes read from the shared settings.
 */
#include "wren/graph/EstimatedEdgePosition.h"

#include "wren/graph/EdgeGeometry.h"
#include "wren/graph/Geometry.h"
#include "wren/helpers/NumberFormat.h"
#include "wren/settings/Settings.h"

namespace algorithm::graph {

EstimatedEdgePosition::EstimatedEdgePosition(Edge *edge, const IndoorLocation &location,
                                             settings::Settings *settings)
    : settings(settings) {
  // Must run before the edge is stored, since it nulls the edge, and before the early return,
  // which would otherwise leave fields unset.
  clear();
  this->edge = edge;
  here = location;
  if (edge == nullptr || edge->startNode == nullptr || edge->endNode == nullptr) {
    return;
  }
  const IndoorLocation &start = edge->startNode->getLocation();
  const IndoorLocation &end = edge->endNode->getLocation();
  const double toStart = helpers::computeDistance2D(location, start);
  const double toEnd = helpers::computeDistance2D(location, end);
  // On a 10 m edge, a location 3 m before the start is 3 m and 13 m from the nodes, so it snaps to
  // the start. The negated test also sends NaN distances here.
  if (!(toStart < edge->length && toEnd < edge->length)) {
    here = toStart < toEnd ? start : end;
  }
}

EstimatedEdgePosition::EstimatedEdgePosition(const EstimatedEdgePosition &other, settings::Settings *settings)
    : EstimatedEdgePosition(other) {
  this->settings = settings;
}

void EstimatedEdgePosition::clear() {
  here.clear(settings::None, "cleared");
  windowLeft = 0;
  compassWeight = 0;
  atEnd = false;
  strikes = 0;
  edge = nullptr;
  headingOfTravel = -1;
  distanceFromRawPosition = 0;
  deltaAngleHeading = -1;
  onHighlightedRoute = 0;
  bypassCount = 0;
  endNode = nullptr;
  deadEndCount = 0;
  fromLocation.clear(settings::None, "cleared");
  towardLocation.clear(settings::None, "cleared");
}

void EstimatedEdgePosition::enableSignificantEventWindow() {
  windowLeft = settings->gyro.significantEventWindowDuration;
}

void EstimatedEdgePosition::decrementTimeLeftOnSignificantEventWindow() {
  // The last step may pass below zero, which still reads as closed.
  if (windowLeft > 0) {
    windowLeft -= settings->ALGORITHM_INTERVAL;
  }
}

void EstimatedEdgePosition::setWeightedCompassValue() { compassWeight = settings->COMPASS_VALUE_MAX_WEIGHT; }

void EstimatedEdgePosition::decrementWeightedCompassValue() {
  if (compassWeight > 0) {
    --compassWeight;
  }
}

double EstimatedEdgePosition::getWeightedCompassValue() const {
  const int maximum = settings->COMPASS_VALUE_MAX_WEIGHT;
  // The cast avoids integer division: 4 left of 7 gives about 0.57, not 0.
  return maximum > 0 ? static_cast<double>(compassWeight) / maximum : 0.0;
}

const Node *EstimatedEdgePosition::orientToward(const Node *node) {
  if (edge == nullptr || edge->startNode == nullptr || edge->endNode == nullptr) {
    return nullptr;
  }
  // Any node that does not match the start, null included, means travel toward the end node.
  if (*edge->startNode == node) {
    headingOfTravel = static_cast<float>(edge->headings[1]);
    fromLocation = edge->endNode->getLocation();
    towardLocation = edge->startNode->getLocation();
    return edge->endNode;
  }
  headingOfTravel = static_cast<float>(edge->headings[0]);
  fromLocation = edge->startNode->getLocation();
  towardLocation = edge->endNode->getLocation();
  return edge->startNode;
}

bool EstimatedEdgePosition::setDirectionToward(const Node *node, double heading) {
  const Node *leftBehind = orientToward(node);
  if (leftBehind == nullptr) {
    return false;
  }
  return helpers::isUserHeadingAwayFromNode(heading, leftBehind, edge, &deltaAngleHeading, settings);
}

float EstimatedEdgePosition::getDistanceTotal() const {
  return edge != nullptr ? static_cast<float>(edge->length) : 0.0f;
}

std::string EstimatedEdgePosition::toString() const {
  return "[" + fromLocation.toStringShort() + "->" + here.toStringShort() + "->" +
         towardLocation.toStringShort() + ";" + helpers::formatSignificant(getDistanceSoFar(), 6) + "/" +
         helpers::formatSignificant(getDistanceTotal(), 6) + "m]";
}

} // namespace algorithm::graph

#pragma once

#include <string>

#include "wren/graph/Edge.h"
#include "wren/graph/IndoorLocation.h"
#include "wren/graph/Node.h"

namespace algorithm::settings {
class Settings;
}

namespace algorithm::graph {

// One candidate position of the user on an edge of the route graph (a green dot): where on the edge,
// which way along it, how well that agrees with the heading, and its strikes.
class EstimatedEdgePosition {
public:
  // Placed at the location when it is nearer than the edge's length to both nodes, else at the nearer
  // node (the end node on a tie).
  EstimatedEdgePosition(Edge *edge, const IndoorLocation &location, settings::Settings *settings);
  // A full copy of other that reads the given settings.
  EstimatedEdgePosition(const EstimatedEdgePosition &other, settings::Settings *settings);

  // Every field but the settings back to its cleared value.
  void clear();

  IndoorLocation getIndoorLocation() const { return here; }
  void setIndoorLocation(const IndoorLocation &location) { here = location; }

  // Fewer strikes first.
  bool operator<(const EstimatedEdgePosition &other) const { return strikes < other.strikes; }

  // The significant-event window opens for the gyro's window duration and closes one engine tick at a
  // time.
  void enableSignificantEventWindow();
  void decrementTimeLeftOnSignificantEventWindow();
  bool isSignificantWindowOpen() const { return windowLeft > 0; }

  // The compass weight counts down from its maximum; its value is the fraction left, 0 to 1.
  void setWeightedCompassValue();
  void decrementWeightedCompassValue();
  double getWeightedCompassValue() const;

  // Orients the position toward `node` when it is the edge's start node, else toward the end node.
  // Answers whether the heading walks along the edge away from the node left behind, and sets
  // deltaAngleHeading.
  bool setDirectionToward(const Node *node, double heading);
  // The orientation alone, without a heading to judge it: answers the node left behind (null without
  // an edge).
  const Node *orientToward(const Node *node);

  float getDistanceTotal() const;
  float getDistanceSoFar() const { return 0.0f; }

  std::string toString() const;

  IndoorLocation here;
  settings::Settings *settings; // not owned
  float windowLeft;             // s left of the significant-event window
  int compassWeight;
  bool atEnd; // reached the end zone of its edge
  int strikes;
  Edge *edge;                     // not owned
  double headingOfTravel;         // degrees, kept at single precision; -1 unknown
  double distanceFromRawPosition; // m from the location the position was made for
  double deltaAngleHeading;       // degrees between the heading and the direction of travel
  int onHighlightedRoute;         // 1 when its edge is on the highlighted route
  int bypassCount;                // off-route continuations skipped from here
  Node *endNode;                  // the node whose end zone was reached; not owned
  int deadEndCount;               // consecutive moves that ended exactly on the end node
  IndoorLocation fromLocation;    // the node travelled away from
  IndoorLocation towardLocation;  // the node travelled toward
};

} // namespace algorithm::graph

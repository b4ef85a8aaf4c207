#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "wren/engine/CandidateEdges.h"
#include "wren/graph/EdgeList.h"
#include "wren/graph/EstimatedEdgePositionList.h"
#include "wren/graph/IndoorLocation.h"
#include "wren/graph/LongList.h"

namespace algorithm {
namespace graph {
class Edge;
class Graph;
class Node;
} // namespace graph
namespace settings {
class Settings;
}

// The sort orders of the green dots: a comes before b when ...
// ... it has fewer strikes.
bool compareEstimatedEdgePositionByStrikes(const graph::EstimatedEdgePosition &a,
                                           const graph::EstimatedEdgePosition &b);
// ... its delta angle is smaller by at least 5 degrees (within 5 degrees they count as equal).
bool compareEstimatedEdgePositionByDeltaAngleHeading(const graph::EstimatedEdgePosition &a,
                                                     const graph::EstimatedEdgePosition &b);
// ... it lies nearer the location it was made for.
bool compareEstimatedEdgePositionByDistanceFromRawPosition(const graph::EstimatedEdgePosition &a,
                                                           const graph::EstimatedEdgePosition &b);
// ... it is on the highlighted route and b is not.
bool compareEstimatedEdgePositionByHighlightRouteFlag(const graph::EstimatedEdgePosition &a,
                                                      const graph::EstimatedEdgePosition &b);

// Orders the list by delta angle. The 5-degree band makes that order non-transitive, which no
// library sort may be given, so this is a stable insertion sort with an exact rule: going through the
// list, each position moves in front of the one before it for as long as it comes before that one
// (its delta angle smaller by at least 5 degrees). The result is the same every time.
void sortEstimatedEdgePositionsByDeltaAngle(EstimatedEdgePositionList &list);

// The heading turned from `reference` toward `heading` by `weight` (0 to 1), in [0, 360); either
// unknown (-999) gives the other.
double getWeightedCompassHeading(double weight, double heading, double reference);

// What the tracking needs of the current engine tick, set by the engine before it seeds or moves.
struct TrackingInputs {
  double speedMetersPerAlgo = 0.0;   // m per tick, of the cooked motion
  double pendingStartDistance = 0.0; // m, added to the first move after walking starts
  double turnAngleNormalized = 0.0;  // degrees, of the tick's completed turn (0 without one)
};

// The candidate positions of the user on the route graph (green dots): seeding them near a location,
// moving them along their edges with the walk, continuing onto the edges beyond a node, the strikes
// that drop them, and the sort orders that make the first one the best. The cooked compass heading
// and the navigation state come from the settings; the route graph's current floor is searched.
class GreenDotTracker {
public:
  GreenDotTracker(graph::Graph *graph, settings::Settings *settings);

  void setInputs(const TrackingInputs &value) { inputs = value; }

  // Seeds the green dots near the location (the list is not emptied first), best first.
  void resetToThisPosition(const graph::IndoorLocation &location);
  // Appends a position on every current-floor edge within the edge threshold, nearest first.
  void LoadEdgesCloseTo(const graph::IndoorLocation &location, EstimatedEdgePositionList &list) const;
  // The moving step over every green dot: each moves along its edge or continues past its node; the
  // survivors, fewest strikes first, become the green dots.
  void moveGreenDots(const graph::IndoorLocation &orangeDot, const graph::IndoorLocation &topGuess);
  void moveAlongThePath(graph::EstimatedEdgePosition &position);
  void handleEndOfEdge(graph::EstimatedEdgePosition &position);
  void addDoglegEdges(const graph::EstimatedEdgePosition &position, std::vector<CandidateEdge> &candidates);
  // Whether the location is in the end zone of the edge; `node` receives the node of that zone.
  bool isAtEndOfEdge(const graph::IndoorLocation &location, const graph::Edge *edge,
                     graph::Node **node) const;

  // The node the position travels toward on its edge; null without an edge.
  static graph::Node *nodeAhead(const graph::EstimatedEdgePosition &position);

  // ---- The highlighted route
  void setHighlightedEdgeIDsWithNodeIDs(const graph::LongList &nodeIds);
  void sortEstimatedEdgesBasedOnHighlightedRoute(EstimatedEdgePositionList &list) const;
  bool isNodeInHighlightedRoute(const graph::Node *node) const;
  bool isEdgeInHighlightedRoute(const graph::Edge *edge) const;
  double getDistanceToHighlightedRoute(const graph::IndoorLocation &location) const;

  // ---- Queries of the graph and the green dots; the end-of-edge handling looks up the first dot on an
  // edge, no engine step makes the others.
  // Where a position made on the edge for the location lies.
  graph::IndoorLocation determinePositionOnEdge(const graph::IndoorLocation &location,
                                                graph::Edge *edge) const;
  // Where the nearest position that seeding would make lies; none without an edge within the edge
  // threshold.
  std::optional<graph::IndoorLocation> findClosestEdgePosition(const graph::IndoorLocation &location) const;
  // Appends every current-floor edge with a node within the turn's inclusion distance of the position,
  // nearest node first; the position's own edge counts 1 cm farther, so an edge as near comes first.
  void findCandidateEdges(const graph::EstimatedEdgePosition &position, graph::EdgeList &edges) const;
  // The first green dot on the edge (same identifier), in the green dots' order (also while the moving
  // step hands them to the working list): null, or -1, when none is.
  graph::EstimatedEdgePosition *getEstimatedEdgePositionObjectOfEdge(const graph::Edge *edge) const;
  std::ptrdiff_t indexOfEstimatedEdgePositionInEstimatedEdgeArray(const graph::Edge *edge) const;
  // The best green dot's location at the mean latitude and longitude of the first three green dots
  // (of all of them when fewer); none without a green dot.
  std::optional<graph::IndoorLocation> calculateAverageGreenDots() const;

  // Deletes every green dot and the working list.
  void clear();
  bool empty() const { return greenDots->empty(); }
  // The best green dot, or null without any.
  graph::EstimatedEdgePosition *best() const { return greenDots->empty() ? nullptr : (*greenDots)[0]; }

  std::unique_ptr<EstimatedEdgePositionList> greenDots;
  std::unique_ptr<EstimatedEdgePositionList> workingList; // only during the moving step
  std::unique_ptr<graph::EdgeList> highlightedEdges;      // edges not owned

private:
  // The cooked compass heading of the engine; -999 unknown.
  double cookedHeading() const;
  graph::EstimatedEdgePosition &dotAt(std::ptrdiff_t index) const;

  graph::Graph *graph;          // not owned
  settings::Settings *settings; // not owned
  TrackingInputs inputs;
  // The green dots in their order while the moving step runs; owned by the lists.
  std::vector<graph::EstimatedEdgePosition *> movingDots;
  bool moving = false;
};

} // namespace algorithm

#include "wren/engine/GreenDotTracker.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "wren/graph/Edge.h"
#include "wren/graph/EdgeGeometry.h"
#include "wren/graph/Geometry.h"
#include "wren/graph/Graph.h"
#include "wren/graph/Node.h"
#include "wren/helpers/Angles.h"
#include "wren/settings/Settings.h"

namespace algorithm {

using graph::Edge;
using graph::EstimatedEdgePosition;
using graph::IndoorLocation;
using graph::Node;

namespace {

constexpr double UNKNOWN_HEADING = -999.0;
constexpr double DELTA_ANGLE_BAND = 5.0; // degrees within which two delta angles count as equal
constexpr double U_TURN_ANGLE = 135.0;   // degrees: a turn of more than this reverses the walk
constexpr double NO_ROUTE_DISTANCE = 10000.0;
constexpr std::ptrdiff_t NO_DOT = -1;
// m added to the position's own edge among the candidates, so that a neighbour as near comes first
constexpr double OWN_EDGE_HANDICAP = 0.01;
constexpr std::size_t AVERAGED_DOTS = 3;

// Left and right turns alike.
bool isUTurn(double turnAngle) { return std::fabs(turnAngle) > U_TURN_ANGLE; }

// Elements that compare equal keep their order, which lets an earlier sort act as the tie-breaker
// of a later one.
template <class Compare> void stableSort(EstimatedEdgePositionList &list, Compare compare) {
  std::stable_sort(list.begin(), list.end(), [&](const auto &a, const auto &b) { return compare(*a, *b); });
}

} // namespace

bool compareEstimatedEdgePositionByStrikes(const EstimatedEdgePosition &a, const EstimatedEdgePosition &b) {
  return a.strikes < b.strikes;
}

bool compareEstimatedEdgePositionByDeltaAngleHeading(const EstimatedEdgePosition &a,
                                                     const EstimatedEdgePosition &b) {
  // With a band of 5, an angle of 10 goes before 15 but ties with 14. Such ties do not chain: 0
  // ties with 4 and 4 with 8, yet 0 goes before 8.
  return b.deltaAngleHeading - a.deltaAngleHeading >= DELTA_ANGLE_BAND;
}

bool compareEstimatedEdgePositionByDistanceFromRawPosition(const EstimatedEdgePosition &a,
                                                           const EstimatedEdgePosition &b) {
  return a.distanceFromRawPosition < b.distanceFromRawPosition;
}

bool compareEstimatedEdgePositionByHighlightRouteFlag(const EstimatedEdgePosition &a,
                                                      const EstimatedEdgePosition &b) {
  return a.onHighlightedRoute > b.onHighlightedRoute;
}

// An insertion sort, because the banded comparison is not the strict weak ordering that
// std::stable_sort requires. The outcome depends on the incoming order: 12, 9, 3 becomes 3, 12, 9,
// since 3 passes both but 9 and 12 tie.
void sortEstimatedEdgePositionsByDeltaAngle(EstimatedEdgePositionList &list) {
  const auto first = list.begin();
  for (auto item = first; item != list.end(); ++item) {
    for (auto j = item; j != first && compareEstimatedEdgePositionByDeltaAngleHeading(**j, **(j - 1)); --j) {
      std::iter_swap(j, j - 1);
    }
  }
}

// Moves the reference by a share of its difference to the heading: with a reference of 90, a
// difference of 20 and a weight of 0.25 the result is 95. If one value is unknown the other is
// returned as it is, and if both are, the result is unknown too.
double getWeightedCompassHeading(double weight, double heading, double reference) {
  if (heading == UNKNOWN_HEADING) {
    return reference;
  }
  if (reference == UNKNOWN_HEADING) {
    return heading;
  }
  return helpers::normalizeHeading(reference + weight * helpers::angleDifference(reference, heading));
}

Node *GreenDotTracker::nodeAhead(const EstimatedEdgePosition &position) {
  const Edge *edge = position.edge;
  if (edge == nullptr) {
    return nullptr;
  }
  // The heading of travel is one of the edge's two headings, kept at single precision.
  const bool backward =
      static_cast<float>(position.headingOfTravel) == static_cast<float>(edge->headings[1]) &&
      edge->headings[0] != edge->headings[1];
  // The end node is also the answer when the heading matches neither direction or when both edge
  // headings are equal.
  return backward ? edge->startNode : edge->endNode;
}

// Both lists are allocated here because the other methods dereference them without a null check.
// The graph and settings are held as plain pointers and must outlive the tracker.
GreenDotTracker::GreenDotTracker(graph::Graph *graph, settings::Settings *settings)
    : greenDots(std::make_unique<EstimatedEdgePositionList>()),
      highlightedEdges(std::make_unique<graph::EdgeList>()), graph(graph), settings(settings) {}

// Drops the dots but keeps the highlighted route, which stays in force for the next seeding.
void GreenDotTracker::clear() {
  greenDots = std::make_unique<EstimatedEdgePositionList>();
  workingList.reset();
}

double GreenDotTracker::cookedHeading() const { return settings->algoCompassData.compassHeadingCooked; }

// ---- Seeding

void GreenDotTracker::resetToThisPosition(const IndoorLocation &location) {
  // This appends to the dots already present, so call clear first when the old ones should not
  // survive.
  LoadEdgesCloseTo(location, *greenDots);
  // After the distance order, so within the band the nearer edge stays first.
  sortEstimatedEdgePositionsByDeltaAngle(*greenDots);
  // Sorting by route last makes it the strongest criterion; within each group the order by angle
  // and distance remains.
  if (!highlightedEdges->empty()) {
    sortEstimatedEdgesBasedOnHighlightedRoute(*greenDots);
  }
}

void GreenDotTracker::LoadEdgesCloseTo(const IndoorLocation &location,
                                       EstimatedEdgePositionList &list) const {
  const double heading = cookedHeading();
  for (Edge *edge : graph->getEdges()) {
    const IndoorLocation onEdge =
        helpers::adjustedIntersection(helpers::createNewIntersectionPoint(location, edge), edge);
    const double distance = helpers::computeDistance2D(location, onEdge);
    if (!(distance < settings->EDGE_THRESHOLD)) {
      continue;
    }
    auto position = std::make_unique<EstimatedEdgePosition>(edge, onEdge, settings);
    position->distanceFromRawPosition = distance;
    position->setWeightedCompassValue();
    if (heading == UNKNOWN_HEADING) {
      // No heading to test against: head toward the end node, every direction alike.
      position->orientToward(edge->endNode);
      position->deltaAngleHeading = 0.0;
    } else {
      const Node *node = graph::Graph::findDestinationNodeCompassHeadingTo(
          static_cast<float>(heading), edge, static_cast<float>(settings->DEGREE_OF_TOLERANCE_STRAIGHT));
      position->setDirectionToward(node, heading);
    }
    list.push_back(std::move(position));
  }
  stableSort(list, compareEstimatedEdgePositionByDistanceFromRawPosition);
}

// ---- Moving

bool GreenDotTracker::isAtEndOfEdge(const IndoorLocation &location, const Edge *edge, Node **node) const {
  // Returns before writing to *node, so a caller that may pass a null edge must initialise its
  // pointer.
  if (edge == nullptr) {
    return false;
  }
  const double threshold = settings->EDGE_BEFORE_TURN;
  const double toStart = helpers::computeDistance2D(location, edge->startNode->getLocation());
  const double toEnd = helpers::computeDistance2D(location, edge->endNode->getLocation());
  Node *found = nullptr;
  // On a short edge both ends can be in reach, and the nearer one wins. With a threshold of 3 m on
  // a 4 m edge, a point 1.5 m from the start and 2.5 m from the end gets the start node; a tie
  // gets the end node.
  if (toStart < threshold && toEnd < threshold) {
    found = toStart < toEnd ? edge->startNode : edge->endNode;
  } else if (toStart < threshold) {
    found = edge->startNode;
  } else if (toEnd < threshold) {
    found = edge->endNode;
  }
  if (node != nullptr) {
    *node = found;
  }
  return found != nullptr;
}

// Steps toward the node the compass points at, which can turn the dot round on its edge, and
// updates its end-zone state for the next call. A dot whose edge does not fit the heading gets a
// strike and stays where it is.
void GreenDotTracker::moveAlongThePath(EstimatedEdgePosition &position) {
  const double heading = cookedHeading();
  Node *node = nullptr;
  if (heading == UNKNOWN_HEADING) {
    // Without a heading the position keeps going the way it goes.
    node = nodeAhead(position);
  } else {
    node = graph::Graph::findDestinationNodeCompassHeadingTo(
        static_cast<float>(heading), position.edge,
        static_cast<float>(settings->DEGREE_OF_TOLERANCE_STRAIGHT));
  }
  if (node == nullptr) {
    position.strikes += 1;
  } else {
    double step = inputs.speedMetersPerAlgo;
    if (inputs.pendingStartDistance != 0.0) {
      step += inputs.pendingStartDistance;
    }
    const IndoorLocation &nodeLocation = node->getLocation();
    position.here = helpers::moveTo(position.here, nodeLocation, step);
    const Edge *edge = position.edge;
    // Travel toward the start node uses headings[1], toward the end node headings[0]. The value is
    // rounded to float because nodeAhead compares at that precision.
    position.headingOfTravel =
        static_cast<float>(*node == edge->startNode ? edge->headings[1] : edge->headings[0]);
    Node *endZone = nullptr;
    // The zone found may be the one behind the dot, since either end counts whichever way it is
    // heading.
    if (isAtEndOfEdge(position.here, edge, &endZone)) {
      // Exact equality works only because a step that reaches the node lands on the node's own
      // coordinates.
      if (position.here.latitude == nodeLocation.latitude &&
          position.here.longitude == nodeLocation.longitude) {
        position.deadEndCount += 1;
        // Standing at the node is tolerated for a while: with a maximum of 3, the fourth arrival
        // and each one after it adds a strike. The count is cleared only when the dot leaves the
        // end zone.
        if (position.deadEndCount > static_cast<int>(settings->EDGE_HITTING_DEADEND_MAX_COUNT)) {
          position.strikes += 1;
        }
      }
      position.endNode = endZone;
      position.atEnd = true;
    } else {
      position.deadEndCount = 0;
      position.atEnd = false;
      position.endNode = nullptr;
    }
  }
  // The penalty equals the limit that moveGreenDots still accepts. With a limit of 5, a dot
  // without strikes goes to 5 and survives this round, while one that had a strike goes to 6 and
  // is dropped.
  if (position.isSignificantWindowOpen() && !isUTurn(inputs.turnAngleNormalized)) {
    // A turn was seen while this position went straight on.
    position.strikes += static_cast<int>(settings->EDGE_MAX_STRIKES);
  }
}

// Looks past short linking edges, so a turn made of two close nodes is handled as one. If the dot
// is 1 m before the node and a 3 m link continues straight on, the link's far node is 4 m away,
// and a threshold of 5 m brings in the edges beyond it.
void GreenDotTracker::addDoglegEdges(const EstimatedEdgePosition &position,
                                     std::vector<CandidateEdge> &candidates) {
  const double threshold = position.isSignificantWindowOpen()
                               ? settings->NEIGHBORING_EDGE_INCLUSION_THRESHOLD_TURN
                               : settings->NEIGHBORING_EDGE_INCLUSION_THRESHOLD_STRAIGHT;
  const auto listed = [&](const Edge *edge, const std::vector<CandidateEdge> &in) {
    return std::any_of(in.begin(), in.end(), [&](const CandidateEdge &c) { return c.edge == edge; });
  };
  // New edges are gathered apart, so the loop never visits them and the search goes only one link
  // further.
  std::vector<CandidateEdge> added;
  for (std::size_t i = candidates.size(); i-- > 0;) {
    const Edge *candidate = candidates[i].edge;
    // Picks the end of the candidate away from the dot's end node; the caller has already made
    // sure that endNode is not null.
    const Node *other = *candidate->startNode == position.endNode ? candidate->endNode : candidate->startNode;
    const double distance = helpers::computeDistance2D(other->getLocation(), position.here);
    if (!(distance < threshold)) {
      continue;
    }
    for (Edge *edge : other->getContinuingEdges()) {
      // An edge reachable by several links is added once, with the distance of the link visited
      // first.
      if (!listed(edge, candidates) && !listed(edge, added)) {
        added.push_back({edge, distance});
      }
    }
  }
  std::stable_sort(added.begin(), added.end(), compareCandidateEdgeByDistanceFromGreenDot);
  // Appended after the direct continuations, so those are considered first.
  candidates.insert(candidates.end(), added.begin(), added.end());
}

void GreenDotTracker::handleEndOfEdge(EstimatedEdgePosition &position) {
  Node *endNode = position.endNode;
  if (endNode == nullptr || workingList == nullptr) {
    moveAlongThePath(position);
    return;
  }
  Edge *current = position.edge;
  std::vector<CandidateEdge> candidates;
  for (Edge *edge : endNode->getContinuingEdges()) {
    candidates.push_back({edge, 0.0});
  }
  addDoglegEdges(position, candidates);

  const bool windowOpen = position.isSignificantWindowOpen();
  const bool routeRelated = isEdgeInHighlightedRoute(current) || isNodeInHighlightedRoute(endNode);
  const double distToEnd = helpers::computeDistance2D(position.here, endNode->getLocation());
  const double turn = inputs.turnAngleNormalized;
  const double step = inputs.speedMetersPerAlgo + inputs.pendingStartDistance;
  // The heading the turn leads to, drawn toward the compass as far as this position still trusts it;
  // an unknown compass leaves the turn's heading alone.
  const double expected = helpers::normalizeHeading(position.headingOfTravel + turn);
  const double heading =
      getWeightedCompassHeading(position.getWeightedCompassValue(), cookedHeading(), expected);
  const unsigned int maxStrikes = settings->EDGE_MAX_STRIKES;

  EstimatedEdgePositionList made;
  for (const CandidateEdge &candidate : candidates) {
    Edge *edge = candidate.edge;
    const double toStart = helpers::computeDistance2D(position.here, edge->startNode->getLocation());
    const double toEnd = helpers::computeDistance2D(position.here, edge->endNode->getLocation());
    const bool nearStart = toStart < toEnd;
    Node *nearNode = nearStart ? edge->startNode : edge->endNode;
    Node *farNode = nearStart ? edge->endNode : edge->startNode;
    const double travel = static_cast<float>(nearStart ? edge->headings[0] : edge->headings[1]);

    double delta = 180.0;
    if (!helpers::isUserHeadingAwayFromNode(heading, nearNode, edge, &delta, settings)) {
      continue;
    }
    const bool parallel = helpers::areEdgesParallel(current, edge);
    bool accepted = false;
    if (!windowOpen && parallel) {
      if (edge == current) {
        accepted = true;
      } else if (distToEnd <= inputs.speedMetersPerAlgo / 2) {
        const bool bypassed =
            position.bypassCount >= static_cast<int>(settings->HIGHLIGHT_ROUTE_BYPASS_THRESHOLD);
        if (!routeRelated || isEdgeInHighlightedRoute(edge) || bypassed) {
          accepted = true;
        } else {
          position.bypassCount += 1;
        }
      }
    } else if (windowOpen && parallel) {
      accepted = edge == current && isUTurn(turn);
    } else {
      accepted = windowOpen;
    }
    if (!accepted) {
      continue;
    }

    const bool alreadyThere = std::any_of(workingList->begin(), workingList->end(),
                                          [&](const auto &listed) { return listed->edge->id == edge->id; });
    if (!alreadyThere) {
      const IndoorLocation &from = edge == current ? position.here : nearNode->getLocation();
      const IndoorLocation start = helpers::moveTo(from, farNode->getLocation(), step);
      auto next = std::make_unique<EstimatedEdgePosition>(edge, start, settings);
      next->deltaAngleHeading = delta;
      next->headingOfTravel = travel;
      next->setWeightedCompassValue();
      Node *zone = nullptr;
      next->atEnd = isAtEndOfEdge(start, edge, &zone);
      next->endNode = zone;
      made.push_back(std::move(next));
    }

    // The old edge, and a later dot already on the continuation, lose their standing.
    const std::ptrdiff_t onCurrent = indexOfEstimatedEdgePositionInEstimatedEdgeArray(current);
    const std::ptrdiff_t onCandidate = indexOfEstimatedEdgePositionInEstimatedEdgeArray(edge);
    if (onCurrent != NO_DOT) {
      if (onCandidate != NO_DOT && onCandidate > onCurrent) {
        dotAt(onCandidate).strikes += static_cast<int>(maxStrikes);
      }
      dotAt(onCurrent).strikes += static_cast<int>(maxStrikes);
    }
  }

  sortEstimatedEdgePositionsByDeltaAngle(made);
  if (!made.empty() && !highlightedEdges->empty()) {
    sortEstimatedEdgesBasedOnHighlightedRoute(made);
  }
  for (auto &next : made) {
    workingList->push_back(std::move(next));
  }
  moveAlongThePath(position);
}

EstimatedEdgePosition &GreenDotTracker::dotAt(std::ptrdiff_t index) const {
  const auto at = static_cast<std::size_t>(index);
  return moving ? *movingDots[at] : *(*greenDots)[at];
}

void GreenDotTracker::moveGreenDots(const IndoorLocation &orangeDot, const IndoorLocation &topGuess) {
  if (workingList == nullptr) {
    workingList = std::make_unique<EstimatedEdgePositionList>();
  }
  // The dots move to the working list one by one, while the end-of-edge handling of later dots still
  // looks at all of them in their order: it reads them through this view, which owns nothing.
  movingDots.clear();
  for (const auto &dot : *greenDots) {
    movingDots.push_back(dot.get());
  }
  moving = true;
  for (auto &owned : *greenDots) {
    EstimatedEdgePosition &dot = *owned;
    if (dot.atEnd) {
      handleEndOfEdge(dot);
    } else {
      moveAlongThePath(dot);
    }
    // Comes after the move, so the end-of-edge handling above still uses the weight from before
    // this round.
    dot.decrementWeightedCompassValue();
    // Only ownership moves; the dot keeps its address, so the pointers in movingDots stay valid
    // even when workingList grows.
    workingList->push_back(std::move(owned));
  }
  // The view has to be given up before the filtering below, which deletes some of the dots it
  // points to.
  moving = false;
  movingDots.clear();
  const bool orangeUsable = orangeDot.isGoodAndFresh();
  auto survivors = std::make_unique<EstimatedEdgePositionList>();
  std::size_t number = 0;
  for (auto &position : *workingList) {
    ++number;
    // With no fresh orange dot the distance counts as 0, so that test cannot drop anything.
    const double toOrange = orangeUsable ? position->here.distanceFrom2D(orangeDot) : 0.0;
    const double toTopGuess = position->here.distanceFrom2D(topGuess);
    // The first entry of the working list is excused from the orange distance only; it can still
    // fall to its strikes or to the distance from the top guess.
    if (toTopGuess <= settings->MAX_DISTANCE_TO_TOP_GUESS &&
        position->strikes <= static_cast<int>(settings->EDGE_MAX_STRIKES) &&
        (toOrange <= settings->EDGE_THRESHOLD || number == 1)) {
      survivors->push_back(std::move(position));
    }
  }
  stableSort(*survivors, compareEstimatedEdgePositionByStrikes);
  // The positions left in the working list are the dropped ones: it deletes them.
  workingList.reset();
  greenDots = std::move(survivors);
}

// ---- The highlighted route

void GreenDotTracker::setHighlightedEdgeIDsWithNodeIDs(const graph::LongList &nodeIds) {
  // Replaces the earlier route. The stored edge pointers belong to the graph and are valid only as
  // long as it keeps those edges.
  highlightedEdges->clear();
  // Written as i + 1 < size because size - 1 would wrap round on an empty list. An empty or
  // single-node route leaves no highlighted edges.
  for (std::size_t i = 0; i + 1 < nodeIds.size(); ++i) {
    const std::int64_t a = nodeIds[i];
    const std::int64_t b = nodeIds[i + 1];
    for (Edge *edge : graph->getAllEdges()) {
      const std::int64_t start = edge->startNode->getId();
      const std::int64_t end = edge->endNode->getId();
      // Edges match in either direction, so a route walked from the end node to the start node is
      // found as well.
      if ((start == a && end == b) || (start == b && end == a)) {
        highlightedEdges->push_back(edge);
        break;
      }
    }
    // A pair that no edge joins is skipped.
  }
}

void GreenDotTracker::sortEstimatedEdgesBasedOnHighlightedRoute(EstimatedEdgePositionList &list) const {
  for (auto &position : list) {
    // Both values are written, which clears a flag left over from an earlier route.
    position->onHighlightedRoute = isEdgeInHighlightedRoute(position->edge) ? 1 : 0;
  }
  stableSort(list, compareEstimatedEdgePositionByHighlightRouteFlag);
}

bool GreenDotTracker::isEdgeInHighlightedRoute(const Edge *edge) const {
  if (edge == nullptr) {
    return false;
  }
  // Compares ids and not pointers, so two edge objects with the same id count as the same edge.
  return std::any_of(highlightedEdges->begin(), highlightedEdges->end(),
                     [&](const Edge *highlighted) { return highlighted->id == edge->id; });
}

bool GreenDotTracker::isNodeInHighlightedRoute(const Node *node) const {
  if (node == nullptr) {
    return false;
  }
  return std::any_of(highlightedEdges->begin(), highlightedEdges->end(), [&](const Edge *highlighted) {
    return highlighted->startNode->getId() == node->getId() || highlighted->endNode->getId() == node->getId();
  });
}

double GreenDotTracker::getDistanceToHighlightedRoute(const IndoorLocation &location) const {
  // Doubles as the answer for an empty route and as an upper limit: a route farther away than this
  // is reported at exactly this distance.
  double nearest = NO_ROUTE_DISTANCE;
  for (const Edge *edge : *highlightedEdges) {
    const IndoorLocation onEdge =
        helpers::adjustedIntersection(helpers::createNewIntersectionPoint(location, edge), edge);
    nearest = std::min(nearest, helpers::computeDistance2D(location, onEdge));
  }
  return nearest;
}

// ---- Queries

IndoorLocation GreenDotTracker::determinePositionOnEdge(const IndoorLocation &location, Edge *edge) const {
  return EstimatedEdgePosition(edge, location, settings).here;
}

std::optional<IndoorLocation> GreenDotTracker::findClosestEdgePosition(const IndoorLocation &location) const {
  EstimatedEdgePositionList seeds;
  LoadEdgesCloseTo(location, seeds);
  if (seeds.empty()) {
    return std::nullopt;
  }
  return seeds[0]->getIndoorLocation();
}

void GreenDotTracker::findCandidateEdges(const EstimatedEdgePosition &position,
                                         graph::EdgeList &edges) const {
  const double threshold = settings->NEIGHBORING_EDGE_INCLUSION_THRESHOLD_TURN;
  std::vector<CandidateEdge> candidates;
  for (Edge *edge : graph->getEdges()) {
    const double nearest = std::min(helpers::computeDistance2D(position.here, edge->startNode->getLocation()),
                                    helpers::computeDistance2D(position.here, edge->endNode->getLocation()));
    if (!(nearest < threshold)) {
      continue;
    }
    const bool own = position.edge != nullptr && position.edge->id == edge->id;
    candidates.push_back({edge, own ? nearest + OWN_EDGE_HANDICAP : nearest});
  }
  std::stable_sort(candidates.begin(), candidates.end(), compareCandidateEdgeByDistanceFromGreenDot);
  for (const CandidateEdge &candidate : candidates) {
    edges.push_back(candidate.edge);
  }
}

std::ptrdiff_t GreenDotTracker::indexOfEstimatedEdgePositionInEstimatedEdgeArray(const Edge *edge) const {
  if (edge == nullptr) {
    return NO_DOT;
  }
  const std::size_t count = moving ? movingDots.size() : greenDots->size();
  for (std::size_t i = 0; i < count; ++i) {
    const EstimatedEdgePosition &dot = moving ? *movingDots[i] : *(*greenDots)[i];
    if (dot.edge != nullptr && dot.edge->id == edge->id) {
      return static_cast<std::ptrdiff_t>(i);
    }
  }
  return NO_DOT;
}

EstimatedEdgePosition *GreenDotTracker::getEstimatedEdgePositionObjectOfEdge(const Edge *edge) const {
  const std::ptrdiff_t index = indexOfEstimatedEdgePositionInEstimatedEdgeArray(edge);
  return index == NO_DOT ? nullptr : &dotAt(index);
}

std::optional<IndoorLocation> GreenDotTracker::calculateAverageGreenDots() const {
  if (greenDots->empty()) {
    return std::nullopt;
  }
  const std::size_t count = std::min(AVERAGED_DOTS, greenDots->size());
  double latitude = 0.0;
  double longitude = 0.0;
  for (std::size_t i = 0; i < count; ++i) {
    latitude += (*greenDots)[i]->here.latitude;
    longitude += (*greenDots)[i]->here.longitude;
  }
  IndoorLocation average = best()->getIndoorLocation();
  average.latitude = latitude / static_cast<double>(count);
  average.longitude = longitude / static_cast<double>(count);
  return average;
}

} // namespace algorithm

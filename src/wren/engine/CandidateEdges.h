#pragma once

#include <vector>

#include "wren/graph/EdgeList.h"

namespace algorithm {
namespace graph {
class Edge;
class EstimatedEdgePosition;
} // namespace graph

// A continuing edge considered at the end of a green dot's edge, and how far it is. A list of
// candidates owns its entries, never their edges.
struct CandidateEdge {
  graph::Edge *edge = nullptr; // not owned
  double distance = 0.0;       // m
};

// The nearer candidate comes first.
bool compareCandidateEdgeByDistanceFromGreenDot(const CandidateEdge &a, const CandidateEdge &b);

// Deletes every candidate and empties the list.
void clearVector(std::vector<CandidateEdge> &candidates);

// Moves the position's own edge, where listed, to the end of the list: staying on it is the last
// choice. The other edges keep their order.
void sortCandidateEdgesByDesireability(const graph::EstimatedEdgePosition &position, graph::EdgeList &edges);

// For each edge of `toRemove`, removes the first edge with its identifier from `edges`.
void removeEdges(graph::EdgeList &edges, const graph::EdgeList &toRemove);

} // namespace algorithm

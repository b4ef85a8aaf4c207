#include "wren/engine/CandidateEdges.h"

#include <algorithm>

#include "wren/graph/Edge.h"
#include "wren/graph/EstimatedEdgePosition.h"

namespace algorithm {

using graph::Edge;

namespace {

// An edge list has no erase of its own: it is rebuilt from what is kept.
void replaceEdges(graph::EdgeList &edges, const std::vector<Edge *> &kept) {
  edges.clear();
  for (Edge *edge : kept) {
    edges.push_back(edge);
  }
}

} // namespace

bool compareCandidateEdgeByDistanceFromGreenDot(const CandidateEdge &a, const CandidateEdge &b) {
  return a.distance < b.distance;
}

void clearVector(std::vector<CandidateEdge> &candidates) { candidates.clear(); }

void sortCandidateEdgesByDesireability(const graph::EstimatedEdgePosition &position, graph::EdgeList &edges) {
  const Edge *own = position.edge;
  if (own == nullptr) {
    return;
  }
  std::vector<Edge *> ordered(edges.begin(), edges.end());
  std::stable_partition(ordered.begin(), ordered.end(),
                        [&](const Edge *edge) { return edge == nullptr || edge->id != own->id; });
  replaceEdges(edges, ordered);
}

void removeEdges(graph::EdgeList &edges, const graph::EdgeList &toRemove) {
  std::vector<Edge *> kept(edges.begin(), edges.end());
  for (const Edge *removed : toRemove) {
    if (removed == nullptr) {
      continue;
    }
    const auto found = std::find_if(kept.begin(), kept.end(), [&](const Edge *edge) {
      return edge != nullptr && edge->id == removed->id;
    });
    if (found != kept.end()) {
      kept.erase(found);
    }
  }
  replaceEdges(edges, kept);
}

} // namespace algorithm

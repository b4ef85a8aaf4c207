#pragma once

#include "wren/graph/EdgeList.h"

namespace algorithm {
namespace graph {
class Edge;
class EstimatedEdgePosition;
class Node;
} // namespace graph

// Where a green dot passes from its own edge onto another one.

// The end of `edge` (its start tested first) that is also an end of the position's edge; null when
// the two edges do not meet.
graph::Node *getSharedNode(const graph::EstimatedEdgePosition &position, const graph::Edge *edge);

// The node at which the position enters `edge`: the shared node; without one, the position's end
// node, or, where a listed edge leads from that node to an end of `edge`, that end (the last such
// listed edge decides).
graph::Node *getStartingNode(const graph::EstimatedEdgePosition &position, const graph::Edge *edge,
                             const graph::EdgeList &edges);

} // namespace algorithm

#include "wren/engine/EdgeJunction.h"

#include "wren/graph/Edge.h"
#include "wren/graph/EstimatedEdgePosition.h"
#include "wren/graph/Node.h"

namespace algorithm {

using graph::Edge;
using graph::Node;

namespace {

// The end of `edge` that is the node `node` (same identifier), start first; null when neither is.
Node *endOf(const Edge *edge, const Node *node) {
  if (node == nullptr) {
    return nullptr;
  }
  if (*edge->startNode == node) {
    return edge->startNode;
  }
  if (*edge->endNode == node) {
    return edge->endNode;
  }
  return nullptr;
}

// The other end of `edge` when it leaves `node`; null when it does not touch it.
const Node *farEndFrom(const Edge *edge, const Node *node) {
  if (*edge->startNode == node) {
    return edge->endNode;
  }
  if (*edge->endNode == node) {
    return edge->startNode;
  }
  return nullptr;
}

} // namespace

Node *getSharedNode(const graph::EstimatedEdgePosition &position, const Edge *edge) {
  const Edge *own = position.edge;
  if (edge == nullptr || own == nullptr) {
    return nullptr;
  }
  if (endOf(own, edge->startNode) != nullptr) {
    return edge->startNode;
  }
  if (endOf(own, edge->endNode) != nullptr) {
    return edge->endNode;
  }
  return nullptr;
}

Node *getStartingNode(const graph::EstimatedEdgePosition &position, const Edge *edge,
                      const graph::EdgeList &edges) {
  if (Node *shared = getSharedNode(position, edge); shared != nullptr) {
    return shared;
  }
  Node *starting = position.endNode;
  if (edge == nullptr || starting == nullptr) {
    return starting;
  }
  const Node *endNode = position.endNode;
  for (const Edge *listed : edges) {
    if (listed == nullptr) {
      continue;
    }
    if (Node *reached = endOf(edge, farEndFrom(listed, endNode)); reached != nullptr) {
      starting = reached;
    }
  }
  return starting;
}

} // namespace algorithm

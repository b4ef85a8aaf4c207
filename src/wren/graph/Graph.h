#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "wren/graph/Edge.h"
#include "wren/graph/EdgeList.h"
#include "wren/graph/IndoorLocation.h"
#include "wren/graph/Node.h"
#include "wren/graph/NodeList.h"

namespace algorithm::settings {
class Settings;
}

namespace algorithm::graph {

// The venue's walkable route graph: every node and edge, plus a view of one floor that the engine
// searches every tick. Built once at load time; owns its nodes and edges, whose addresses stay valid
// for the graph's life.
class Graph {
public:
  // The settings receive the venue's special markers; not owned.
  explicit Graph(settings::Settings *settings);
  Graph(const Graph &) = delete;
  Graph &operator=(const Graph &) = delete;
  ~Graph();

  // Ids need not be unique.
  void addNode(std::int64_t id, const std::string &name, const std::string &description,
               const IndoorLocation &location, const std::string &portalId);
  // Joins the last added nodes of the two ids. Refused, with a diagnostic line, when either is missing.
  // The floor views are left as they are.
  void addEdge(std::int64_t id, std::int64_t startNodeId, std::int64_t endNodeId, std::int64_t floorId);

  // Rebuilds the floor views, unless the floor is the current one; -1 empties them.
  void setFloorId(std::int64_t floorId);
  std::int64_t getFloorId() const { return floorId; }

  // Reads the venue centre and the per-floor XY markers into the settings and completes their floor
  // mapping and default floor. Call once, after the nodes are added. Throws std::runtime_error when
  // Mist is configured without all three XY markers, after everything else is done.
  void findSpecialMarkers();

  // The current floor's views, and everything.
  const NodeList &getNodes() const { return nodes; }
  const EdgeList &getEdges() const { return edges; }
  const NodeList &getAllNodes() const { return allNodes; }
  const EdgeList &getAllEdges() const { return allEdges; }

  // The node the heading walks toward on the edge; null for a null edge.
  static Node *findDestinationNodeCompassHeadingTo(float heading, const Edge *edge, float tolerance);
  // The direction of travel along the edge toward the node; -1 when the edge does not touch it, or
  // either is null.
  static float findHeadingOfNodeOnEdge(const Node *node, const Edge *edge);
  // The same over the current floor's edges, at the first edge that touches the node; -1 for none.
  float findHeadingOfNode(const Node *node) const;

private:
  friend class Node;

  // The last added node that has the id now.
  Node *findNodeById(std::int64_t id);
  // A node was renamed: the index is rebuilt on the next lookup, once for any number of renames.
  void nodeIdChanged() { nodesByIdStale = true; }
  void reindexNodes();

  settings::Settings *settings;
  // Declared before the edges so that the edges go first.
  std::vector<std::unique_ptr<Node>> ownedNodes;
  std::vector<std::unique_ptr<Edge>> ownedEdges;
  // The node addEdge joins for each id: the last one added with it. Stale after a rename until the next
  // lookup rebuilds it.
  std::unordered_map<std::int64_t, Node *> nodesById;
  bool nodesByIdStale = false;
  NodeList allNodes;
  EdgeList allEdges;
  std::int64_t floorId = -1;
  NodeList nodes;
  EdgeList edges;
};

} // namespace algorithm::graph

#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace algorithm::graph {

class Graph;
class Node;

// One straight segment of the route graph. Only the graph creates edges; it owns them and its nodes.
class Edge {
public:
  Edge(const Edge &) = delete;
  Edge &operator=(const Edge &) = delete;

  // Fills length, headings and name from the two nodes, when both are set.
  void computeEdge();
  // The node the user walks toward on this edge, heading first tested forward; null when neither
  // direction lies within the tolerance.
  Node *getHeadingNode(double heading, float tolerance) const;

  std::int64_t id;
  std::string name;  // "(start name,end name)"
  Node *startNode;   // not owned
  Node *endNode;     // not owned
  double length = 0; // metres
  // Degrees in [0, 360): [0] from the start node to the end node, [1] back.
  std::array<double, 2> headings{0, 0};
  std::int64_t floorId; // as the segments document gives it, not derived from the nodes

private:
  friend class Graph;
  Edge(std::int64_t id, Node *startNode, Node *endNode, std::int64_t floorId);
};

} // namespace algorithm::graph

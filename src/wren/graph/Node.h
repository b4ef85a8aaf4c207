#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "wren/graph/EdgeList.h"
#include "wren/graph/IndoorLocation.h"

namespace algorithm::graph {

class Graph;

// One point of the venue's route graph. Two nodes are equal when their ids are.
class Node {
public:
  Node(std::int64_t id, const std::string &name, const std::string &description,
       const IndoorLocation &location, const std::string &portalId);
  Node(const Node &) = delete;
  Node &operator=(const Node &) = delete;
  ~Node();

  std::int64_t getId() const { return id; }
  const IndoorLocation &getLocation() const { return location; }
  const std::string &getName() const { return name; }
  const std::string &getDescription() const { return description; }
  // Non-empty for a place where the floor can change.
  const std::string &getPortalId() const { return portalId; }
  // The edges that start or end here, in the order they were added; the node never owns them.
  EdgeList &getContinuingEdges() { return *continuingEdges; }
  const EdgeList &getContinuingEdges() const { return *continuingEdges; }

  // A node of a graph tells the graph, whose lookups by id must follow.
  void setId(std::int64_t value);
  void setLocation(const IndoorLocation &value) { location = value; }
  void setName(const std::string &value) { name = value; }
  // The node takes the list and frees the one it held; null leaves it an empty list.
  void setContinuingEdges(std::unique_ptr<EdgeList> list);

  // False for null, else the ids are compared.
  bool operator==(const Node *other) const { return other != nullptr && other->id == id; }
  bool operator==(const Node &other) const { return other.id == id; }

  std::string toString() const;

private:
  friend class Graph;

  Graph *graph = nullptr; // the graph that holds the node, if any; not owned
  std::int64_t id;
  IndoorLocation location;
  std::string name;
  std::string description;
  std::unique_ptr<EdgeList> continuingEdges;
  std::string portalId;
};

} // namespace algorithm::graph

#pragma once

#include <cstddef>
#include <vector>

namespace algorithm::graph {

class Node;

// Nodes in the order they were added. Never owns them: whoever holds the list decides.
class NodeList {
public:
  void push_back(Node *node) { nodes_.push_back(node); }
  void clear() { nodes_.clear(); }

  std::size_t size() const { return nodes_.size(); }
  bool empty() const { return nodes_.empty(); }
  Node *operator[](std::size_t position) const { return nodes_[position]; }
  std::vector<Node *>::const_iterator begin() const { return nodes_.begin(); }
  std::vector<Node *>::const_iterator end() const { return nodes_.end(); }

private:
  std::vector<Node *> nodes_;
};

} // namespace algorithm::graph

#pragma once

#include <cstddef>
#include <vector>

namespace algorithm::graph {

class Edge;

// Edges in the order they were added. Never owns them: whoever holds the list decides.
class EdgeList {
public:
  void push_back(Edge *edge) { edges_.push_back(edge); }
  void clear() { edges_.clear(); }

  std::size_t size() const { return edges_.size(); }
  bool empty() const { return edges_.empty(); }
  Edge *operator[](std::size_t position) const { return edges_[position]; }
  std::vector<Edge *>::const_iterator begin() const { return edges_.begin(); }
  std::vector<Edge *>::const_iterator end() const { return edges_.end(); }

private:
  std::vector<Edge *> edges_;
};

} // namespace algorithm::graph

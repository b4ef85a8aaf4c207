#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "wren/graph/EstimatedEdgePosition.h"

namespace algorithm {

// The engine's candidate positions on the route graph, in insertion order. Owns its positions; its
// iterators reach the owning pointers so a holder can sort them or move them to another list.
class EstimatedEdgePositionList {
public:
  using Positions = std::vector<std::unique_ptr<graph::EstimatedEdgePosition>>;

  EstimatedEdgePositionList() = default;
  EstimatedEdgePositionList(const EstimatedEdgePositionList &) = delete;
  EstimatedEdgePositionList &operator=(const EstimatedEdgePositionList &) = delete;
  EstimatedEdgePositionList(EstimatedEdgePositionList &&) = default;
  EstimatedEdgePositionList &operator=(EstimatedEdgePositionList &&) = default;

  // Appends; a null position is not listed.
  void push_back(std::unique_ptr<graph::EstimatedEdgePosition> position);
  // Deletes every position and empties the list.
  void scorchAll() { positions.clear(); }
  // Empties the description of every position.
  void annotateDots();

  std::size_t size() const { return positions.size(); }
  bool empty() const { return positions.empty(); }
  graph::EstimatedEdgePosition *operator[](std::size_t index) const { return positions[index].get(); }
  Positions::iterator begin() { return positions.begin(); }
  Positions::iterator end() { return positions.end(); }
  Positions::const_iterator begin() const { return positions.begin(); }
  Positions::const_iterator end() const { return positions.end(); }

private:
  Positions positions;
};

} // namespace algorithm

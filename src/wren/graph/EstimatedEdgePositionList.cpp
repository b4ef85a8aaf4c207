/*
 * Appends positions to the owning list and drops null ones, because annotateDots dereferences each
 * entry without a check.
 */
#include "wren/graph/EstimatedEdgePositionList.h"

#include <utility>

namespace algorithm {

void EstimatedEdgePositionList::push_back(std::unique_ptr<graph::EstimatedEdgePosition> position) {
  if (position != nullptr) {
    positions.push_back(std::move(position));
  }
}

void EstimatedEdgePositionList::annotateDots() {
  for (const auto &position : positions) {
    position->here.description.clear();
  }
}

} // namespace algorithm

#pragma once

#include "wren/graph/IndoorLocation.h"
#include "wren/graph/Node.h"

namespace algorithm::graph {

// The node's location with latitude and longitude taken from the blank-separated words of its
// description, such as "latitude=45.5 longitude=-73.6"; later words win, a word without a number
// reads as 0.
IndoorLocation locationFromDescription(const Node &node);

} // namespace algorithm::graph

/*
 * Finds nodes and edges by scanning the lists that the concrete venue supplies; the first match
 * wins. The returned references point into those lists, so they last no longer than the lists'
 * elements do.
 */
#include "wrentest/VenueModel.h"

#include <stdexcept>

namespace algorithm::wrentest {

beacons::BeaconIdentification VenueBeacon::identification() const {
  return beacons::BeaconIdentification(uuid, major, minor);
}

const VenueNode &WalkVenue::node(std::int64_t id) const {
  for (const VenueNode &node : nodes()) {
    if (node.id == id) {
      return node;
    }
  }
  throw std::out_of_range("venue: no node " + std::to_string(id));
}

const VenueEdge &WalkVenue::edge(std::int64_t id) const {
  for (const VenueEdge &edge : edges()) {
    if (edge.id == id) {
      return edge;
    }
  }
  throw std::out_of_range("venue: no edge " + std::to_string(id));
}

} // namespace algorithm::wrentest

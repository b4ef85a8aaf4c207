/*
 * Turns an element of the points file into a node. Values that are absent or unreadable become 0
 * or an empty name rather than an error, so a point without a latitude and longitude lies at (0,
 * 0).
 */
#include "lxlocation/managed/venue/LXGraphNode.h"

#include <utility>

#include "lxlocation/managed/venue/VenueJson.h"
#include "lxlocation/platform/Platform.h"

namespace lxlocation {
using venue_json::member;
using venue_json::optionalDouble;
using venue_json::optionalInteger;
using venue_json::optionalString;

LXGraphNode::LXGraphNode(std::int64_t nodeID, std::string name, LXIndoorLocation location)
    : nodeID_(nodeID), name_(std::move(name)), location_(std::move(location)) {}

std::shared_ptr<LXGraphNode> LXGraphNode::unpack(const Value &point) {
  const Value *location = member(&point, "location");
  // Degrees stay in double precision: single precision would move a node by up to a metre.
  const CLLocationCoordinate2D coordinate{optionalDouble(member(location, "latitude")).value_or(0.0),
                                          optionalDouble(member(location, "longitude")).value_or(0.0)};
  // Held in a local pointer so that the clock tested for null is the one asked for the time.
  // Without a clock the node gets a default Date.
  const std::shared_ptr<Clock> clock = Platform::shared()->clock;
  LXIndoorLocation indoor(coordinate, optionalInteger(member(location, "floorId")).value_or(0),
                          clock ? clock->now() : Date{});
  return std::make_shared<LXGraphNode>(optionalInteger(member(&point, "id")).value_or(0),
                                       optionalString(member(&point, "name")).value_or(""),
                                       std::move(indoor));
}

} // namespace lxlocation

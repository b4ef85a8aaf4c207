#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "lxlocation/foundation/Value.h"
#include "lxlocation/public/LXIndoorLocation.h"

namespace lxlocation {

// A point of the venue's route graph as the SDK sees it.
class LXGraphNode {
public:
  LXGraphNode(std::int64_t nodeID, std::string name, LXIndoorLocation location);

  // A node from a points-file element: "id", "name" and "location" {"latitude", "longitude",
  // "floorId"}, stamped with the platform clock's time. Throws LXException "kLXLocationException" when
  // the coordinate is not valid.
  static std::shared_ptr<LXGraphNode> unpack(const Value &point);

  std::int64_t nodeID() const { return nodeID_; }
  void setNodeID(std::int64_t nodeID) { nodeID_ = nodeID; }
  const std::string &name() const { return name_; }
  void setName(std::string name) { name_ = std::move(name); }
  const LXIndoorLocation &location() const { return location_; }
  void setLocation(const LXIndoorLocation &location) { location_ = location; }

private:
  std::int64_t nodeID_;
  std::string name_;
  LXIndoorLocation location_;
};

} // namespace lxlocation

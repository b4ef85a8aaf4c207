#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "lxlocation/foundation/Value.h"
#include "lxlocation/managed/venue/LXGraphNode.h"

namespace lxlocation {

// A segment of the venue's route graph between two nodes.
class LXGraphEdge {
public:
  // An edge from a segments-file element: "name", "floorId", "id" and "isActive", between the two nodes
  // (both required: throws std::invalid_argument when one is missing).
  static std::shared_ptr<LXGraphEdge> unpack(const Value &segment, std::shared_ptr<LXGraphNode> startNode,
                                             std::shared_ptr<LXGraphNode> endNode);

  // Headings in degrees [0, 360): from the end node toward the start node, and the other way.
  double headingOfStartNodeRelativeToEndNode() const;
  double headingOfEndNodeRelativeToStartNode() const;

  const std::string &name() const { return name_; }
  void setName(std::string name) { name_ = std::move(name); }
  std::int64_t edgeID() const { return edgeID_; }
  void setEdgeID(std::int64_t edgeID) { edgeID_ = edgeID; }
  std::int64_t floorID() const { return floorID_; }
  void setFloorID(std::int64_t floorID) { floorID_ = floorID; }
  bool isActive() const { return isActive_; }
  void setIsActive(bool isActive) { isActive_ = isActive; }
  const std::shared_ptr<LXGraphNode> &startNode() const { return startNode_; }
  const std::shared_ptr<LXGraphNode> &endNode() const { return endNode_; }

private:
  LXGraphEdge(std::shared_ptr<LXGraphNode> startNode, std::shared_ptr<LXGraphNode> endNode);

  std::string name_;
  std::int64_t edgeID_ = 0;
  std::int64_t floorID_ = 0;
  bool isActive_ = false;
  std::shared_ptr<LXGraphNode> startNode_;
  std::shared_ptr<LXGraphNode> endNode_;
};

} // namespace lxlocation

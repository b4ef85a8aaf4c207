/*
 * Builds an edge from a parsed segment and two nodes made beforehand, and works out headings from
 * where those nodes lie. The headings are computed at each call, so they follow a node whose
 * location is changed later.
 */
#include "lxlocation/managed/venue/LXGraphEdge.h"

#include <stdexcept>
#include <utility>

#include "lxlocation/managed/venue/VenueJson.h"
#include "lxlocation/utility/LXLocationUtility.h"

namespace lxlocation {

LXGraphEdge::LXGraphEdge(std::shared_ptr<LXGraphNode> startNode, std::shared_ptr<LXGraphNode> endNode)
    : startNode_(std::move(startNode)), endNode_(std::move(endNode)) {}

std::shared_ptr<LXGraphEdge> LXGraphEdge::unpack(const Value &segment, std::shared_ptr<LXGraphNode> startNode,
                                                 std::shared_ptr<LXGraphNode> endNode) {
  // Checked before anything is built: the nodes have no setter, so the heading methods can
  // dereference them without a check of their own.
  if (!startNode || !endNode) {
    throw std::invalid_argument("An edge needs both of its nodes.");
  }
  // The constructor is private, which std::make_shared cannot reach.
  std::shared_ptr<LXGraphEdge> edge(new LXGraphEdge(std::move(startNode), std::move(endNode)));
  using venue_json::member;
  edge->name_ = venue_json::optionalString(member(&segment, "name")).value_or("");
  edge->floorID_ = venue_json::optionalInteger(member(&segment, "floorId")).value_or(0);
  edge->edgeID_ = venue_json::optionalInteger(member(&segment, "id")).value_or(0);
  const Value *isActive = member(&segment, "isActive");
  edge->isActive_ = isActive != nullptr && boolValue(*isActive);
  return edge;
}

double LXGraphEdge::headingOfStartNodeRelativeToEndNode() const {
  // The first coordinate is the one looked from. With the start at (0, 0) and the end one degree
  // east, this gives 270.
  return LXLocationUtility::headingFromCoordinate(endNode_->location().coordinate(),
                                                  startNode_->location().coordinate());
}

double LXGraphEdge::headingOfEndNodeRelativeToStartNode() const {
  return LXLocationUtility::headingFromCoordinate(startNode_->location().coordinate(),
                                                  endNode_->location().coordinate());
}

} // namespace lxlocation

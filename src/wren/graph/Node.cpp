#include "wren/graph/Node.h"

#include <utility>

#include "wren/graph/Graph.h"

namespace algorithm::graph {

Node::Node(std::int64_t id, const std::string &name, const std::string &description,
           const IndoorLocation &location, const std::string &portalId)
    : id(id), location(location), name(name), description(description),
      continuingEdges(std::make_unique<EdgeList>()), portalId(portalId) {}

Node::~Node() = default;

void Node::setId(std::int64_t value) {
  id = value;
  if (graph != nullptr) {
    graph->nodeIdChanged();
  }
}

// References obtained earlier from getContinuingEdges() dangle after this call, as the old list is
// freed.
void Node::setContinuingEdges(std::unique_ptr<EdgeList> list) {
  continuingEdges = list != nullptr ? std::move(list) : std::make_unique<EdgeList>();
}

// Empty parts are left out, so a node with only a name may read
// "[id=1,name='n',[LOCATION_UNKNOWN]]".
std::string Node::toString() const {
  std::string text = "[id=" + std::to_string(id);
  if (!name.empty()) {
    text += ",name='" + name + "'";
  }
  if (!description.empty()) {
    text += ",description='" + description + "'";
  }
  if (!portalId.empty()) {
    text += ",portalId='" + portalId + "'";
  }
  text += "," + location.toStringShort() + "]";
  return text;
}

} // namespace algorithm::graph

/*
 * Builds the route graph, keeps the part of it that lies on the current floor, and copies marker
 * nodes into the settings. Nodes go in before the edges that join them, because an edge looks up
 * both ends by id and is dropped when either is absent. Choosing a floor filters the full lists
 * into the floor lists, and the search for a node's heading reads only those. The marker search
 * reads the full node list whatever the floor, so it belongs after loading.
 */
#include "wren/graph/Graph.h"

#include <stdexcept>

#include "wren/helpers/DiagnosticSink.h"
#include "wren/settings/Settings.h"

namespace algorithm::graph {
namespace {

// Provider markers are copied into the settings as Corvo positions.
IndoorLocation asCorvo(const IndoorLocation &location) {
  IndoorLocation marker = location;
  marker.provider = settings::Corvo;
  return marker;
}

void mergeIfPresent(FloorIDMap &into, const std::unique_ptr<FloorIDMap> &map) {
  if (map != nullptr) {
    into.addFloorIdEntries(*map);
  }
}

} // namespace

Graph::Graph(settings::Settings *settings) : settings(settings) {}

Graph::~Graph() = default;

void Graph::addNode(std::int64_t id, const std::string &name, const std::string &description,
                    const IndoorLocation &location, const std::string &portalId) {
  // The unique_ptr keeps each node at a fixed address while the vector grows, so the raw pointers
  // in the other lists stay valid. With a duplicate id both nodes stay listed, but lookups find
  // the later one.
  ownedNodes.push_back(std::make_unique<Node>(id, name, description, location, portalId));
  Node *node = ownedNodes.back().get();
  node->graph = this;
  allNodes.push_back(node);
  nodesById.insert_or_assign(id, node);
}

Node *Graph::findNodeById(std::int64_t id) {
  // The rebuild lowers the flag, so only the first lookup after it was raised pays for it.
  if (nodesByIdStale) {
    reindexNodes();
  }
  const auto found = nodesById.find(id);
  return found == nodesById.end() ? nullptr : found->second;
}

void Graph::reindexNodes() {
  nodesById.clear();
  // Walks in order of addition, so a duplicate id again resolves to the later node, as in addNode.
  for (const std::unique_ptr<Node> &node : ownedNodes) {
    nodesById.insert_or_assign(node->getId(), node.get());
  }
  nodesByIdStale = false;
}

void Graph::addEdge(std::int64_t id, std::int64_t startNodeId, std::int64_t endNodeId, std::int64_t floorId) {
  Node *start = findNodeById(startNodeId);
  Node *end = findNodeById(endNodeId);
  if (start == nullptr || end == nullptr) {
    helpers::diagnosticLine("Attempt to add edge with NULL nodes!");
    return;
  }
  // Edge's constructor is private and open to Graph as a friend, which std::make_unique could not
  // use.
  ownedEdges.push_back(std::unique_ptr<Edge>(new Edge(id, start, end, floorId)));
  Edge *edge = ownedEdges.back().get();
  start->getContinuingEdges().push_back(edge);
  end->getContinuingEdges().push_back(edge);
  edge->computeEdge();
  allEdges.push_back(edge);
}

void Graph::setFloorId(std::int64_t newFloorId) {
  // Choosing the current floor again does not refilter, so nodes and edges added since then join
  // the floor lists only at the next change of floor.
  if (newFloorId == floorId) {
    return;
  }
  floorId = newFloorId;
  nodes.clear();
  edges.clear();
  if (floorId == -1) {
    return;
  }
  for (Node *node : allNodes) {
    if (node->getLocation().floorId == floorId) {
      nodes.push_back(node);
    }
  }
  for (Edge *edge : allEdges) {
    // Goes by the edge's own floor, so an edge can be listed here while one of its nodes is not.
    if (edge->floorId == floorId) {
      edges.push_back(edge);
    }
  }
}

void Graph::findSpecialMarkers() {
  // Merges only into an empty map, so a repeated call leaves existing entries alone.
  if (settings->universalFloorMapping.empty()) {
    FloorIDMap &universal = settings->universalFloorMapping;
    mergeIfPresent(universal, settings->audit.floorIDMapping);
    mergeIfPresent(universal, settings->mist.configMist_floorIDMapping);
    mergeIfPresent(universal, settings->zir.configZir_floorIDMapping);
    mergeIfPresent(universal, settings->cmx.floorIDMapping);
    mergeIfPresent(universal, settings->beryl.floorIDMapping);
    mergeIfPresent(universal, settings->indoorAtlas.configIndoorAtlas_floorIDMapping);
    mergeIfPresent(universal, settings->accuware.configAccuware_floorIDMapping);
  }
  if (settings->defaultFloorId == -1) {
    settings->defaultFloorId = settings->elm.defaultFloorId;
  }

  double latitudeSum = 0;
  double longitudeSum = 0;
  int count = 0;
  for (const Node *node : allNodes) {
    const IndoorLocation &location = node->getLocation();
    // Invalid locations stay out of the average: latitudes 10 and 20 plus one invalid node give 30
    // / 2 = 15. Their names are still checked below.
    if (location.isValid()) {
      latitudeSum += location.latitude;
      longitudeSum += location.longitude;
      ++count;
    }
    const std::string &name = node->getName();
    if (name == "GPS_MARKER_1" || name == "GPS_MARKER_2" || name == "GPS_MARKER_3" ||
        name == "GPS_MARKER_4") {
      // Venue texts are data, never a format.
      helpers::diagnosticLine("WARNING: Obsolete venue '" + settings->Name + "' - contains Corvo POI for '" +
                              name + "'");
    } else if (name == "CENTER") {
      settings->POI_CENTER = asCorvo(location);
    } else if (name == "XY_MARKER_1") {
      // Keyed by floor, so each floor keeps its own marker; of two on one floor the later node
      // wins.
      settings->POI_XY_MARKER_1.insert_or_assign(location.floorId, asCorvo(location));
    } else if (name == "XY_MARKER_2") {
      settings->POI_XY_MARKER_2.insert_or_assign(location.floorId, asCorvo(location));
    } else if (name == "XY_MARKER_3") {
      settings->POI_XY_MARKER_3.insert_or_assign(location.floorId, asCorvo(location));
    }
  }

  IndoorLocation average(settings::None);
  // Without a valid node the average keeps its None state, and the division by zero is avoided.
  if (count > 0) {
    average.latitude = latitudeSum / count;
    average.longitude = longitudeSum / count;
    average.floorId = settings->defaultFloorId;
    average.provider = settings::Default;
    average.description = "avg";
  }
  if (!settings->POI_CENTER.isValid()) {
    settings->POI_CENTER = average;
    helpers::diagnosticLine("Graph::findSpecialMarkers(): POI_CENTER does not exist. Using average of " +
                            std::to_string(count) +
                            " POIs=" + settings->POI_CENTER.toString(IndoorLocation(settings::None)));
  }

  // Each marker needs to exist on at least one floor, not all three on the same one. The settings
  // are already changed when this throws.
  if ((settings->elm.locationProviders & settings::Mist) != 0 &&
      (settings->POI_XY_MARKER_1.empty() || settings->POI_XY_MARKER_2.empty() ||
       settings->POI_XY_MARKER_3.empty())) {
    throw std::runtime_error("Missing Corvo marker XY_MARKER_... necessary for Mist.");
  }
}

Node *Graph::findDestinationNodeCompassHeadingTo(float heading, const Edge *edge, float tolerance) {
  return edge != nullptr ? edge->getHeadingNode(heading, tolerance) : nullptr;
}

// Gives the direction of travel that arrives at the node: on an edge running 90 degrees from start
// to end, the end node yields 90 and the start node the way back, about 270.
float Graph::findHeadingOfNodeOnEdge(const Node *node, const Edge *edge) {
  if (node == nullptr || edge == nullptr) {
    return -1.0f;
  }
  if (*node == edge->startNode) {
    return static_cast<float>(edge->headings[1]);
  }
  if (*node == edge->endNode) {
    return static_cast<float>(edge->headings[0]);
  }
  return -1.0f;
}

float Graph::findHeadingOfNode(const Node *node) const {
  if (node == nullptr) {
    return -1.0f;
  }
  // Where several edges of the current floor meet at the node, the one added first decides.
  for (const Edge *edge : edges) {
    // Edge headings lie in [0, 360), so -1 only means the edge does not touch the node.
    if (const float heading = findHeadingOfNodeOnEdge(node, edge); heading != -1.0f) {
      return heading;
    }
  }
  return -1.0f;
}

} // namespace algorithm::graph

#pragma once

// The tracking tests' fixture: small route graphs built in metres east and north of one origin, and a
// green-dot tracker over them driven tick by tick.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <numbers>
#include <set>
#include <string>
#include <vector>

#include "wren/engine/GreenDotTracker.h"
#include "wren/graph/Edge.h"
#include "wren/graph/EdgeList.h"
#include "wren/graph/Geometry.h"
#include "wren/graph/Graph.h"
#include "wren/graph/Node.h"
#include "wren/helpers/Clock.h"
#include "wren/settings/Settings.h"

namespace algorithm::wrentest {

// Builds small route graphs in metres east and north of one origin and drives the tracker tick by
// tick as the engine's moving step does.
class Tracker : public ::testing::Test {
protected:
  using Edge = graph::Edge;
  using EstimatedEdgePosition = graph::EstimatedEdgePosition;
  using IndoorLocation = graph::IndoorLocation;
  using Node = graph::Node;

  static constexpr std::int64_t FLOOR = 10;
  static constexpr double UNKNOWN = -999.0;
  static constexpr double STEP = 1.2; // m a tick
  static constexpr double METRES_PER_DEGREE = helpers::EARTH_RADIUS_METERS * std::numbers::pi / 180.0;

  // Node and edge ids of the junction.
  enum : std::int64_t { A = 1, B = 2, C = 3, D = 4 };
  enum : std::int64_t { AB = 1, BC = 2, BD = 3 };

  void SetUp() override { setHeading(90.0); }

  IndoorLocation at(double east, double north) const {
    IndoorLocation location = helpers::moveADistanceWithDirection(origin, 90, east);
    location = helpers::moveADistanceWithDirection(location, 0, north);
    location.confidenceFactor = 1.0f;
    return location;
  }
  double eastOf(const IndoorLocation &location) const {
    return (location.longitude - origin.longitude) * std::cos(origin.latitude * std::numbers::pi / 180) *
           METRES_PER_DEGREE;
  }
  double northOf(const IndoorLocation &location) const {
    return (location.latitude - origin.latitude) * METRES_PER_DEGREE;
  }

  void node(std::int64_t id, double east, double north) {
    graph.addNode(id, "N" + std::to_string(id), "", at(east, north), "");
  }
  Edge *edge(std::int64_t id) const {
    for (Edge *candidate : graph.getAllEdges()) {
      if (candidate->id == id) {
        return candidate;
      }
    }
    return nullptr;
  }
  Node *nodeWithId(std::int64_t id) const {
    for (Node *candidate : graph.getAllNodes()) {
      if (candidate->getId() == id) {
        return candidate;
      }
    }
    return nullptr;
  }

  // A corridor A - B - C of two collinear 40 m edges running east, and a side edge B - D of 40 m
  // running north from B: a T junction at B and a dead end at C.
  void buildJunction() {
    node(A, 0, 0);
    node(B, 40, 0);
    node(C, 80, 0);
    node(D, 40, 40);
    graph.addEdge(AB, A, B, FLOOR);
    graph.addEdge(BC, B, C, FLOOR);
    graph.addEdge(BD, B, D, FLOOR);
    graph.setFloorId(FLOOR);
  }

  void setHeading(double heading) { settings.algoCompassData.compassHeadingCooked = heading; }
  void setInputs(double turn = 0.0) { tracker.setInputs({STEP, 0.0, turn}); }

  // A green dot on the edge at the place given, travelling toward the node, with the compass trusted
  // fully and its end zone known, as seeding and spawning leave it.
  EstimatedEdgePosition *addDot(std::int64_t edgeId, double east, double north, std::int64_t toward) {
    auto dot = std::make_unique<EstimatedEdgePosition>(edge(edgeId), at(east, north), &settings);
    dot->orientToward(nodeWithId(toward));
    dot->setWeightedCompassValue();
    Node *zone = nullptr;
    dot->atEnd = tracker.isAtEndOfEdge(dot->here, dot->edge, &zone);
    dot->endNode = zone;
    EstimatedEdgePosition *raw = dot.get();
    tracker.greenDots->push_back(std::move(dot));
    return raw;
  }

  // One moving step with no orange dot; the top guess is the best dot, unless one is given.
  void tick(const IndoorLocation *topGuess = nullptr) {
    clock.advance(0.5);
    IndoorLocation guess = topGuess != nullptr ? *topGuess : tracker.best()->here;
    guess.rebirth();
    tracker.moveGreenDots(IndoorLocation(), guess);
    EXPECT_EQ(tracker.workingList, nullptr);
    std::set<const EstimatedEdgePosition *> distinct;
    for (const auto &dot : *tracker.greenDots) {
      ASSERT_NE(dot, nullptr);
      EXPECT_TRUE(distinct.insert(dot.get()).second);
    }
  }

  // The graph's edges with these identifiers, in this order.
  graph::EdgeList listOf(const std::vector<std::int64_t> &ids) const {
    graph::EdgeList edges;
    for (std::int64_t id : ids) {
      edges.push_back(edge(id));
    }
    return edges;
  }
  static std::vector<std::int64_t> idsOf(const graph::EdgeList &edges) {
    std::vector<std::int64_t> ids;
    for (const graph::Edge *listed : edges) {
      ids.push_back(listed->id);
    }
    return ids;
  }

  std::vector<std::int64_t> dotEdges() const {
    std::vector<std::int64_t> ids;
    for (const auto &dot : *tracker.greenDots) {
      ids.push_back(dot->edge->id);
    }
    return ids;
  }
  std::size_t dotsOn(std::int64_t edgeId) const {
    std::size_t count = 0;
    for (const auto &dot : *tracker.greenDots) {
      count += dot->edge->id == edgeId ? 1 : 0;
    }
    return count;
  }
  bool isGreenDot(const EstimatedEdgePosition *wanted) const {
    for (const auto &dot : *tracker.greenDots) {
      if (dot.get() == wanted) {
        return true;
      }
    }
    return false;
  }

  helpers::VirtualClock clock{1000.0};
  IndoorLocation origin{45.0, -73.0, FLOOR, 1, settings::Corvo};
  settings::Settings settings;
  graph::Graph graph{&settings};
  GreenDotTracker tracker{&graph, &settings};
};

} // namespace algorithm::wrentest

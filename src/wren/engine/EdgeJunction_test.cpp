#include "wren/engine/EdgeJunction.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "wrentest/JunctionTracker.h"

namespace algorithm {
namespace {

// Green dots passing from one edge of the junction graph onto another.
class EdgeJunctionTest : public wrentest::Tracker {};

TEST_F(EdgeJunctionTest, TheSharedNodeIsWhereTwoEdgesMeet) {
  buildJunction();
  graph.addEdge(4, C, D, FLOOR);
  struct Case {
    const char *name;
    std::int64_t dotEdge, edgeId;
    std::int64_t expected; // 0: none
  };
  const Case cases[] = {
      {"the corridor goes on", AB, BC, B},    {"the side edge", AB, BD, B},
      {"from the side edge", BD, BC, B},      {"back onto the corridor", BC, AB, B},
      {"its own edge: the start", AB, AB, A}, {"a closing edge from the far end", BC, 4, C},
      {"edges that do not meet", AB, 4, 0},
  };
  // Halfway along each edge.
  const auto middleOf = [](std::int64_t id) { return id == AB ? 20.0 : id == BC ? 60.0 : 40.0; };
  for (const Case &c : cases) {
    tracker.clear();
    const EstimatedEdgePosition *dot =
        addDot(c.dotEdge, middleOf(c.dotEdge), c.dotEdge == BD ? 20.0 : 0.0, B);
    Node *shared = getSharedNode(*dot, edge(c.edgeId));
    EXPECT_EQ(shared, c.expected == 0 ? nullptr : nodeWithId(c.expected)) << c.name;
    if (shared != nullptr) {
      EXPECT_TRUE(shared == edge(c.edgeId)->startNode || shared == edge(c.edgeId)->endNode) << c.name;
    }
  }
  const EstimatedEdgePosition *dot = addDot(AB, 20, 0, B);
  EXPECT_EQ(getSharedNode(*dot, nullptr), nullptr);
  EstimatedEdgePosition offGraph(nullptr, at(0, 0), &settings);
  EXPECT_EQ(getSharedNode(offGraph, edge(AB)), nullptr);
}

TEST_F(EdgeJunctionTest, TheStartingNodeIsTheSharedOneOrReachedFromTheEndNode) {
  buildJunction();
  constexpr std::int64_t CD = 4;
  graph.addEdge(CD, C, D, FLOOR);
  struct Case {
    const char *name;
    double east; // of the dot on AB, travelling toward B
    std::int64_t edgeId;
    std::vector<std::int64_t> listed;
    std::int64_t expected; // 0: none
  };
  const Case cases[] = {
      {"shared", 38, BC, {BD}, B},
      {"shared, without an end node", 20, BD, {}, B},
      {"reached by a listed edge", 38, CD, {BC}, C},
      {"the last listed edge decides", 38, CD, {BC, BD}, D},
      {"in the other order", 38, CD, {BD, BC}, C},
      {"a listed edge that leads elsewhere", 38, CD, {AB}, B},
      {"nothing listed: the end node", 38, CD, {}, B},
      {"no end node", 20, CD, {BC}, 0},
  };
  for (const Case &c : cases) {
    tracker.clear();
    const EstimatedEdgePosition *dot = addDot(AB, c.east, 0, B);
    ASSERT_EQ(dot->endNode, c.east > 25 ? nodeWithId(B) : nullptr) << c.name;
    graph::EdgeList edges = listOf(c.listed);
    EXPECT_EQ(getStartingNode(*dot, edge(c.edgeId), edges),
              c.expected == 0 ? nullptr : nodeWithId(c.expected))
        << c.name;
  }
}

} // namespace
} // namespace algorithm

/*
 * Checks projection, clamping and heading comparison on a small graph of edges, most of them 20 m
 * long, that share one origin or run beside it. The tests pick edges by the order in which the
 * fixture adds them. Edge floor, node floor and node levels are given different values so that a
 * result shows which one it was taken from.
 */
#include "wren/graph/EdgeGeometry.h"

#include <gtest/gtest.h>

#include "wren/graph/Geometry.h"
#include "wren/graph/Graph.h"
#include "wren/helpers/Clock.h"
#include "wren/settings/Settings.h"

namespace algorithm::helpers {
namespace {

using graph::Edge;
using graph::IndoorLocation;

// Edges from one origin: 0 runs 20 m due north, 1 runs north 20 m further east, 2 east, 3 at 20 degrees,
// 4 at 50 degrees; 5 has both ends at one position; 6 runs back along 0.
class EdgeGeometry : public ::testing::Test {
protected:
  void SetUp() override {
    origin.confidenceFactor = 1.0f;
    // The parallel edge 1 is built from this point, whose nodes are at level 2.
    const IndoorLocation east = moveADistanceWithDirection(origin, 90, 20);
    add(1, origin, 1);
    add(2, moveADistanceWithDirection(origin, 0, 20), 1);
    add(3, east, 2);
    add(4, moveADistanceWithDirection(east, 0, 20), 2);
    add(5, moveADistanceWithDirection(origin, 20, 20), 1);
    add(6, moveADistanceWithDirection(origin, 50, 20), 1);
    // Same position as node 1 but another level, so edge 5 has no length and its two ends can
    // still be told apart.
    add(7, origin, 3);
    // Ids 10 to 16 become indexes 0 to 6. Floor 77 differs from the nodes' floor 5, which exposes
    // where a projected point gets its floor.
    graph.addEdge(10, 1, 2, 77);
    graph.addEdge(11, 3, 4, 77);
    graph.addEdge(12, 1, 3, 77);
    graph.addEdge(13, 1, 5, 77);
    graph.addEdge(14, 1, 6, 77);
    graph.addEdge(15, 1, 7, 77);
    graph.addEdge(16, 2, 1, 77);
  }

  // The location is taken by value, so setting floor and level leaves the caller's copy alone.
  void add(std::int64_t id, IndoorLocation location, std::int32_t level) {
    location.floorId = 5;
    location.floorLevel = level;
    graph.addNode(id, "", "", location, "");
  }

  // Takes the position in order of addition, not the edge id.
  const Edge *edge(std::size_t index) const { return graph.getAllEdges()[index]; }

  VirtualClock clock{5000.0};
  IndoorLocation origin{45.0, -73.0, 5, 1, settings::Corvo};
  // Declared before the graph that points to it, so it is built earlier and destroyed later.
  settings::Settings settings;
  graph::Graph graph{&settings};
};

TEST_F(EdgeGeometry, IntersectionPointLiesOnTheUnclampedLine) {
  const Edge *north = edge(0);
  const IndoorLocation &end = north->endNode->getLocation();
  // Ends 3 m east of the line and 6 m past the end node: about 26 m along a 20 m edge, so the
  // fraction is near 1.3, beyond the segment.
  IndoorLocation beside = moveADistanceWithDirection(end, 90, 3);
  beside = moveADistanceWithDirection(beside, 0, 6);
  beside.timestamp = 1.0;
  beside.description = "raw";
  // Moved on after the fixture's setup, so a stamp of 6000 can only come from the projection call.
  clock.set(6000.0);

  const IndoorLocation point = createNewIntersectionPoint(beside, north);
  // On a due north edge the projection changes only the longitude; the latitude stays that of the
  // input.
  EXPECT_NEAR(point.longitude, end.longitude, 1e-12);
  EXPECT_NEAR(point.latitude, beside.latitude, 1e-12);
  EXPECT_GT(point.latitude, end.latitude);
  // The floor comes from the edge, the level from the start node, and the description is carried
  // over from the input.
  EXPECT_EQ(point.floorId, 77);
  EXPECT_EQ(point.floorLevel, 1);
  EXPECT_EQ(point.timestamp, 6000.0);
  EXPECT_EQ(point.description, "raw");
}

TEST_F(EdgeGeometry, IntersectionPointOnAZeroLengthEdgeIsItsPosition) {
  const Edge *point = edge(5);
  ASSERT_EQ(point->length, 0.0);
  const IndoorLocation projected =
      createNewIntersectionPoint(moveADistanceWithDirection(origin, 45, 5), point);
  EXPECT_EQ(projected.latitude, origin.latitude);
  EXPECT_EQ(projected.longitude, origin.longitude);
  // Level 1 belongs to the start node; the end node at the same position has level 3.
  EXPECT_EQ(projected.floorLevel, 1);
}

TEST_F(EdgeGeometry, AdjustedIntersectionClampsToTheNearerNode) {
  const Edge *north = edge(0);
  const IndoorLocation &start = north->startNode->getLocation();
  const IndoorLocation &end = north->endNode->getLocation();
  // 8 m from the start and 12 m from the end, both under 20 m, so it comes back unchanged. The two
  // outer cases lie 25 m from the far node.
  const IndoorLocation between = moveADistanceWithDirection(start, 0, 8);
  struct Case {
    const char *name;
    IndoorLocation location;
    IndoorLocation expected;
  };
  const Case cases[] = {
      {"between the nodes", between, between},
      {"beyond the end", moveADistanceWithDirection(end, 0, 5), end},
      {"before the start", moveADistanceWithDirection(start, 180, 5), start},
  };
  for (const Case &c : cases) {
    const IndoorLocation adjusted = adjustedIntersection(c.location, north);
    // Exact comparison works because the result is a copy of an existing location, not a computed
    // one.
    EXPECT_EQ(adjusted.latitude, c.expected.latitude) << c.name;
    EXPECT_EQ(adjusted.longitude, c.expected.longitude) << c.name;
  }
}

TEST_F(EdgeGeometry, EdgesAreParallelWithin35DegreesEitherWay) {
  struct Case {
    std::size_t first;
    std::size_t second;
    bool parallel;
  };
  const Case cases[] = {
      {0, 1, true},  // both north
      {0, 2, false}, // north and east
      {0, 3, true},  // 20 degrees apart
      {0, 4, false}, // 50 degrees apart
      {0, 6, true},  // opposite ways along one line: the reversed directions match
  };
  for (const Case &c : cases) {
    // Checked in both orders, since the relation must be symmetric.
    EXPECT_EQ(areEdgesParallel(edge(c.first), edge(c.second)), c.parallel) << c.first << "," << c.second;
    EXPECT_EQ(areEdgesParallel(edge(c.second), edge(c.first)), c.parallel) << c.second << "," << c.first;
  }
  EXPECT_FALSE(areEdgesParallel(edge(0), nullptr));
}

TEST_F(EdgeGeometry, HeadingAwayFromANode) {
  const Edge *north = edge(0);
  struct Case {
    const char *name;
    double heading;
    const graph::Node *node;
    bool away;
    double delta;
  };
  // The edge runs at 0 forward and 180 back. Heading 350 differs by 350 and folds to 10; 190 is 10
  // from the way back; 90 is equally far from both and matches neither.
  const Case cases[] = {
      {"north, away from the start", 10, north->startNode, true, 10},
      {"north across 0, away from the start", 350, north->startNode, true, 10},
      {"north, toward the end", 10, north->endNode, false, 180},
      {"south, away from the end", 190, north->endNode, true, 10},
      {"east, along neither way", 90, north->startNode, false, 180},
      {"north, no node", 20, nullptr, true, 20},
  };
  for (const Case &c : cases) {
    // Starts at a value the function never produces, so a delta left unwritten would fail the
    // check.
    double delta = -1;
    EXPECT_EQ(isUserHeadingAwayFromNode(c.heading, c.node, north, &delta, &settings), c.away) << c.name;
    EXPECT_NEAR(delta, c.delta, 1e-6) << c.name;
  }
  double delta = -1;
  // Without an edge the delta must still be set to 180.
  EXPECT_FALSE(isUserHeadingAwayFromNode(10, north->startNode, nullptr, &delta, &settings));
  EXPECT_EQ(delta, 180);
}

TEST_F(EdgeGeometry, HeadingToleranceComesFromTheSettings) {
  const Edge *north = edge(0);
  double delta = 0;
  // The same heading of 45 passes with the default tolerance and fails at 30, so only the setting
  // can have changed the answer.
  EXPECT_TRUE(isUserHeadingAwayFromNode(45, north->startNode, north, &delta, &settings));
  settings.DEGREE_OF_TOLERANCE_TURN = 30;
  EXPECT_FALSE(isUserHeadingAwayFromNode(45, north->startNode, north, &delta, &settings));
}

} // namespace
} // namespace algorithm::helpers

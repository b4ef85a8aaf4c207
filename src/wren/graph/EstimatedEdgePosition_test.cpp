/*
 * Checks the edge position and its list on a graph with a single 10 m edge. The fixture builds
 * that edge afresh for each test, and the tests place positions on it, turn them toward a node,
 * run their countdowns and copy or clear them. Settings are changed through the fixture's object,
 * which the positions read through a pointer, so a change also reaches a position that already
 * exists. The last test covers ownership and null handling in the list.
 */
#include "wren/graph/EstimatedEdgePosition.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include "wren/graph/EstimatedEdgePositionList.h"
#include "wren/graph/Geometry.h"
#include "wren/graph/Graph.h"
#include "wren/helpers/Clock.h"
#include "wren/settings/Settings.h"

namespace algorithm::graph {
namespace {

using helpers::moveADistanceWithDirection;

// One 10 m edge from S due north to E.
class EdgePosition : public ::testing::Test {
protected:
  void SetUp() override {
    // The end node is derived from this location by a 10 m move on heading 0, which agrees with
    // the length given to addEdge.
    IndoorLocation start(45.0, -73.0, 10, 1, settings::Corvo);
    start.confidenceFactor = 1.0f;
    graph.addNode(1, "S", "", start, "");
    graph.addNode(2, "E", "", moveADistanceWithDirection(start, 0, 10), "");
    graph.addEdge(100, 1, 2, 10);
    edge = graph.getAllEdges()[0];
  }

  const IndoorLocation &startLocation() const { return edge->startNode->getLocation(); }
  const IndoorLocation &endLocation() const { return edge->endNode->getLocation(); }

  helpers::VirtualClock clock{1000.0};
  // Declared before the graph, which takes its address, so the settings are built first and
  // destroyed last.
  settings::Settings settings;
  Graph graph{&settings};
  // Points into the graph, which must outlive its use.
  Edge *edge = nullptr;
};

TEST_F(EdgePosition, IsPlacedOnTheEdgeOrAtTheNearerNode) {
  IndoorLocation invalid = startLocation();
  // The coordinates stay those of the start node, so the expected end node shows that the negative
  // confidence decides the result, not the place.
  invalid.confidenceFactor = -1.0f;
  const IndoorLocation inside = moveADistanceWithDirection(startLocation(), 0, 2);
  struct Case {
    const char *name;
    IndoorLocation location;
    IndoorLocation expected;
  };
  // With a length of 10 m the distances to start and end are about 2 and 8 (kept as given), 22 and
  // 12 (end node), and 3 and 13 (start node).
  const Case cases[] = {
      {"2 m from the start", inside, inside},
      {"12 m beyond the end", moveADistanceWithDirection(endLocation(), 0, 12), endLocation()},
      {"3 m before the start", moveADistanceWithDirection(startLocation(), 180, 3), startLocation()},
      // Both distances read 999: a tie, which goes to the end node.
      {"invalid location", invalid, endLocation()},
  };
  for (const Case &c : cases) {
    const EstimatedEdgePosition position(edge, c.location, &settings);
    EXPECT_EQ(position.here.latitude, c.expected.latitude) << c.name;
    EXPECT_EQ(position.here.longitude, c.expected.longitude) << c.name;
    EXPECT_EQ(position.edge, edge) << c.name;
    EXPECT_EQ(position.strikes, 0) << c.name;
    EXPECT_EQ(position.headingOfTravel, -1) << c.name;
    EXPECT_EQ(position.deltaAngleHeading, -1) << c.name;
    EXPECT_EQ(position.endNode, nullptr) << c.name;
  }
}

// The expected 4/7 relies on a default maximum weight of 7 in the settings.
TEST_F(EdgePosition, CompassWeightIsTheFractionLeftOfItsMaximum) {
  EstimatedEdgePosition position(edge, startLocation(), &settings);
  EXPECT_EQ(position.getWeightedCompassValue(), 0.0);
  position.setWeightedCompassValue();
  EXPECT_EQ(position.getWeightedCompassValue(), 1.0);
  for (int i = 0; i < 3; ++i) {
    position.decrementWeightedCompassValue();
  }
  EXPECT_DOUBLE_EQ(position.getWeightedCompassValue(), 4.0 / 7.0);
  // Four of these six steps bring the weight from 4 to 0; the other two must leave it there rather
  // than go negative.
  for (int i = 0; i < 6; ++i) {
    position.decrementWeightedCompassValue();
  }
  EXPECT_EQ(position.compassWeight, 0);
  EXPECT_EQ(position.getWeightedCompassValue(), 0.0);
}

TEST_F(EdgePosition, CompassWeightWithoutAPositiveMaximumIsZero) {
  EstimatedEdgePosition position(edge, startLocation(), &settings);
  // Set directly, because setWeightedCompassValue would copy the maximum. With a weight of 3, a
  // maximum of 0 would divide by zero and -2 would give -1.5, so both must be caught by the guard.
  position.compassWeight = 3;
  for (int maximum : {0, -2}) {
    settings.COMPASS_VALUE_MAX_WEIGHT = maximum;
    EXPECT_EQ(position.getWeightedCompassValue(), 0.0) << maximum;
  }
}

// The window runs 1.5, 1.0, 0.5, 0 at half a second per step. These values are exact in binary
// floating point, so the final comparison with 0 can be exact.
TEST_F(EdgePosition, SignificantEventWindowClosesAfterItsDuration) {
  settings.ALGORITHM_INTERVAL = 0.5f;
  settings.gyro.significantEventWindowDuration = 1.5f;
  EstimatedEdgePosition position(edge, startLocation(), &settings);
  EXPECT_FALSE(position.isSignificantWindowOpen());
  position.enableSignificantEventWindow();
  EXPECT_TRUE(position.isSignificantWindowOpen());
  position.decrementTimeLeftOnSignificantEventWindow();
  position.decrementTimeLeftOnSignificantEventWindow();
  EXPECT_TRUE(position.isSignificantWindowOpen());
  EXPECT_FLOAT_EQ(position.windowLeft, 0.5f);
  position.decrementTimeLeftOnSignificantEventWindow();
  EXPECT_FALSE(position.isSignificantWindowOpen());
  // A step on a closed window changes nothing, so the time left stays at 0 instead of reaching
  // -0.5.
  position.decrementTimeLeftOnSignificantEventWindow();
  EXPECT_EQ(position.windowLeft, 0.0f);
}

TEST_F(EdgePosition, DirectionTowardANode) {
  struct Case {
    const char *name;
    const Node *node;
    double heading;
    bool away;
    double headingOfTravel;
    double delta;
    bool towardStart;
  };
  // Heading 350 is 10 degrees from north, so the difference has to wrap around 360. Heading east
  // is 90 degrees off the edge, yet the expected delta is 180, the same as for a heading straight
  // back.
  const Case cases[] = {
      {"end node, heading north", edge->endNode, 10, true, edge->headings[0], 10, false},
      {"null node, heading north", nullptr, 350, true, edge->headings[0], 10, false},
      {"start node, heading south", edge->startNode, 185, true, edge->headings[1], 5, true},
      // Walking north while facing the start: the heading points back at the node left behind.
      {"start node, heading north", edge->startNode, 0, false, edge->headings[1], 180, true},
      {"end node, heading east", edge->endNode, 90, false, edge->headings[0], 180, false},
  };
  for (const Case &c : cases) {
    EstimatedEdgePosition position(edge, startLocation(), &settings);
    EXPECT_EQ(position.setDirectionToward(c.node, c.heading), c.away) << c.name;
    // orientToward narrows the edge heading to float before storing it, so the expected value must
    // be narrowed too for an exact comparison.
    EXPECT_EQ(position.headingOfTravel, static_cast<float>(c.headingOfTravel)) << c.name;
    EXPECT_NEAR(position.deltaAngleHeading, c.delta, 1e-6) << c.name;
    const IndoorLocation &toward = c.towardStart ? startLocation() : endLocation();
    const IndoorLocation &from = c.towardStart ? endLocation() : startLocation();
    EXPECT_EQ(position.towardLocation.latitude, toward.latitude) << c.name;
    EXPECT_EQ(position.fromLocation.latitude, from.latitude) << c.name;
  }
}

// The fields are given values that differ from their cleared ones, so a field that the copy lost
// would show up as a mismatch.
TEST_F(EdgePosition, CopyKeepsEverythingButTheSettings) {
  EstimatedEdgePosition original(edge, moveADistanceWithDirection(startLocation(), 0, 4), &settings);
  original.setDirectionToward(edge->endNode, 0);
  original.strikes = 2;
  original.setWeightedCompassValue();
  original.enableSignificantEventWindow();
  original.bypassCount = 3;
  original.deadEndCount = 1;
  original.onHighlightedRoute = 1;
  original.atEnd = true;
  original.endNode = edge->endNode;
  original.distanceFromRawPosition = 2.5;

  settings::Settings other;
  // Edge and end node are copied as pointers, so both positions refer to the same graph objects.
  const EstimatedEdgePosition copy(original, &other);
  EXPECT_EQ(copy.settings, &other);
  EXPECT_EQ(copy.edge, original.edge);
  EXPECT_EQ(copy.strikes, 2);
  EXPECT_EQ(copy.compassWeight, original.compassWeight);
  EXPECT_EQ(copy.windowLeft, original.windowLeft);
  EXPECT_EQ(copy.bypassCount, 3);
  EXPECT_EQ(copy.deadEndCount, 1);
  EXPECT_EQ(copy.onHighlightedRoute, 1);
  EXPECT_TRUE(copy.atEnd);
  EXPECT_EQ(copy.endNode, edge->endNode);
  EXPECT_EQ(copy.distanceFromRawPosition, 2.5);
  EXPECT_EQ(copy.headingOfTravel, original.headingOfTravel);
  EXPECT_EQ(copy.deltaAngleHeading, original.deltaAngleHeading);
  // The text stands in for comparing the three locations one by one.
  EXPECT_EQ(copy.toString(), original.toString());
}

TEST_F(EdgePosition, ClearResetsEveryField) {
  EstimatedEdgePosition position(edge, startLocation(), &settings);
  position.setDirectionToward(edge->endNode, 0);
  position.strikes = 4;
  position.endNode = edge->endNode;
  position.clear();
  EXPECT_EQ(position.edge, nullptr);
  // The settings pointer has to survive, because the countdown methods dereference it without a
  // check.
  EXPECT_EQ(position.settings, &settings);
  EXPECT_EQ(position.strikes, 0);
  EXPECT_EQ(position.endNode, nullptr);
  EXPECT_EQ(position.headingOfTravel, -1);
  EXPECT_EQ(position.here.description, "cleared");
  EXPECT_EQ(position.fromLocation.description, "cleared");
  EXPECT_FALSE(position.towardLocation.isValid());
  // The total length comes from the edge, so it drops to 0 once the edge is gone.
  EXPECT_EQ(position.getDistanceTotal(), 0.0f);
}

TEST_F(EdgePosition, TextShowsTheWayAlongTheEdge) {
  IndoorLocation start(45.0, -73.0, 10, 1, settings::Corvo);
  start.confidenceFactor = 1.0f;
  EstimatedEdgePosition position(edge, start, &settings);
  // Before any orientation the from and toward locations are still cleared and print as unknown.
  EXPECT_EQ(position.toString(), "[[LOCATION_UNKNOWN]->[45,-73,10]->[LOCATION_UNKNOWN];0/10m]");
  position.setDirectionToward(edge->startNode, 180);
  // Turned toward the start node, the position has the end node behind it, and its own place
  // coincides with the node ahead.
  EXPECT_EQ(position.toString(), "[" + endLocation().toStringShort() + "->[45,-73,10]->[45,-73,10];0/10m]");
  EXPECT_FLOAT_EQ(position.getDistanceTotal(), 10.0f);
}

TEST_F(EdgePosition, FewerStrikesSortFirst) {
  EstimatedEdgePosition a(edge, startLocation(), &settings);
  EstimatedEdgePosition b(edge, startLocation(), &settings);
  a.strikes = 1;
  b.strikes = 2;
  EXPECT_TRUE(a < b);
  EXPECT_FALSE(b < a);
  // With equal strikes neither position comes first, as a strict ordering for std::sort requires.
  b.strikes = 1;
  EXPECT_FALSE(a < b);
}

TEST_F(EdgePosition, ListOwnsItsPositions) {
  EstimatedEdgePositionList list;
  auto first = std::make_unique<EstimatedEdgePosition>(edge, startLocation(), &settings);
  first->here.description = "first";
  // Taken before the move, which leaves the unique_ptr null. It later proves that the list holds
  // the same object and not a copy.
  EstimatedEdgePosition *firstAddress = first.get();
  list.push_back(std::move(first));
  list.push_back(std::make_unique<EstimatedEdgePosition>(edge, endLocation(), &settings));
  // Ignored by the list, so the size below is 2 and the loop can dereference each entry.
  list.push_back(nullptr);
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0], firstAddress);

  list.annotateDots();
  for (const auto &position : list) {
    EXPECT_EQ(position->here.description, "");
  }
  list.scorchAll();
  EXPECT_TRUE(list.empty());
}

} // namespace
} // namespace algorithm::graph

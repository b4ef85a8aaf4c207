/*
 * Exercises the route graph from the outside: edge joining by node id, the one-floor views,
 * heading lookups, and the special markers that findSpecialMarkers copies into the settings. One
 * fixture builds a small two-floor venue and checks which node objects an edge holds, so results
 * are compared by pointer where ids repeat. The other starts from an empty graph, adds named nodes
 * and then reads the outcome from the settings the graph was given. Refusals and fallbacks show up
 * as diagnostic text, which a capture object in the test's scope collects for comparison. Nodes go
 * in before the edges that name them, since a missing end gets the edge refused.
 */
#include "wren/graph/Graph.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "wren/helpers/DiagnosticSink.h"
#include "wren/settings/Settings.h"

namespace algorithm::graph {
namespace {

using settings::Settings;

// The level follows from the floor id, so floor 10 is level 1 and floor 20 is level 2. The factor
// is set by hand because validity requires one that is not negative.
IndoorLocation at(double latitude, double longitude, std::int64_t floorId) {
  IndoorLocation location(latitude, longitude, floorId, static_cast<std::int32_t>(floorId / 10),
                          settings::Corvo);
  location.confidenceFactor = 1.0f;
  return location;
}

// Ids come out in list order with duplicates kept, so comparing against a vector checks order as
// well as membership.
std::vector<std::int64_t> ids(const NodeList &nodes) {
  std::vector<std::int64_t> result;
  for (const Node *node : nodes) {
    result.push_back(node->getId());
  }
  return result;
}

std::vector<std::int64_t> ids(const EdgeList &edges) {
  std::vector<std::int64_t> result;
  for (const Edge *edge : edges) {
    result.push_back(edge->id);
  }
  return result;
}

// Two floors. Floor 10 holds A(1), B(2) north of it and a first node 7; floor 20 holds C(3), D(4) and
// a second node 7. Edge 300 names id 7; edge 400 joins floor-20 nodes but belongs to floor 10.
class GraphFixture : public ::testing::Test {
protected:
  // The order of these calls fixes the indexes the tests use: A is 0, B is 1, first7 is 2, C is 3,
  // D is 4 and second7 is 5. Both nodes with id 7 exist before edge 300 is added, which is what
  // makes its end a choice between two.
  void SetUp() override {
    graph.addNode(1, "A", "", at(45.0, -73.0, 10), "");
    graph.addNode(2, "B", "", at(45.0001, -73.0, 10), "");
    graph.addNode(7, "first7", "", at(45.0, -73.0001, 10), "");
    graph.addNode(3, "C", "", at(45.0, -73.001, 20), "");
    graph.addNode(4, "D", "", at(45.0, -73.0011, 20), "");
    graph.addNode(7, "second7", "", at(45.0001, -73.001, 20), "portal-1");
    graph.addEdge(100, 1, 2, 10);
    graph.addEdge(200, 3, 4, 20);
    graph.addEdge(300, 1, 7, 10);
    graph.addEdge(400, 3, 4, 10);
    graph.addEdge(500, 2, 2, 10);
  }

  // The index is the position in order of adding, not the id: node(5) is second7. The returned
  // pointer is not const, so tests can rename a node through it.
  Node *node(std::size_t index) const { return graph.getAllNodes()[index]; }
  Edge *edge(std::size_t index) const { return graph.getAllEdges()[index]; }

  // Declared before the graph, which takes its address and does not own it; members are destroyed
  // in reverse order, so the settings outlive the graph.
  Settings settings;
  Graph graph{&settings};
};

// Edge 300 asks for id 7, held by indexes 2 and 5. The later one wins, and first7 must stay
// without any continuing edge.
TEST_F(GraphFixture, EdgeJoinsTheLastNodeAddedWithAnId) {
  Edge *joined = edge(2);
  ASSERT_EQ(joined->id, 300);
  EXPECT_EQ(joined->endNode, node(5));
  EXPECT_EQ(joined->name, "(A,second7)");
  EXPECT_TRUE(node(2)->getContinuingEdges().empty());
  ASSERT_EQ(node(5)->getContinuingEdges().size(), 1u);
  EXPECT_EQ(node(5)->getContinuingEdges()[0], joined);
}

// Adding third1 puts a second node with id 1 at index 6. An edge holds node pointers rather than
// ids, so a later holder of the id cannot redirect edges that are already joined.
TEST_F(GraphFixture, ANodeAddedAfterEdgesTakesOverItsIdForLaterEdgesOnly) {
  graph.addNode(1, "third1", "", at(45.0002, -73.0, 10), "");
  graph.addEdge(600, 1, 7, 10);
  const Edge *later = edge(5);
  ASSERT_EQ(later->id, 600);
  EXPECT_EQ(later->startNode, node(6));
  EXPECT_EQ(later->endNode, node(5));
  // Edges joined before keep their nodes.
  EXPECT_EQ(edge(0)->startNode, node(0));
  EXPECT_EQ(edge(2)->startNode, node(0));
  // Edges 100 and 300. Edge 600 went to third1, so A gains nothing.
  EXPECT_EQ(node(0)->getContinuingEdges().size(), 2u);
}

// Edges were already added in the set-up, so the id lookup has been used before these renames and
// must notice them.
TEST_F(GraphFixture, EdgesFollowANodeRenamedAfterItWasAdded) {
  node(0)->setId(9); // A: 1 -> 9
  node(5)->setId(8); // second7: 7 -> 8
  helpers::DiagnosticCapture capture;
  graph.addEdge(600, 9, 8, 10);
  graph.addEdge(601, 1, 2, 10); // the old id names no node now
  graph.addEdge(602, 7, 2, 10); // the old id falls back to the other node that still has it
  EXPECT_EQ(capture.text(), "Attempt to add edge with NULL nodes!\n");
  EXPECT_EQ(ids(graph.getAllEdges()), (std::vector<std::int64_t>{100, 200, 300, 400, 500, 600, 602}));
  EXPECT_EQ(edge(5)->startNode, node(0));
  EXPECT_EQ(edge(5)->endNode, node(5));
  // Edge 602 sits at index 6 because the refused 601 takes no slot. Its start is first7, the
  // remaining holder of id 7.
  EXPECT_EQ(edge(6)->startNode, node(2));
}

// Whatever the renames, an edge joins the last added node that holds the id now.
TEST(Graph, EdgesJoinTheLastAddedHolderOfAnIdAfterRenames) {
  // Picks a node by its position in the order added, not by id, and gives the id it takes.
  struct Rename {
    std::size_t node;
    std::int64_t id;
  };
  struct Case {
    const char *name;
    // Applied in order, so {1, 1}, {1, 2} moves B onto id 1 and then back to 2.
    std::vector<Rename> renames;
    std::int64_t startId;
    int joined; // index of the start node in the order added; -1 when the edge is refused
  };
  // What counts is the order of adding, not of renaming. With {0, 3}, A takes id 3 but C was added
  // later, so C at index 2 is joined. With {1, 1}, {2, 1}, {2, 3}, C leaves id 1 again; A and B
  // still hold it, and B at index 1 is the later of the two.
  const Case cases[] = {
      {"later node renamed onto an earlier one's id", {{1, 1}}, 1, 1},
      {"earlier node renamed onto a later one's id", {{0, 3}}, 3, 2},
      {"renamed onto the id and away again", {{1, 1}, {1, 2}}, 1, 0},
      {"indexed holder renamed away leaves the earlier holder", {{1, 1}, {2, 1}, {2, 3}}, 1, 1},
      {"every holder renamed away", {{0, 7}}, 1, -1},
      {"new id of a renamed node", {{0, 7}}, 7, 0},
      {"no rename", {}, 2, 1},
  };
  // A new graph per case keeps one case's renames out of the next.
  for (const Case &c : cases) {
    Settings settings;
    Graph graph(&settings);
    graph.addNode(1, "A", "", at(45.0, -73.0, 10), "");
    graph.addNode(2, "B", "", at(45.0001, -73.0, 10), "");
    graph.addNode(3, "C", "", at(45.0002, -73.0, 10), "");
    graph.addNode(9, "end", "", at(45.0003, -73.0, 10), "");
    graph.addEdge(5, 1, 9, 10); // the index is in use before the renames
    for (const Rename &rename : c.renames) {
      graph.getAllNodes()[rename.node]->setId(rename.id);
    }
    helpers::DiagnosticCapture capture;
    graph.addEdge(10, c.startId, 9, 10);
    // The refused case is handled first, since casting -1 to an unsigned index below would give a
    // huge value. One edge remains then: edge 5 from before the renames.
    if (c.joined < 0) {
      EXPECT_EQ(graph.getAllEdges().size(), 1u) << c.name;
      EXPECT_EQ(capture.text(), "Attempt to add edge with NULL nodes!\n") << c.name;
      continue;
    }
    ASSERT_EQ(graph.getAllEdges().size(), 2u) << c.name;
    EXPECT_EQ(graph.getAllEdges()[1]->startNode, graph.getAllNodes()[static_cast<std::size_t>(c.joined)])
        << c.name;
  }
}

// The edge spans 0.0001 degrees of latitude at about 111.2 km per degree, hence 11.12 m. The first
// heading runs from start to end, due north here, and the second runs back.
TEST_F(GraphFixture, EdgeMeasuresLengthHeadingsAndName) {
  const Edge *north = edge(0);
  EXPECT_EQ(north->name, "(A,B)");
  EXPECT_NEAR(north->length, 11.12, 0.01);
  EXPECT_NEAR(north->headings[0], 0.0, 1e-9);
  EXPECT_NEAR(north->headings[1], 180.0, 1e-9);
  EXPECT_EQ(north->floorId, 10);
}

// An edge is listed at its start and at its end. Both are B here, so the loop appears twice, after
// edge 100.
TEST_F(GraphFixture, SelfLoopIsListedTwiceWithLengthZero) {
  const Edge *loop = edge(4);
  ASSERT_EQ(loop->id, 500);
  EXPECT_EQ(loop->startNode, loop->endNode);
  EXPECT_EQ(loop->length, 0.0);
  const EdgeList &continuing = node(1)->getContinuingEdges();
  ASSERT_EQ(continuing.size(), 3u);
  EXPECT_EQ(continuing[0]->id, 100);
  EXPECT_EQ(continuing[1], loop);
  EXPECT_EQ(continuing[2], loop);
}

// Tries a missing end and then a missing start; either one gives a single message.
TEST_F(GraphFixture, EdgeNamingMissingNodeIsRefusedWithItsMessage) {
  helpers::DiagnosticCapture capture;
  graph.addEdge(600, 1, 99, 10);
  graph.addEdge(601, 99, 1, 10);
  EXPECT_EQ(capture.text(), "Attempt to add edge with NULL nodes!\nAttempt to add edge with NULL nodes!\n");
  EXPECT_EQ(ids(graph.getAllEdges()), (std::vector<std::int64_t>{100, 200, 300, 400, 500}));
  // Still edges 100 and 300: a refused edge must not be left attached to the end that does exist.
  EXPECT_EQ(node(0)->getContinuingEdges().size(), 2u);
}

// The same missing id at both ends still prints one line, not two.
TEST(Graph, EdgeInEmptyGraphIsRefused) {
  Settings settings;
  Graph graph(&settings);
  helpers::DiagnosticCapture capture;
  graph.addEdge(1, 1, 1, 0);
  EXPECT_EQ(capture.text(), "Attempt to add edge with NULL nodes!\n");
  EXPECT_TRUE(graph.getAllEdges().empty());
}

// Before a floor is chosen the views are empty, although the fixture has already added nodes and
// edges. Changing floors replaces the views and leaves the complete lists alone.
TEST_F(GraphFixture, FloorViewsHoldTheNodesOfTheFloorAndTheEdgesOfTheirOwnFloor) {
  EXPECT_EQ(graph.getFloorId(), -1);
  EXPECT_TRUE(graph.getNodes().empty());
  EXPECT_TRUE(graph.getEdges().empty());

  graph.setFloorId(10);
  EXPECT_EQ(ids(graph.getNodes()), (std::vector<std::int64_t>{1, 2, 7}));
  // Edge 400 joins floor-20 nodes but is listed on its own floor.
  EXPECT_EQ(ids(graph.getEdges()), (std::vector<std::int64_t>{100, 300, 400, 500}));

  graph.setFloorId(20);
  EXPECT_EQ(ids(graph.getNodes()), (std::vector<std::int64_t>{3, 4, 7}));
  EXPECT_EQ(ids(graph.getEdges()), (std::vector<std::int64_t>{200}));
  EXPECT_EQ(graph.getAllNodes().size(), 6u);
  EXPECT_EQ(graph.getAllEdges().size(), 5u);
}

// Node 8 and edge 700 arrive while floor 10 is current, so the views do not hold them, and asking
// for floor 10 again rebuilds nothing. Going through -1 and back to 10 forces the rebuild that
// brings them in.
TEST_F(GraphFixture, SameFloorChangesNothingAndMinusOneEmptiesTheViews) {
  graph.setFloorId(10);
  graph.addNode(8, "late", "", at(45.0002, -73.0, 10), "");
  graph.addEdge(700, 1, 8, 10);
  graph.setFloorId(10);
  EXPECT_EQ(ids(graph.getNodes()), (std::vector<std::int64_t>{1, 2, 7}));
  EXPECT_EQ(ids(graph.getEdges()), (std::vector<std::int64_t>{100, 300, 400, 500}));

  graph.setFloorId(-1);
  EXPECT_EQ(graph.getFloorId(), -1);
  EXPECT_TRUE(graph.getNodes().empty());
  EXPECT_TRUE(graph.getEdges().empty());

  graph.setFloorId(10);
  EXPECT_EQ(ids(graph.getNodes()), (std::vector<std::int64_t>{1, 2, 7, 8}));
  EXPECT_EQ(ids(graph.getEdges()), (std::vector<std::int64_t>{100, 300, 400, 500, 700}));
}

// The heading is that of travel into the node. The edge runs north from A to B, so reaching B
// means 0 and reaching A means 180.
TEST_F(GraphFixture, HeadingOfNodeOnEdge) {
  const Edge *north = edge(0);
  struct Case {
    const char *name;
    const Node *node;
    const Edge *edge;
    float heading;
  };
  const Case cases[] = {
      {"toward start", node(0), north, 180.0f},     {"toward end", node(1), north, 0.0f},
      {"node off the edge", node(3), north, -1.0f}, {"null node", nullptr, north, -1.0f},
      {"null edge", node(0), nullptr, -1.0f},
  };
  for (const Case &c : cases) {
    EXPECT_NEAR(Graph::findHeadingOfNodeOnEdge(c.node, c.edge), c.heading, 1e-4) << c.name;
  }
}

TEST_F(GraphFixture, HeadingOfNodeSearchesTheCurrentFloorOnly) {
  // No floor has been chosen yet, so there are no edges to search even though B has some.
  EXPECT_EQ(graph.findHeadingOfNode(node(1)), -1.0f);
  graph.setFloorId(10);
  // B is the end of edge 100, the first of the floor that touches it.
  EXPECT_NEAR(graph.findHeadingOfNode(node(1)), 0.0f, 1e-4);
  EXPECT_NEAR(graph.findHeadingOfNode(node(0)), 180.0f, 1e-4);
  // C lies on floor 20, yet it is found from floor 10 because edge 400, at index 3, is listed
  // there. The search goes by the edge's floor, not the node's.
  EXPECT_EQ(graph.findHeadingOfNode(node(3)), graph.findHeadingOfNodeOnEdge(node(3), edge(3)));
  EXPECT_EQ(graph.findHeadingOfNode(nullptr), -1.0f);
  graph.setFloorId(20);
  // Edge 200 is the sole edge of floor 20 and does not touch A.
  EXPECT_EQ(graph.findHeadingOfNode(node(0)), -1.0f);
}

// With a tolerance of 35, heading 10 is 10 degrees from north and picks B, while 170 is 10 degrees
// from south and picks A. Heading 90 is 90 degrees from both, so no node fits.
TEST_F(GraphFixture, DestinationNodeOfAHeading) {
  const Edge *north = edge(0);
  EXPECT_EQ(Graph::findDestinationNodeCompassHeadingTo(10.0f, north, 35.0f), node(1));
  EXPECT_EQ(Graph::findDestinationNodeCompassHeadingTo(170.0f, north, 35.0f), node(0));
  EXPECT_EQ(Graph::findDestinationNodeCompassHeadingTo(90.0f, north, 35.0f), nullptr);
  EXPECT_EQ(Graph::findDestinationNodeCompassHeadingTo(0.0f, nullptr, 35.0f), nullptr);
  // A tolerance wide enough for both directions: the forward one is tried first.
  EXPECT_EQ(Graph::findDestinationNodeCompassHeadingTo(90.0f, north, 100.0f), node(1));
  // Differences wrap around the circle: 270 is 90 degrees from 0, within 100. Plain subtraction
  // would give 270, reject the forward direction and return A.
  EXPECT_EQ(Graph::findDestinationNodeCompassHeadingTo(270.0f, north, 100.0f), node(1));
}

// Empty name, description and portal id are left out of the text, and the floor shown is the id 3,
// not the level 1. Equality goes by id alone: the two nodes with id 12 match despite different
// names, and id 13 differs despite the shared name.
TEST(Node, TextAndEquality) {
  IndoorLocation location(45.5, -73.25, 3, 1, settings::Corvo);
  location.confidenceFactor = 1.0f;
  const Node plain(12, "", "", location, "");
  const Node full(12, "Lobby", "main door", location, "P1");
  EXPECT_EQ(plain.toString(), "[id=12,[45.5,-73.25,3]]");
  EXPECT_EQ(full.toString(), "[id=12,name='Lobby',description='main door',portalId='P1',[45.5,-73.25,3]]");
  EXPECT_TRUE(full == &plain);
  EXPECT_TRUE(full == plain);
  // The cast selects the comparison with a pointer; a null pointer equals no node.
  EXPECT_FALSE(full == static_cast<const Node *>(nullptr));
  const Node other(13, "Lobby", "", location, "");
  EXPECT_FALSE(full == other);
}

// The node takes ownership of the list passed in, but the list merely points at edges. The new
// list replaces the old one instead of extending it, and null reads back as an empty list, so
// callers need no null check.
TEST_F(GraphFixture, ReplacedContinuingEdgesAreFreedAndNullLeavesAnEmptyList) {
  Node *a = node(0);
  auto replacement = std::make_unique<EdgeList>();
  replacement->push_back(edge(1));
  a->setContinuingEdges(std::move(replacement));
  ASSERT_EQ(a->getContinuingEdges().size(), 1u);
  EXPECT_EQ(a->getContinuingEdges()[0]->id, 200);
  a->setContinuingEdges(nullptr);
  EXPECT_TRUE(a->getContinuingEdges().empty());
  // The edges themselves still belong to the graph.
  EXPECT_EQ(graph.getAllEdges().size(), 5u);
}

// ---- special markers

class SpecialMarkers : public ::testing::Test {
protected:
  // The name alone gives a node its marker role in these tests, so the description and portal id
  // stay empty.
  void add(std::int64_t id, const std::string &name, const IndoorLocation &location) {
    graph.addNode(id, name, "", location, "");
  }

  Settings settings;
  Graph graph{&settings};
};

// A location at 0, 0 is not valid, so the mean has no nodes to work from. The centre is then a
// cleared location of provider None, not the result of a division by zero.
TEST_F(SpecialMarkers, NoCenterAndNoValidNodeGivesACenterAtZero) {
  add(1, "A", IndoorLocation(0.0, 0.0, 10, 1, settings::Corvo));
  helpers::DiagnosticCapture capture;
  graph.findSpecialMarkers();
  EXPECT_EQ(settings.POI_CENTER.latitude, 0.0);
  EXPECT_EQ(settings.POI_CENTER.longitude, 0.0);
  EXPECT_EQ(settings.POI_CENTER.description, "cleared");
  EXPECT_EQ(settings.POI_CENTER.provider, settings::None);
  // Searching backwards from position 0 can match only at the start, so this is a prefix test.
  EXPECT_EQ(capture.text().rfind(
                "Graph::findSpecialMarkers(): POI_CENTER does not exist. Using average of 0 POIs=[", 0),
            0u);
  EXPECT_NE(capture.text().find("'cleared'"), std::string::npos);
}

// The centre name must match exactly: a trailing space or lower case makes an ordinary node. The
// node at 0, 0 is skipped, which leaves four, with a mean latitude of 182.002 / 4 = 45.5005. The
// floor is the default one, taken from the elm settings, and not derived from the nodes.
TEST_F(SpecialMarkers, NoCenterGivesTheMeanOfTheValidNodesOnTheDefaultFloor) {
  settings.elm.defaultFloorId = 20;
  add(1, "A", at(45.0, -73.0, 10));
  add(2, "B", at(45.002, -73.004, 20));
  add(3, "zero", IndoorLocation(0.0, 0.0, 10, 1, settings::Corvo));
  add(4, "CENTER ", at(46.0, -74.0, 10));
  add(5, "center", at(46.0, -74.0, 10));
  helpers::DiagnosticCapture capture;
  graph.findSpecialMarkers();
  EXPECT_EQ(settings.defaultFloorId, 20);
  // The misspelt centres are ordinary nodes and count toward the mean.
  EXPECT_NEAR(settings.POI_CENTER.latitude, (45.0 + 45.002 + 46.0 + 46.0) / 4, 1e-12);
  EXPECT_NEAR(settings.POI_CENTER.longitude, (-73.0 - 73.004 - 74.0 - 74.0) / 4, 1e-12);
  EXPECT_EQ(settings.POI_CENTER.floorId, 20);
  EXPECT_EQ(settings.POI_CENTER.provider, settings::Default);
  EXPECT_EQ(settings.POI_CENTER.description, "avg");
  EXPECT_NE(capture.text().find("Using average of 4 POIs=["), std::string::npos);
}

// A default floor that is already set, 30, is kept over the elm value of 20. The centre keeps its
// node's coordinates, but its provider changes from GPS to Corvo.
TEST_F(SpecialMarkers, CenterNodeBecomesTheVenueCentre) {
  settings.defaultFloorId = 30;
  settings.elm.defaultFloorId = 20;
  IndoorLocation centre = at(45.5, -73.5, 10);
  centre.provider = settings::GPS;
  add(1, "A", at(45.0, -73.0, 10));
  add(2, "CENTER", centre);
  helpers::DiagnosticCapture capture;
  graph.findSpecialMarkers();
  EXPECT_EQ(settings.defaultFloorId, 30);
  EXPECT_EQ(settings.POI_CENTER.latitude, 45.5);
  EXPECT_EQ(settings.POI_CENTER.longitude, -73.5);
  EXPECT_EQ(settings.POI_CENTER.provider, settings::Corvo);
  EXPECT_EQ(capture.text(), "");
}

// Markers are stored by floor id within each marker number. On floor 10 the second XY_MARKER_1
// overwrites the first, so 45.1 remains, while floor 20 keeps its own entry.
TEST_F(SpecialMarkers, XyMarkersArePerFloorAndTheLastOneWins) {
  add(1, "XY_MARKER_1", at(45.0, -73.0, 10));
  add(2, "XY_MARKER_1", at(45.1, -73.1, 10));
  add(3, "XY_MARKER_1", at(45.2, -73.2, 20));
  add(4, "XY_MARKER_2", at(45.3, -73.3, 10));
  add(5, "XY_MARKER_3", at(45.4, -73.4, 20));
  add(6, "CENTER", at(45.0, -73.0, 10));
  graph.findSpecialMarkers();
  ASSERT_EQ(settings.POI_XY_MARKER_1.size(), 2u);
  EXPECT_EQ(settings.POI_XY_MARKER_1.at(10).latitude, 45.1);
  EXPECT_EQ(settings.POI_XY_MARKER_1.at(20).latitude, 45.2);
  EXPECT_EQ(settings.POI_XY_MARKER_1.at(10).provider, settings::Corvo);
  ASSERT_EQ(settings.POI_XY_MARKER_2.size(), 1u);
  EXPECT_EQ(settings.POI_XY_MARKER_2.at(10).latitude, 45.3);
  ASSERT_EQ(settings.POI_XY_MARKER_3.size(), 1u);
  EXPECT_EQ(settings.POI_XY_MARKER_3.at(20).latitude, 45.4);
}

TEST_F(SpecialMarkers, MistNeedsEveryXyMarker) {
  settings.elm.locationProviders = settings::Mist;
  add(1, "XY_MARKER_1", at(45.0, -73.0, 10));
  add(2, "XY_MARKER_2", at(45.1, -73.1, 10));
  helpers::DiagnosticCapture capture;
  try {
    graph.findSpecialMarkers();
    // Reached when nothing was thrown; without it the test would pass silently in that case.
    FAIL() << "expected a runtime error";
  } catch (const std::runtime_error &error) {
    EXPECT_STREQ(error.what(), "Missing Corvo marker XY_MARKER_... necessary for Mist.");
  }
  // Everything else was done before the error.
  EXPECT_EQ(settings.POI_XY_MARKER_2.size(), 1u);
  EXPECT_EQ(settings.POI_CENTER.description, "avg");

  // The third marker is on floor 20 and the others on floor 10, which is enough: each marker has
  // to exist on some floor, not on the same one.
  add(3, "XY_MARKER_3", at(45.2, -73.2, 20));
  EXPECT_NO_THROW(graph.findSpecialMarkers());
}

// The audit map is merged before the cmx map. Floor 10 comes from audit with its comment, and the
// cmx entry for floor 10 neither adds a duplicate nor blanks that comment; floor 20 is new and
// follows.
TEST_F(SpecialMarkers, ProviderFloorMapsAreMergedOnlyIntoAnEmptyUniversalMap) {
  settings.audit.floorIDMapping = std::make_unique<FloorIDMap>();
  settings.audit.floorIDMapping->addFloorIdEntry("10", "1", "Ground");
  settings.cmx.floorIDMapping = std::make_unique<FloorIDMap>();
  settings.cmx.floorIDMapping->addFloorIdEntry("20", "2", "");
  settings.cmx.floorIDMapping->addFloorIdEntry("10", "1", "");
  helpers::DiagnosticCapture capture;
  graph.findSpecialMarkers();
  ASSERT_EQ(settings.universalFloorMapping.size(), 2u);
  EXPECT_EQ(settings.universalFloorMapping[0].floorId, 10);
  EXPECT_EQ(settings.universalFloorMapping[0].comment, "Ground");
  EXPECT_EQ(settings.universalFloorMapping[1].floorId, 20);
  // Merging copies entries and leaves the provider's own map as it was.
  EXPECT_EQ(settings.audit.floorIDMapping->size(), 1u);

  // One entry in the universal map is enough to stop the merge, so floor 10 from the audit map
  // does not appear.
  Settings filled;
  filled.universalFloorMapping.addFloorIdEntry("30", "3", "");
  filled.audit.floorIDMapping = std::make_unique<FloorIDMap>();
  filled.audit.floorIDMapping->addFloorIdEntry("10", "1", "");
  Graph other(&filled);
  other.findSpecialMarkers();
  ASSERT_EQ(filled.universalFloorMapping.size(), 1u);
  EXPECT_EQ(filled.universalFloorMapping[0].floorId, 30);
}

TEST_F(SpecialMarkers, ObsoleteMarkersWarnWithTheVenueTextsPrintedAsData) {
  // The conversion marks must come out unchanged, which shows that the venue name is passed as an
  // argument and not used as a format string.
  settings.Name = "Mall %s%n%d";
  add(1, "GPS_MARKER_2", at(45.0, -73.0, 10));
  // This name gives no warning, unlike GPS_MARKER_2.
  add(2, "GPS_MARKER_5", at(45.0, -73.0, 10));
  // A real centre keeps the averaging message away, so the captured text can be compared as a
  // whole.
  add(3, "CENTER", at(45.0, -73.0, 10));
  helpers::DiagnosticCapture capture;
  graph.findSpecialMarkers();
  EXPECT_EQ(capture.text(),
            "WARNING: Obsolete venue 'Mall %s%n%d' - contains Corvo POI for 'GPS_MARKER_2'\n");
}

} // namespace
} // namespace algorithm::graph

/*
 * Runs the green dot tracker over a small corridor graph and compares the dots' edges, places and
 * strikes with values worked out by hand. Nodes A, B and C lie west to east at 0, 40 and 80 m, and
 * the side edge BD runs north from B. A typical test builds this junction, sets the heading and
 * the tick inputs, places dots with addDot and then calls tick. Tests that run a table share one
 * tracker between their cases, so they clear it where dots of an earlier case would count. Dots
 * returned by addDot stay owned by the tracker, so such a pointer is good only while its dot
 * survives.
 */
#include "wren/engine/GreenDotTracker.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

#include "wrentest/JunctionTracker.h"

namespace algorithm {
namespace {

using wrentest::Tracker;

// Keeps the list's order, so one comparison covers the whole sort result. The values are assigned
// by the test and only moved about, so comparing doubles exactly is sound.
std::vector<double> deltasOf(const EstimatedEdgePositionList &list) {
  std::vector<double> deltas;
  for (const auto &position : list) {
    deltas.push_back(position->deltaAngleHeading);
  }
  return deltas;
}

TEST_F(Tracker, DeltaAngleOrderIsAnInsertionSortWithinTheBand) {
  struct Case {
    const char *name;
    std::vector<double> input; // in distance order
    std::vector<double> expected;
  };
  // An insertion compares a position with its direct neighbour and stops at the first one it can't
  // pass. In 10, 14, 6 the 6 passes 14 (8 less) and stops behind 10 (4 less). In 18, 15, 12, 27
  // the 12 stops behind 15 (3 less) and never meets 18, although it is 6 less than that.
  const Case cases[] = {
      {"12 and 15 are within the band", {15, 12}, {15, 12}},
      {"12 before 18", {18, 12}, {12, 18}},
      // 6 is 8 below 14 but only 4 below 10, the one in front of it: it stays behind 10.
      {"a chain inside the band", {14, 10, 6}, {14, 10, 6}},
      {"moves up until the band stops it", {10, 14, 6}, {10, 6, 14}},
      // A library sort may compare 12 with 18 first and put it in front.
      {"a chain before a larger one", {18, 15, 12, 27}, {18, 15, 12, 27}},
      {"equal stay in order", {7, 7, 7}, {7, 7, 7}},
      {"well apart", {40, 20, 0}, {0, 20, 40}},
  };
  for (const Case &c : cases) {
    EstimatedEdgePositionList list;
    for (double delta : c.input) {
      // The order depends on the delta angle alone, so the position needs no edge, and the value
      // assigned next replaces the one it was constructed with.
      auto position = std::make_unique<EstimatedEdgePosition>(nullptr, at(0, 0), &settings);
      position->deltaAngleHeading = delta;
      list.push_back(std::move(position));
    }
    sortEstimatedEdgePositionsByDeltaAngle(list);
    EXPECT_EQ(deltasOf(list), c.expected) << c.name;
  }
}

// The orders are applied one after the other and each keeps ties as they were, so the last one
// weighs most. Heading east, AB and BC have a delta near 0 and BD one near 90: BC passes BD but
// stays behind the nearer AB. With B - D as the route, BD then goes to the front despite its
// angle, and the other two keep their order.
TEST_F(Tracker, SeedingOrdersByDistanceThenDeltaAngleThenRoute) {
  buildJunction();
  struct Case {
    const char *name;
    double heading;
    std::vector<std::int64_t> route; // node ids
    std::vector<std::int64_t> expected;
  };
  // The location is 1.2 m from AB, 1.5 m from BD and 1.9 m from B, the nearest point of BC.
  const Case cases[] = {
      // BC runs with the heading, BD across it: BC passes BD.
      {"heading east", 90, {}, {AB, BC, BD}},
      // Nothing to judge the edges by: the distance order stands.
      {"heading unknown", UNKNOWN, {}, {AB, BD, BC}},
      {"route first", 90, {B, D}, {BD, AB, BC}},
  };
  for (const Case &c : cases) {
    // Seeding appends, so dots left from the case before would show up in dotEdges.
    tracker.clear();
    graph::LongList route;
    for (std::int64_t id : c.route) {
      route.push_back(id);
    }
    tracker.setHighlightedEdgeIDsWithNodeIDs(route);
    setHeading(c.heading);
    tracker.resetToThisPosition(at(38.5, 1.2));
    EXPECT_EQ(dotEdges(), c.expected) << c.name;
  }
}

TEST_F(Tracker, SeedingWithAnUnknownHeadingOrientsEveryDotAlongItsEdge) {
  buildJunction();
  setHeading(UNKNOWN);
  tracker.resetToThisPosition(at(38.5, 1.2));
  ASSERT_EQ(tracker.greenDots->size(), 3u);
  for (const auto &dot : *tracker.greenDots) {
    // The edge's heading is narrowed to float first, so digits that a float can't hold don't fail
    // the exact comparison.
    EXPECT_EQ(dot->headingOfTravel, static_cast<float>(dot->edge->headings[0])) << dot->edge->id;
    EXPECT_EQ(dot->deltaAngleHeading, 0.0) << dot->edge->id;
    EXPECT_EQ(dot->towardLocation.latitude, dot->edge->endNode->getLocation().latitude);
    EXPECT_EQ(dot->compassWeight, settings.COMPASS_VALUE_MAX_WEIGHT);
  }
  // Seeding appends to what is there.
  tracker.resetToThisPosition(at(38.5, 1.2));
  // The same three edges are seeded a second time: seeding doesn't look for a dot already on the
  // edge, and a caller that wants a fresh start has to clear first.
  EXPECT_EQ(tracker.greenDots->size(), 6u);
}

TEST_F(Tracker, SeedingFindsNoEdgeBeyondTheThreshold) {
  buildJunction();
  tracker.resetToThisPosition(at(20, 5.5));
  EXPECT_TRUE(tracker.empty());
  // The tracker keeps a pointer to these settings, so the new threshold holds from the next call
  // on. At 15 m only AB (5.5 m away) comes within reach; BD is 20 m away and BC a little more.
  settings.EDGE_THRESHOLD = 15.0; // outdoors
  tracker.resetToThisPosition(at(20, 5.5));
  EXPECT_EQ(dotEdges(), (std::vector<std::int64_t>{AB}));
  EXPECT_NEAR(tracker.best()->distanceFromRawPosition, 5.5, 0.01);
}

TEST_F(Tracker, AMovingDotFollowsTheHeadingOrKeepsItsWayWithoutOne) {
  buildJunction();
  struct Case {
    const char *name;
    double heading;
    std::int64_t toward;
    double expectedEast;
  };
  // A known heading decides which end the dot walks to and overrides the node it was travelling
  // toward. Without one, that node is all there is to go by, which is why the first two cases
  // differ only in it.
  const Case cases[] = {
      {"unknown heading, travelling west", UNKNOWN, A, 20 - STEP},
      {"unknown heading, travelling east", UNKNOWN, B, 20 + STEP},
      {"the heading turns it east", 90, A, 20 + STEP},
      {"the heading turns it west", 270, B, 20 - STEP},
  };
  for (const Case &c : cases) {
    tracker.clear();
    setHeading(c.heading);
    setInputs();
    addDot(AB, 20, 0, c.toward);
    tick();
    // Has to end the test on failure, since best() is null without dots and is dereferenced next.
    ASSERT_EQ(tracker.greenDots->size(), 1u) << c.name;
    const EstimatedEdgePosition &dot = *tracker.best();
    EXPECT_NEAR(eastOf(dot.here), c.expectedEast, 0.01) << c.name;
    EXPECT_EQ(dot.strikes, 0) << c.name;
    EXPECT_FALSE(dot.atEnd) << c.name;
  }
}

// North is 90 degrees off both directions of AB, so neither end can be chosen and the tick costs a
// strike instead of a move. A dot with three strikes is still kept; the fourth one removes it.
TEST_F(Tracker, ADotWhoseEdgeHasNoEndAlongTheHeadingIsDroppedAfterFourTicks) {
  buildJunction();
  setHeading(0); // north, across the corridor
  setInputs();
  addDot(AB, 20, 0, B);
  const IndoorLocation guess = at(20, 0);
  for (int strikes = 1; strikes <= 3; ++strikes) {
    tick(&guess);
    ASSERT_EQ(tracker.greenDots->size(), 1u);
    EXPECT_EQ(tracker.best()->strikes, strikes);
    EXPECT_NEAR(eastOf(tracker.best()->here), 20, 0.01); // it does not move
  }
  tick(&guess);
  EXPECT_TRUE(tracker.empty());
}

TEST_F(Tracker, ADotAtADeadEndStrikesOutAfterWaitingThere) {
  buildJunction();
  setInputs();
  addDot(BC, 79, 0, C);
  const IndoorLocation guess = at(80, 0);
  // Ticks 1 to 4 arrive and wait at C; from the fifth on each tick there strikes.
  const int expectedStrikes[] = {0, 0, 0, 0, 1, 2, 3};
  for (int strikes : expectedStrikes) {
    tick(&guess);
    ASSERT_EQ(tracker.greenDots->size(), 1u);
    const EstimatedEdgePosition &dot = *tracker.best();
    EXPECT_EQ(dot.strikes, strikes);
    EXPECT_TRUE(dot.atEnd);
    EXPECT_EQ(dot.endNode, nodeWithId(C));
    // Exact equality holds because a dot that arrives takes the node's own coordinates, not a
    // point computed along the edge.
    EXPECT_EQ(dot.here.latitude, nodeWithId(C)->getLocation().latitude);
    EXPECT_EQ(dot.here.longitude, nodeWithId(C)->getLocation().longitude);
  }
  tick(&guess);
  EXPECT_TRUE(tracker.empty());
}

TEST_F(Tracker, TheCorridorContinuesOnlyWithinHalfAStepOfTheNode) {
  buildJunction();
  struct Case {
    double beforeB; // m
    bool continuesAtOnce;
  };
  // The cases lie on both sides of half a step. From 0.5 m before B the dot reaches the node and a
  // new one starts on BC within the same tick. From 0.7 m it stops at B first.
  const Case cases[] = {{0.5, true}, {0.7, false}, {1.0, false}};
  for (const Case &c : cases) {
    tracker.clear();
    setInputs();
    addDot(AB, 40 - c.beforeB, 0, B);
    tick();
    EXPECT_EQ(dotsOn(BC), c.continuesAtOnce ? 1u : 0u) << c.beforeB;
    if (!c.continuesAtOnce) {
      // The dot waits at B, and continues on the next tick.
      ASSERT_EQ(tracker.greenDots->size(), 1u);
      // Both sides go through the same conversion to metres, so its rounding cancels out and the
      // dot must be at B exactly.
      EXPECT_EQ(eastOf(tracker.best()->here), eastOf(at(40, 0))) << c.beforeB;
      // This extra tick brings the waiting cases to the state the first case reached at once, so
      // the checks below serve all three.
      tick();
    }
    ASSERT_EQ(dotsOn(BC), 1u) << c.beforeB;
    const EstimatedEdgePosition &best = *tracker.best();
    EXPECT_EQ(best.edge->id, BC) << c.beforeB;
    // The new dot takes a full step from B, not the rest of the step that was left after reaching
    // the node.
    EXPECT_NEAR(eastOf(best.here), 40 + STEP, 0.01) << c.beforeB;
    EXPECT_EQ(best.headingOfTravel, static_cast<float>(edge(BC)->headings[0])) << c.beforeB;
    EXPECT_EQ(best.strikes, 0) << c.beforeB;
    EXPECT_EQ(best.compassWeight, settings.COMPASS_VALUE_MAX_WEIGHT) << c.beforeB;
    // The dot left on AB lost its standing.
    EXPECT_EQ(tracker.greenDots->size(), 2u) << c.beforeB;
    // Leaving its edge raises the old dot to the strike limit, not beyond it. It therefore
    // survives this tick, sorted behind the new dot, and one more strike would drop it.
    EXPECT_EQ((*tracker.greenDots)[1]->strikes, static_cast<int>(settings.EDGE_MAX_STRIKES)) << c.beforeB;
  }
}

TEST_F(Tracker, ASideEdgeIsTakenOnlyWhileTheTurnWindowIsOpen) {
  buildJunction();
  struct Case {
    const char *name;
    bool windowOpen;
    double turn;
  };
  const Case cases[] = {{"left turn seen", true, -90}, {"no turn", false, 0}};
  setHeading(0); // north, up the side edge
  for (const Case &c : cases) {
    tracker.clear();
    setInputs(c.turn);
    // Half a metre before B is near enough to reach the node and continue in the same tick, so a
    // single tick shows whether BD is taken.
    EstimatedEdgePosition *dot = addDot(AB, 39.5, 0, B);
    if (c.windowOpen) {
      dot->enableSignificantEventWindow();
    }
    tick();
    if (c.windowOpen) {
      // The dot that went straight on through the turn is struck out.
      ASSERT_EQ(dotEdges(), (std::vector<std::int64_t>{BD})) << c.name;
      EXPECT_NEAR(northOf(tracker.best()->here), STEP, 0.01);
      EXPECT_EQ(tracker.best()->headingOfTravel, static_cast<float>(edge(BD)->headings[0]));
    } else {
      // It cannot walk north on AB: one strike, no side edge.
      ASSERT_EQ(dotEdges(), (std::vector<std::int64_t>{AB})) << c.name;
      EXPECT_EQ(tracker.best()->strikes, 1) << c.name;
    }
  }
}

// The dot stands 2 m before B, inside the end zone, and turns with its window open. The new dot
// starts from where the old one stands and not from the node, so it ends one step west of 38 m.
// Turns of either sign count, and 170 degrees is enough.
TEST_F(Tracker, AUTurnAtTheEndOfAnEdgeSpawnsADotHeadingBack) {
  buildJunction();
  setHeading(270); // back west
  for (double turn : {180.0, -180.0, 170.0, -170.0}) {
    tracker.clear();
    setInputs(turn);
    EstimatedEdgePosition *dot = addDot(AB, 38, 0, B);
    dot->enableSignificantEventWindow();
    tick();
    // Two surviving dots also mean that the old one has not been deleted, so it may still be read
    // through its pointer below.
    ASSERT_EQ(tracker.greenDots->size(), 2u) << turn;
    const EstimatedEdgePosition &back = *tracker.best();
    EXPECT_NE(&back, dot) << turn;
    EXPECT_EQ(back.edge->id, AB) << turn;
    EXPECT_EQ(back.strikes, 0) << turn;
    EXPECT_EQ(back.headingOfTravel, static_cast<float>(edge(AB)->headings[1])) << turn;
    EXPECT_NEAR(eastOf(back.here), 38 - STEP, 0.01) << turn;
    // The old dot turned too, and is not struck for going straight: only for leaving its edge.
    EXPECT_EQ(dot->strikes, static_cast<int>(settings.EDGE_MAX_STRIKES)) << turn;
    EXPECT_EQ(dot->headingOfTravel, static_cast<float>(edge(AB)->headings[1])) << turn;
  }
}

// The setup matches the U-turn test except for the angle: 135 degrees either way spawns nothing
// while 170 does, so the limit lies between them.
TEST_F(Tracker, ATurnOfAtMostAQuarterCircleIsNoUTurn) {
  buildJunction();
  setHeading(270);
  for (double turn : {135.0, -135.0}) {
    tracker.clear();
    setInputs(turn);
    EstimatedEdgePosition *dot = addDot(AB, 38, 0, B);
    dot->enableSignificantEventWindow();
    tick();
    // No dot back on AB, and the dot is struck for a turn it did not take.
    ASSERT_EQ(tracker.greenDots->size(), 1u) << turn;
    EXPECT_EQ(tracker.best(), dot) << turn;
    EXPECT_EQ(dot->strikes, static_cast<int>(settings.EDGE_MAX_STRIKES)) << turn;
  }
}

TEST_F(Tracker, AContinuationAlreadyListedIsNotDuplicatedButTheOldEdgeIsStruck) {
  buildJunction();
  struct Case {
    const char *name;
    bool continuationFirst;
    std::size_t dotsOnBC;
    int strikesOfContinuation;
  };
  // Dots are handled in list order, and a continuation is looked up among those already moved in
  // this tick. With BC's dot first, the one from B finds it and adds nothing. With BC's dot last,
  // the new dot is listed before it, and the older dot takes three strikes when its turn comes.
  const Case cases[] = {
      // Already moved to the working list: nothing new on BC.
      {"continuation first", true, 1, 0},
      // Not yet moved: a new dot on BC, and the later one already there is struck.
      {"continuation later", false, 2, 3},
  };
  const IndoorLocation guess = at(48, 0);
  for (const Case &c : cases) {
    tracker.clear();
    setInputs();
    EstimatedEdgePosition *onBC = nullptr;
    if (c.continuationFirst) {
      onBC = addDot(BC, 56, 0, C);
    }
    EstimatedEdgePosition *atB = addDot(AB, 40, 0, B);
    if (!c.continuationFirst) {
      onBC = addDot(BC, 56, 0, C);
    }
    // These make sure of the setup. The dot at 40 m stands on B, while the one at 56 m is 16 m
    // from B and 24 m from C, just outside both end zones, so it simply moves on.
    ASSERT_TRUE(atB->atEnd);
    ASSERT_FALSE(onBC->atEnd);
    tick(&guess);
    EXPECT_EQ(dotsOn(BC), c.dotsOnBC) << c.name;
    // The tick deletes the dots it drops, so each pointer must be found among the green dots
    // before its strikes are read.
    ASSERT_TRUE(isGreenDot(atB)) << c.name;
    ASSERT_TRUE(isGreenDot(onBC)) << c.name;
    EXPECT_EQ(atB->strikes, static_cast<int>(settings.EDGE_MAX_STRIKES)) << c.name;
    EXPECT_EQ(onBC->strikes, c.strikesOfContinuation) << c.name;
    EXPECT_EQ(tracker.best()->strikes, 0) << c.name;
    EXPECT_EQ(tracker.best()->edge->id, BC) << c.name;
  }
}

TEST_F(Tracker, AnOffRouteContinuationIsBypassedFiveTimesThenTaken) {
  buildJunction();
  graph::LongList route; // A - B - D: the corridor continues off the route
  route.push_back(A);
  route.push_back(B);
  route.push_back(D);
  tracker.setHighlightedEdgeIDsWithNodeIDs(route);
  setInputs();
  EstimatedEdgePosition *dot = addDot(AB, 40, 0, B);
  const IndoorLocation guess = at(40, 0);
  // BC is the way straight on but not on the route A - B - D, so each tick passes it over and adds
  // one to the count. The dot stays on AB meanwhile, and the sixth tick takes BC after all.
  for (int bypassed = 1; bypassed <= 5; ++bypassed) {
    tick(&guess);
    ASSERT_EQ(dotEdges(), (std::vector<std::int64_t>{AB})) << bypassed;
    EXPECT_EQ(dot->bypassCount, bypassed);
  }
  tick(&guess);
  // Taken; the waiting dot is struck out (waiting at B and leaving its edge).
  EXPECT_EQ(dotEdges(), (std::vector<std::int64_t>{BC}));
}

TEST_F(Tracker, TheRouteSkipsANodePairThatNoEdgeJoins) {
  buildJunction();
  struct Case {
    const char *name;
    std::vector<std::int64_t> nodes;
    std::vector<std::int64_t> expected;
  };
  // Each pair of neighbouring nodes is looked up by itself, in either direction. For A, C, B, D
  // the pair A - C finds nothing and is skipped, C - B gives BC and B - D gives BD. A single node
  // makes no pair.
  const Case cases[] = {
      // A - C: no edge; C - B joins BC against its direction.
      {"a gap in the route", {A, C, B, D}, {BC, BD}},
      {"unknown nodes", {7, 8, 9}, {}},
      {"one node", {B}, {}},
  };
  for (const Case &c : cases) {
    graph::LongList route;
    for (std::int64_t id : c.nodes) {
      route.push_back(id);
    }
    // Replaces the former highlight instead of adding to it: the second case expects nothing right
    // after the first one has highlighted two edges.
    tracker.setHighlightedEdgeIDsWithNodeIDs(route);
    std::vector<std::int64_t> ids;
    for (const Edge *highlighted : *tracker.highlightedEdges) {
      ids.push_back(highlighted->id);
    }
    EXPECT_EQ(ids, c.expected) << c.name;
  }
}

TEST_F(Tracker, RouteQueries) {
  buildJunction();
  // Without a highlighted edge the distance is this fixed large value, so callers can't take a
  // missing route for a near one.
  EXPECT_EQ(tracker.getDistanceToHighlightedRoute(at(20, 5)), 10000.0);
  graph::LongList route;
  route.push_back(C);
  route.push_back(B);
  route.push_back(D);
  tracker.setHighlightedEdgeIDsWithNodeIDs(route);
  EXPECT_FALSE(tracker.isEdgeInHighlightedRoute(edge(AB)));
  EXPECT_TRUE(tracker.isEdgeInHighlightedRoute(edge(BD)));
  EXPECT_FALSE(tracker.isEdgeInHighlightedRoute(nullptr));
  EXPECT_FALSE(tracker.isNodeInHighlightedRoute(nodeWithId(A)));
  EXPECT_TRUE(tracker.isNodeInHighlightedRoute(nodeWithId(B)));
  EXPECT_FALSE(tracker.isNodeInHighlightedRoute(nullptr));
  // Nearest to BD at (40, 5); BC's nearest point is B, about 20.6 m away.
  EXPECT_NEAR(tracker.getDistanceToHighlightedRoute(at(20, 5)), 20.0, 0.01);
}

TEST_F(Tracker, TheEndZoneIsWithinTheTurnDistanceOfANode) {
  buildJunction();
  node(5, 200, 0);
  node(6, 210, 0);
  // On so short an edge both end zones cover the whole length, so the nearer node must win: 203 is
  // 3 m from node 5 and 7 m from node 6.
  graph.addEdge(9, 5, 6, FLOOR); // 10 m: both ends are always near
  struct Case {
    const char *name;
    std::int64_t edgeId;
    double east;
    std::int64_t expected; // 0: not in the end zone
  };
  // The pair around 25 m fixes the size of the zone: 25.1 leaves 14.9 m to B and counts, 24.9
  // leaves 15.1 m and doesn't.
  const Case cases[] = {
      {"near the start", AB, 5, A},         {"near the end", AB, 35, B},
      {"in the middle", AB, 20, 0},         {"just inside", AB, 25.1, B},
      {"just outside", AB, 24.9, 0},        {"short, nearer the start", 9, 203, 5},
      {"short, nearer the end", 9, 207, 6},
  };
  for (const Case &c : cases) {
    // Starts as a real node, so the null expected outside the zone shows that the call writes its
    // result there too.
    Node *found = nodeWithId(A);
    const bool atEnd = tracker.isAtEndOfEdge(at(c.east, 0), edge(c.edgeId), &found);
    EXPECT_EQ(atEnd, c.expected != 0) << c.name;
    EXPECT_EQ(found, c.expected != 0 ? nodeWithId(c.expected) : nullptr) << c.name;
  }
  EXPECT_FALSE(tracker.isAtEndOfEdge(at(5, 0), nullptr, nullptr));
}

TEST_F(Tracker, DoglegEdgesJoinTheCandidatesNearAnOpenTurn) {
  // A - B east, then a 3 m jog B - E north and E - F east again.
  node(A, 0, 0);
  node(B, 40, 0);
  node(5, 40, 3);
  node(6, 80, 3);
  graph.addEdge(AB, A, B, FLOOR);
  // The numbers 5 and 6 name nodes as well as edges here: edge 5 is the jog from B to node 5, and
  // edge 6 runs on from there to node 6.
  graph.addEdge(5, B, 5, FLOOR);
  graph.addEdge(6, 5, 6, FLOOR);
  graph.setFloorId(FLOOR);
  for (bool windowOpen : {true, false}) {
    tracker.clear();
    EstimatedEdgePosition *dot = addDot(AB, 40, 0, B);
    ASSERT_EQ(dot->endNode, nodeWithId(B));
    if (windowOpen) {
      dot->enableSignificantEventWindow();
    }
    std::vector<CandidateEdge> candidates;
    // The list starts as the edges meeting at B, each at distance 0, and the dot's own edge AB is
    // among them. The call only appends, so these stay in front.
    for (Edge *continuing : nodeWithId(B)->getContinuingEdges()) {
      candidates.push_back({continuing, 0.0});
    }
    tracker.addDoglegEdges(*dot, candidates);
    std::vector<std::int64_t> ids;
    for (const CandidateEdge &candidate : candidates) {
      ids.push_back(candidate.edge->id);
    }
    if (windowOpen) {
      EXPECT_EQ(ids, (std::vector<std::int64_t>{AB, 5, 6}));
      // The added edge carries the distance from B to where it starts, which is the length of the
      // jog.
      EXPECT_NEAR(candidates.back().distance, 3.0, 0.01);
    } else {
      EXPECT_EQ(ids, (std::vector<std::int64_t>{AB, 5}));
    }
  }
}

TEST_F(Tracker, AWalkFollowsTheCorridorOrTurnsAtTheJunction) {
  buildJunction();
  struct Case {
    const char *name;
    double turn; // at B; 0 for none
    std::int64_t finalEdge;
  };
  const Case cases[] = {{"straight on", 0, BC}, {"left at B", -90, BD}};
  for (const Case &c : cases) {
    tracker.clear();
    setHeading(90);
    tracker.resetToThisPosition(at(1, 0.5));
    ASSERT_EQ(dotEdges(), (std::vector<std::int64_t>{AB})) << c.name;
    double walked = 1;
    bool turned = false;
    for (int n = 0; n < 50; ++n) {
      // The turn comes once, on the first tick that begins with the best dot at B; 39.9 leaves
      // room for rounding in the position. Starting at 1 m, 30 steps of 1.3 m reach 40 m.
      const bool turnNow = c.turn != 0 && !turned && eastOf(tracker.best()->here) > 39.9;
      // As the engine cycle does: open every dot's window on a turn, else count it down.
      for (auto &dot : *tracker.greenDots) {
        if (turnNow) {
          dot->enableSignificantEventWindow();
          dot->setWeightedCompassValue();
        } else {
          dot->decrementTimeLeftOnSignificantEventWindow();
        }
      }
      if (turnNow) {
        turned = true;
        setHeading(0);
      }
      // The turn is passed for a single tick, as a completed turn is. After that the inputs carry
      // 0, and what remains of it is the window counting down in each dot.
      tracker.setInputs({1.3, 0.0, turnNow ? c.turn : 0.0});
      tick();
      ASSERT_FALSE(tracker.empty()) << c.name << " tick " << n;
      const EstimatedEdgePosition &best = *tracker.best();
      walked += 1.3;
      // On the graph, and never ahead of the walk; the node costs at most one step.
      const double along = turned ? 40 + northOf(best.here) : eastOf(best.here);
      const double across = turned ? eastOf(best.here) - 40 : northOf(best.here);
      EXPECT_NEAR(across, 0.0, 0.05) << c.name << " tick " << n;
      EXPECT_LE(along, walked + 0.05) << c.name << " tick " << n;
      EXPECT_GE(along, walked - 1.35) << c.name << " tick " << n;
    }
    EXPECT_EQ(tracker.best()->edge->id, c.finalEdge) << c.name;
    EXPECT_EQ(tracker.best()->strikes, 0) << c.name;
  }
}

TEST_F(Tracker, APositionOnAnEdgeKeepsTheLocationWithinTheEdgeOrTakesTheNearerNode) {
  buildJunction();
  struct Case {
    const char *name;
    std::int64_t edgeId;
    double east, north;
    std::int64_t node; // 0: the location itself
  };
  // The location is kept as it is, without being moved onto the edge, unless it is farther from a
  // node than the edge is long. At (20, 30) both nodes of the 40 m edge are about 36 m away, so it
  // stays. At (2, 39.5) B is about 55 m away, so the nearer node A is taken.
  const Case cases[] = {
      {"on the edge", AB, 10, 0, 0},
      {"beside the edge, nearer than its length to both nodes", AB, 20, 30, 0},
      {"before the start", AB, -5, 0, A},
      {"beyond the end", AB, 52, 0, B},
      {"far beside the start", AB, 2, 39.5, A},
      {"beyond the end of a northward edge", BD, 40, 85, D},
  };
  for (const Case &c : cases) {
    IndoorLocation location = at(c.east, c.north);
    // Marks the given location: the mark must come back with a kept location and be gone when a
    // node's own location is returned.
    location.description = "asked";
    const IndoorLocation placed = tracker.determinePositionOnEdge(location, edge(c.edgeId));
    const IndoorLocation expected = c.node == 0 ? location : nodeWithId(c.node)->getLocation();
    EXPECT_EQ(placed.latitude, expected.latitude) << c.name;
    EXPECT_EQ(placed.longitude, expected.longitude) << c.name;
    EXPECT_EQ(placed.description, expected.description) << c.name;
  }
  const IndoorLocation alone = tracker.determinePositionOnEdge(at(300, 300), nullptr);
  EXPECT_EQ(alone.latitude, at(300, 300).latitude);
}

TEST_F(Tracker, TheClosestEdgePositionIsTheNearestSeedOrNone) {
  buildJunction();
  struct Case {
    const char *name;
    double east, north;
    bool found;
    double expectedEast, expectedNorth;
  };
  const Case cases[] = {
      {"beside the corridor", 20, 2, true, 20, 0},
      // 3 m from BC, 3.2 m from B on AB, 1 m from BD.
      {"nearest to the side edge", 41, 3, true, 40, 3},
      {"past the dead end, within the threshold", 83, 0, true, 80, 0},
      {"beyond the threshold of every edge", 20, 10, false, 0, 0},
  };
  for (const Case &c : cases) {
    const std::optional<IndoorLocation> closest = tracker.findClosestEdgePosition(at(c.east, c.north));
    ASSERT_EQ(closest.has_value(), c.found) << c.name;
    if (c.found) {
      EXPECT_NEAR(eastOf(*closest), c.expectedEast, 0.01) << c.name;
      EXPECT_NEAR(northOf(*closest), c.expectedNorth, 0.01) << c.name;
    }
  }
  // A query, not a seeding.
  EXPECT_TRUE(tracker.empty());
}

TEST_F(Tracker, CandidateEdgesAreTheCurrentFloorEdgesNearTheDotNearestFirst) {
  buildJunction();
  // Beside the junction, on another floor.
  node(5, 42, 2);
  node(6, 60, 2);
  // Node 5 is about 7.3 m from the first case's dot, nearer than the side corridor, so this edge
  // would be listed before edge 10 if floors were ignored.
  graph.addEdge(9, 5, 6, FLOOR + 1);
  // A side corridor starting 9 m north of the corridor.
  node(7, 28, 9);
  node(8, 28, 30);
  graph.addEdge(10, 7, 8, FLOOR);
  // Leaves the floor and selects it again after the edges were added, since the search covers the
  // edges of the current floor.
  graph.setFloorId(-1);
  graph.setFloorId(FLOOR);
  struct Case {
    const char *name;
    std::int64_t edgeId;
    double east, north;
    std::int64_t toward;
    std::vector<std::int64_t> listed; // before the call
    std::vector<std::int64_t> expected;
  };
  // The reach shows in two cases: node 7 is 13.4 m from (40, 3) and edge 10 is listed, while node
  // 8 is 15.6 m from (40, 20) and nothing is. The extra centimetre for the dot's own edge settles
  // ties only: at 28 m BC and BD count 12 m and AB 12.01 m.
  const Case cases[] = {
      // All three edges meet 5 m away at B: the dot's own edge comes last; the side corridor is 11.4 m
      // away.
      {"near the junction on the corridor", AB, 35, 0, B, {}, {BC, BD, AB, 10}},
      {"near the junction past it", BC, 45, 0, C, {}, {AB, BD, BC}},
      {"near the junction on the side edge", BD, 40, 3, D, {}, {AB, BC, BD, 10}},
      // 9 m from the side corridor, 12 m from the junction.
      {"nearest to another edge", AB, 28, 0, A, {}, {10, BC, BD, AB}},
      {"near one end only", AB, 10, 0, B, {}, {AB}},
      {"near the dead end", BC, 70, 0, C, {}, {BC}},
      {"no node within reach", BD, 40, 20, D, {}, {}},
      {"appended after what is listed", AB, 35, 0, B, {BD}, {BD, BC, BD, AB, 10}},
  };
  for (const Case &c : cases) {
    tracker.clear();
    const EstimatedEdgePosition *dot = addDot(c.edgeId, c.east, c.north, c.toward);
    graph::EdgeList edges = listOf(c.listed);
    tracker.findCandidateEdges(*dot, edges);
    EXPECT_EQ(idsOf(edges), c.expected) << c.name;
  }
}

TEST_F(Tracker, TheFirstGreenDotOnAnEdge) {
  buildJunction();
  // The list holds its dots by pointer, so adding more dots does not move this one and the address
  // stays good for the comparison below.
  EstimatedEdgePosition *first = addDot(AB, 10, 0, B);
  EstimatedEdgePosition *side = addDot(BD, 40, 20, D);
  // A second dot on AB, at index 2. No lookup may return it while the one at index 0 is there.
  addDot(AB, 30, 0, B);
  struct Case {
    const char *name;
    const Edge *edge;
    std::ptrdiff_t index;
    const EstimatedEdgePosition *dot;
  };
  const Case cases[] = {
      {"two on the edge: the first", edge(AB), 0, first},
      {"one on the edge", edge(BD), 1, side},
      {"none on the edge", edge(BC), -1, nullptr},
      {"no edge", nullptr, -1, nullptr},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(tracker.indexOfEstimatedEdgePositionInEstimatedEdgeArray(c.edge), c.index) << c.name;
    EXPECT_EQ(tracker.getEstimatedEdgePositionObjectOfEdge(c.edge), c.dot) << c.name;
  }
}

TEST_F(Tracker, TheAverageGreenDotIsTheBestAtTheMeanOfTheFirstThree) {
  buildJunction();
  struct Place {
    std::int64_t edgeId;
    double east, north;
  };
  struct Case {
    const char *name;
    std::vector<Place> dots; // best first
    double east, north;
  };
  // Three dots give (10 + 40 + 70) / 3 = 40 east and (0 + 6 + 0) / 3 = 2 north. The fourth dot in
  // the last case would leave east at 40 but raise north to 11.25, so the northward value shows
  // that it is left out.
  const Case cases[] = {
      {"one", {{AB, 10, 0}}, 10, 0},
      {"two", {{AB, 10, 0}, {AB, 20, 0}}, 15, 0},
      {"three", {{AB, 10, 0}, {BD, 40, 6}, {BC, 70, 0}}, 40, 2},
      {"only the first three", {{AB, 10, 0}, {BD, 40, 6}, {BC, 70, 0}, {BD, 40, 39}}, 40, 2},
  };
  for (const Case &c : cases) {
    tracker.clear();
    for (const Place &place : c.dots) {
      addDot(place.edgeId, place.east, place.north, B);
    }
    tracker.best()->here.description = "best";
    // Together with the description this marks the best dot, so the result shows that everything
    // but the coordinates comes from it and is not averaged.
    tracker.best()->here.floorLevel = 7;
    const std::optional<IndoorLocation> average = tracker.calculateAverageGreenDots();
    ASSERT_TRUE(average.has_value()) << c.name;
    EXPECT_NEAR(eastOf(*average), c.east, 0.01) << c.name;
    EXPECT_NEAR(northOf(*average), c.north, 0.01) << c.name;
    EXPECT_EQ(average->description, "best") << c.name;
    EXPECT_EQ(average->floorLevel, 7) << c.name;
    // The dots themselves stay where they are.
    EXPECT_NEAR(eastOf(tracker.best()->here), c.dots[0].east, 0.01) << c.name;
  }
  tracker.clear();
  EXPECT_FALSE(tracker.calculateAverageGreenDots().has_value());
}

TEST(WeightedCompassHeading, TurnsTheReferenceTowardTheHeading) {
  struct Case {
    double weight, heading, reference, expected;
  };
  // The turn takes the shorter way round: from 350 to 10 is 20 degrees, so half the weight gives
  // 360, which wraps to 0. For exact opposites the way is fixed too: 270 toward 90 goes down to
  // 180, not up to 0. An unknown side gives the other one whatever the weight.
  const Case cases[] = {
      {1.0, 10, 350, 10},  {0.5, 10, 350, 0},   {0.0, 10, 350, 350}, {0.5, 350, 10, 0},
      {0.5, 90, 270, 180}, {1.0, -999, 45, 45}, {0.5, 45, -999, 45}, {0.25, 100, 0, 25},
  };
  for (const Case &c : cases) {
    // The difference is not taken around the circle, so a result of 360 would fail against 0. This
    // holds the function to a range that excludes 360.
    EXPECT_NEAR(getWeightedCompassHeading(c.weight, c.heading, c.reference), c.expected, 1e-9)
        << c.weight << " " << c.heading << " " << c.reference;
  }
}

} // namespace
} // namespace algorithm

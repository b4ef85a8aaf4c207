#include "wren/engine/CandidateEdges.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "wrentest/JunctionTracker.h"

namespace algorithm {
namespace {

// The candidate lists of a green dot on the junction graph.
class CandidateEdgeTest : public wrentest::Tracker {};

TEST_F(CandidateEdgeTest, TheDotsOwnEdgeIsTheLeastDesirableCandidate) {
  buildJunction();
  struct Case {
    const char *name;
    std::vector<std::int64_t> listed;
    std::vector<std::int64_t> expected;
  };
  const Case cases[] = {
      {"first", {AB, BC, BD}, {BC, BD, AB}},
      {"in the middle", {BC, AB, BD}, {BC, BD, AB}},
      {"already last", {BC, BD, AB}, {BC, BD, AB}},
      {"absent", {BD, BC}, {BD, BC}},
      {"alone", {AB}, {AB}},
      {"twice", {AB, BC, AB, BD}, {BC, BD, AB, AB}},
      {"empty", {}, {}},
  };
  const EstimatedEdgePosition *dot = addDot(AB, 20, 0, B);
  for (const Case &c : cases) {
    graph::EdgeList edges = listOf(c.listed);
    sortCandidateEdgesByDesireability(*dot, edges);
    EXPECT_EQ(idsOf(edges), c.expected) << c.name;
  }
  // The own edge is known by its identifier.
  graph.addEdge(AB, C, D, FLOOR);
  Edge *twin = graph.getAllEdges()[3];
  graph::EdgeList edges;
  edges.push_back(twin);
  edges.push_back(edge(BC));
  sortCandidateEdgesByDesireability(*dot, edges);
  EXPECT_EQ(std::vector<Edge *>(edges.begin(), edges.end()), (std::vector<Edge *>{edge(BC), twin}));
  // A position off the graph has no edge of its own.
  EstimatedEdgePosition offGraph(nullptr, at(0, 0), &settings);
  edges = listOf({AB, BC});
  sortCandidateEdgesByDesireability(offGraph, edges);
  EXPECT_EQ(idsOf(edges), (std::vector<std::int64_t>{AB, BC}));
}

TEST_F(CandidateEdgeTest, RemovingEdgesTakesTheFirstWithEachIdentifier) {
  buildJunction();
  // A second edge that reuses AB's identifier.
  graph.addEdge(AB, C, D, FLOOR);
  Edge *twin = graph.getAllEdges()[3];
  ASSERT_NE(twin, edge(AB));
  struct Case {
    const char *name;
    std::vector<Edge *> edges, toRemove;
    std::vector<Edge *> expected;
  };
  const Case cases[] = {
      {"one", {edge(AB), edge(BC), edge(BD)}, {edge(BC)}, {edge(AB), edge(BD)}},
      {"the first of two", {edge(AB), edge(BC), edge(AB)}, {edge(AB)}, {edge(BC), edge(AB)}},
      {"each once", {edge(AB), edge(BC), edge(AB)}, {edge(AB), edge(AB)}, {edge(BC)}},
      {"several, in any order", {edge(AB), edge(BC), edge(BD)}, {edge(BD), edge(AB)}, {edge(BC)}},
      {"not listed", {edge(AB), edge(BC)}, {edge(BD)}, {edge(AB), edge(BC)}},
      {"more than listed", {edge(AB)}, {edge(AB), edge(AB)}, {}},
      {"by identifier", {edge(BC), twin}, {edge(AB)}, {edge(BC)}},
      {"nothing to remove", {edge(AB), edge(BC)}, {}, {edge(AB), edge(BC)}},
  };
  for (const Case &c : cases) {
    graph::EdgeList edges;
    graph::EdgeList toRemove;
    for (Edge *e : c.edges) {
      edges.push_back(e);
    }
    for (Edge *e : c.toRemove) {
      toRemove.push_back(e);
    }
    removeEdges(edges, toRemove);
    EXPECT_EQ(std::vector<Edge *>(edges.begin(), edges.end()), c.expected) << c.name;
    EXPECT_EQ(toRemove.size(), c.toRemove.size()) << c.name;
  }
  graph::EdgeList same;
  same.push_back(edge(AB));
  same.push_back(edge(BC));
  removeEdges(same, same);
  EXPECT_TRUE(same.empty());
}

TEST_F(CandidateEdgeTest, ClearingCandidatesLeavesTheirEdgesToTheGraph) {
  buildJunction();
  std::vector<CandidateEdge> candidates{{edge(AB), 1.0}, {edge(BC), 2.0}};
  clearVector(candidates);
  EXPECT_TRUE(candidates.empty());
  ASSERT_EQ(graph.getEdges().size(), 3u);
  EXPECT_EQ(edge(BC)->startNode, nodeWithId(B));
  clearVector(candidates);
  EXPECT_TRUE(candidates.empty());
}

} // namespace
} // namespace algorithm

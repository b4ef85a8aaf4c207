/*
 * Checks steps and their queue under a virtual clock, which makes stamps and ages exact. The edge
 * test builds a two-node graph and places a position on it. The queue test then drives both limits
 * until nothing is left.
 */
#include "wren/heading/Step.h"

#include <gtest/gtest.h>

#include "wren/graph/EstimatedEdgePosition.h"
#include "wren/graph/Geometry.h"
#include "wren/graph/Graph.h"
#include "wren/heading/StepQueue.h"
#include "wren/helpers/Clock.h"
#include "wren/settings/Settings.h"

namespace algorithm {
namespace {

using namespace settings;

TEST(StepTest, ClearedAndSimpleSteps) {
  helpers::VirtualClock clock(1000.0);
  Step step(MT_WALKING, 45);
  EXPECT_EQ(step.timestamp, 1000.0);
  EXPECT_EQ(step.motionType, MT_WALKING);
  EXPECT_EQ(step.compassHeading, 45);
  // Moving the clock shows that clearing takes a new stamp, 1002, instead of keeping 1000.
  clock.advance(2);
  step.clear();
  EXPECT_EQ(step.timestamp, 1002.0);
  EXPECT_EQ(step.motionType, MT_UNINITIALIZED);
  EXPECT_EQ(step.compassHeading, -999);
  EXPECT_EQ(step.distance, 0);
  EXPECT_EQ(step.toString(), "motionType=[MT_UNINITIALIZED]");
  EXPECT_EQ(Step(MT_STATIONARY, 90).toString(), "motionType=[MT_STATIONARY],compassHeading=90.00\u00B0");
}

// A position 4 m along a 10 m edge, travelling north.
TEST(StepTest, FromAnEdgePosition) {
  helpers::VirtualClock clock(1000.0);
  Settings settings;
  graph::Graph graph(&settings);
  graph::IndoorLocation start(45.0, -73.0, 10, 1, Corvo);
  start.confidenceFactor = 1.0f;
  graph.addNode(1, "S", "", start, "");
  graph.addNode(2, "E", "", helpers::moveADistanceWithDirection(start, 0, 10), "");
  graph.addEdge(100, 1, 2, 10);
  graph::Edge *edge = graph.getAllEdges()[0];
  graph::EstimatedEdgePosition position(edge, helpers::moveADistanceWithDirection(start, 0, 4), &settings);
  // Sets the travel direction, from which the step takes its from and to nodes.
  position.setDirectionToward(edge->endNode, 0);

  const Step step(position, MT_WALKING, 2);
  EXPECT_EQ(step.from.latitude, start.latitude);
  EXPECT_EQ(step.to.latitude, edge->endNode->getLocation().latitude);
  EXPECT_FLOAT_EQ(step.edgeLength, static_cast<float>(edge->length));
  EXPECT_NEAR(step.distance, 4, 0.01);
  const std::string text = step.toString();
  EXPECT_EQ(text.rfind("motionType=[MT_WALKING],from=[", 0), 0u) << text;
  // The heading 2 becomes "2.000000" and is cut to five characters, giving "2.000".
  EXPECT_NE(text.find(",distance=4/10,compassHeading=2.000\u00B0"), std::string::npos) << text;
}

TEST(StepQueueTest, SizeAndAgeLimits) {
  helpers::VirtualClock clock(1000.0);
  heading::StepQueue queue(2, 5.0);
  // The third push exceeds the limit of 2 and drops heading 1, leaving 2 and 3.
  for (const double heading : {1.0, 2.0, 3.0}) {
    queue.pushNewValue(Step(MT_WALKING, heading));
  }
  EXPECT_EQ(queue.size(), 2u);
  EXPECT_EQ(queue.peekNewestValue().compassHeading, 3);
  EXPECT_EQ(queue.popOldestValue().compassHeading, 2);
  // The step left was stamped 1000, so at 1005 its age equals the limit of 5, which is enough to
  // drop it.
  clock.advance(5);
  queue.applyLimitsByAge();
  EXPECT_TRUE(queue.empty());
  // An empty queue hands back a cleared step, recognizable by its -999 heading.
  EXPECT_EQ(queue.popNewestValue().compassHeading, -999);
}

} // namespace
} // namespace algorithm

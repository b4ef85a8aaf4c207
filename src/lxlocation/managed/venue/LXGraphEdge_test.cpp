/*
 * Unpacks nodes and edges from small JSON values and checks what they hold. A helper makes a
 * points-file element, which LXGraphNode::unpack turns into a node, and the edge test joins two
 * such nodes. A TestPlatform is set up first in each test, because unpacking a node reads the
 * platform's clock.
 */
#include "lxlocation/managed/venue/LXGraphEdge.h"

#include <stdexcept>

#include <gtest/gtest.h>

#include "lxlocation/foundation/LXException.h"
#include "lxlocation/testing/TestPlatform.h"

namespace lxlocation {
namespace {

// The floor identifier 8589934593 is 2^33 + 1, so a path that cut it to 32 bits would give 1 and
// fail the tests.
Value point(std::int64_t id, double latitude, double longitude) {
  return {{"id", id},
          {"name", "P" + std::to_string(id)},
          {"location", {{"latitude", latitude}, {"longitude", longitude}, {"floorId", 8589934593}}}};
}

TEST(LXGraphNode, UnpacksAPointInDoublePrecisionAtThePlatformTime) {
  testing::TestPlatform platform(1700000123.5);
  const auto node = LXGraphNode::unpack(point(12, 40.123456789, -75.987654321));
  EXPECT_EQ(node->nodeID(), 12);
  EXPECT_EQ(node->name(), "P12");
  // Exact equality is meant: a coordinate passed through single precision would not compare equal.
  EXPECT_EQ(node->location().coordinate().latitude, 40.123456789);
  EXPECT_EQ(node->location().coordinate().longitude, -75.987654321);
  EXPECT_EQ(node->location().floorID(), 8589934593);
  EXPECT_EQ(secondsSince1970(node->location().timestamp()), 1700000123.5);

  // A null name reads as empty, and the absent longitude and floor read as 0.
  const auto unnamed = LXGraphNode::unpack({{"id", 3}, {"name", nullptr}, {"location", {{"latitude", 1.0}}}});
  EXPECT_EQ(unnamed->name(), "");
  EXPECT_EQ(unnamed->location().floorID(), 0);
}

TEST(LXGraphNode, InvalidCoordinateRaises) {
  testing::TestPlatform platform;
  try {
    // Latitude ends at 90, so 91 must raise. The failure on the next line is reached only when
    // nothing is thrown.
    LXGraphNode::unpack(point(1, 91.0, 0.0));
    ADD_FAILURE() << "unpacked";
  } catch (const LXException &exception) {
    EXPECT_EQ(exception.name(), "kLXLocationException");
  }
}

TEST(LXGraphEdge, UnpacksASegmentAndItsHeadings) {
  testing::TestPlatform platform;
  const auto start = LXGraphNode::unpack(point(1, 0.0, 0.0));
  const auto end = LXGraphNode::unpack(point(2, 0.0, 1.0)); // due east of the start
  const auto edge = LXGraphEdge::unpack(
      {{"name", "corridor"}, {"floorId", 8589934593}, {"id", 77}, {"isActive", "true"}}, start, end);
  EXPECT_EQ(edge->name(), "corridor");
  EXPECT_EQ(edge->floorID(), 8589934593);
  EXPECT_EQ(edge->edgeID(), 77);
  EXPECT_TRUE(edge->isActive());
  EXPECT_EQ(edge->startNode(), start);
  EXPECT_EQ(edge->endNode(), end);
  EXPECT_NEAR(edge->headingOfEndNodeRelativeToStartNode(), 90.0, 1e-9);
  EXPECT_NEAR(edge->headingOfStartNodeRelativeToEndNode(), 270.0, 1e-9);

  // An empty segment still makes an edge, an inactive one, while a missing node is refused.
  EXPECT_FALSE(LXGraphEdge::unpack(Value::object(), start, end)->isActive());
  EXPECT_THROW(LXGraphEdge::unpack(Value::object(), start, nullptr), std::invalid_argument);
}

} // namespace
} // namespace lxlocation

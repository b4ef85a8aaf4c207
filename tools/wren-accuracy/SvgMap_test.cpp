/*
 * Checks the SVG walk map by searching its text, so the expected colours and counts are tied to
 * the exact markup the writer emits. Classification needs only made-up truth and dots, while the
 * map tests first write a synthetic venue to a temporary directory and load its route graph from
 * there. Panels are cut out of the document by their floor headings so that shapes can be counted
 * per floor.
 */
#include "wren-accuracy/SvgMap.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>
#include <string>

#include "lxlocation/testing/TemporaryDirectory.h"
#include "wren-accuracy/TrackFixture.h"
#include "wren-accuracy/VenueGraph.h"
#include "wrentest/SyntheticVenue.h"

namespace accuracy {
namespace {

using algorithm::wrentest::SyntheticVenue;
using fixture::dotNorth;

std::size_t count(const std::string &text, const std::string &part) {
  std::size_t found = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
    ++found;
  }
  return found;
}

// The part of the map from the panel of the floor to the next panel.
std::string panelOf(const std::string &svg, std::int64_t floorId) {
  // The key has no end mark, so floor 20 would also match the heading of floor 201; ids used
  // together in a test must not be prefixes of each other.
  const std::size_t start = svg.find(": floor " + std::to_string(floorId));
  EXPECT_NE(start, std::string::npos) << "no panel for floor " << floorId;
  const std::size_t end = svg.find(": floor ", start + 1);
  return svg.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

TEST(SvgMapTest, DotsAreClassedByTheirErrorAndFloor) {
  const auto truth = fixture::truthOnFloors(0, 10, {{0, 201}});
  struct Case {
    BlueDot dot;
    DotClass expected;
  };
  // At 1 s the user is on 201, so the first four errors fall on either side of the 2 m and 5 m
  // limits. The last dot has no distance error and is still Far, because its floor differs.
  const Case cases[] = {{dotNorth(1, 0.5, 201), DotClass::Close},
                        {dotNorth(1, 1.9, 201), DotClass::Close},
                        {dotNorth(1, 4.0, 201), DotClass::Off},
                        {dotNorth(1, 5.5, 201), DotClass::Far},
                        {dotNorth(1, 0.0, 202), DotClass::Far}};
  for (const Case &c : cases) {
    EXPECT_EQ(classifyDot(c.dot, truth), c.expected) << c.dot.latitude << " on " << c.dot.floorId;
  }
}

class SvgMapVenueTest : public testing::Test {
protected:
  void SetUp() override { SyntheticVenue().writeTo(directory.path()); }
  lxlocation::testing::TemporaryDirectory directory;
};

TEST_F(SvgMapVenueTest, EachFloorGetsItsRouteGraphPathAndDots) {
  const VenueGraph venue(directory.path().string());
  // The user walks 201 then 202; the dots are right on 201, and one lands on 202 too early.
  const auto truth = fixture::truthOnFloors(0, 4, {{0, 201}, {2, 202}});
  // In order: Close at 0.5 m, Off at 4 m, Far because the user reaches 202 only at 2 s, then
  // Close. The last dot is invalid with floor -1 and must not open a third panel.
  const std::vector<BlueDot> dots = {dotNorth(0.5, 0.5, 201), dotNorth(1.0, 4, 201), dotNorth(1.5, 0, 202),
                                     dotNorth(2.5, 0, 202), fixture::noDot(3.0)};
  std::ostringstream out;
  writeSvgMap(out, "walk-07", venue.graph(), truth, dots);
  const std::string svg = out.str();

  EXPECT_THAT(svg, testing::StartsWith("<svg xmlns=\"http://www.w3.org/2000/svg\""));
  EXPECT_THAT(svg, testing::EndsWith("</svg>\n</svg>\n"));
  // The outer element starts with "<svg xmlns=", so this text matches the nested panels alone.
  EXPECT_EQ(count(svg, "<svg x="), 2u) << "one panel per floor";
  const std::string lower = panelOf(svg, 201);
  const std::string upper = panelOf(svg, 202);
  EXPECT_THAT(lower, testing::StartsWith(": floor 201 (level 1)"));
  EXPECT_EQ(count(lower, "<line "), 4u) << "the four corridor edges of the floor";
  EXPECT_EQ(count(lower, "<polyline "), 1u);
  EXPECT_EQ(count(lower, "fill=\"#1f6feb\""), 1u);
  EXPECT_EQ(count(lower, "fill=\"#e3a008\""), 1u);
  EXPECT_EQ(count(upper, "<line "), 4u);
  EXPECT_EQ(count(upper, "<polyline "), 1u);
  EXPECT_EQ(count(upper, "fill=\"#d1242f\""), 1u) << "the early dot is on a floor the user is not on";
  EXPECT_EQ(count(upper, "fill=\"#1f6feb\""), 1u);
}

TEST_F(SvgMapVenueTest, TheSameWalkGivesTheSameMap) {
  const VenueGraph venue(directory.path().string());
  const auto truth = fixture::truthOnFloors(0, 2, {{0, 201}});
  const std::vector<BlueDot> dots = {dotNorth(0.5, 1, 201), dotNorth(1.0, 3, 201)};
  std::ostringstream first, second;
  writeSvgMap(first, "w", venue.graph(), truth, dots);
  writeSvgMap(second, "w", venue.graph(), truth, dots);
  EXPECT_EQ(first.str(), second.str());
}

TEST(VenueGraphTest, AVenueWithoutItsDocumentsIsRefused) {
  lxlocation::testing::TemporaryDirectory empty;
  // The points are read before the segments, so with both absent the message names points.json.
  EXPECT_THAT([&] { VenueGraph venue(empty.path().string()); },
              testing::ThrowsMessage<std::runtime_error>(testing::HasSubstr("points.json: cannot be read")));
}

} // namespace
} // namespace accuracy

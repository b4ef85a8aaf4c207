#include "wren-accuracy/FloorChanges.h"

#include <gtest/gtest.h>

#include <string>

#include "wren-accuracy/TrackFixture.h"

namespace accuracy {
namespace {

using fixture::dotNorth;
using fixture::noDot;

// The user takes the stairs from floor 201 to 202 at 60 s of a 120 s walk. The dots' floors are
// given as change points: from each time on, the dot is on that floor (-1: no valid dot).
std::vector<BlueDot> dotsOnFloors(const std::vector<std::pair<double, std::int64_t>> &floors) {
  std::vector<BlueDot> dots;
  for (double time = 0.5; time <= 120.0; time += 0.5) {
    std::int64_t floorId = floors.front().second;
    for (const auto &[from, floor] : floors) {
      if (time >= from) {
        floorId = floor;
      }
    }
    dots.push_back(floorId < 0 ? noDot(time) : dotNorth(time, 0, floorId));
  }
  return dots;
}

TEST(FloorChangesTest, CountsTheChangesTheUserDidNotMake) {
  struct Case {
    std::string what;
    std::vector<std::pair<double, std::int64_t>> dotFloors;
    int expected;
  };
  const Case cases[] = {
      {"with the user", {{0, 201}, {60, 202}}, 0},
      {"late, the user already there", {{0, 201}, {72, 202}}, 0},
      {"early, within the window", {{0, 201}, {50, 202}}, 0},
      {"early, before the window", {{0, 201}, {40, 202}}, 1},
      {"never", {{0, 201}}, 0},
      {"an excursion and back", {{0, 201}, {20, 202}, {25, 201}, {60, 202}}, 1},
      {"a bounce after the real change", {{0, 201}, {61, 202}, {63, 201}, {65, 202}}, 1},
      {"a bounce before the real change", {{0, 201}, {55, 202}, {56, 201}, {57, 202}}, 1},
      {"to a third floor", {{0, 201}, {60, 202}, {90, 203}}, 1},
      {"the first fix on a wrong floor, then corrected", {{0, 202}, {5, 201}, {60, 202}}, 0},
      {"a lost dot in between is no change", {{0, 201}, {30, -1}, {35, 201}, {60, 202}}, 0},
  };
  const auto truth = fixture::truthOnFloors(0, 120, {{0, 201}, {60, 202}});
  for (const Case &c : cases) {
    EXPECT_EQ(countFalseFloorChanges(truth, dotsOnFloors(c.dotFloors)), c.expected) << c.what;
  }
}

TEST(FloorChangesTest, EachChangeOfTheUserExcusesOneEarlyDotChange) {
  // Two early switches up to 202 before the user's one change: only the first can be it.
  const auto truth = fixture::truthOnFloors(0, 120, {{0, 201}, {60, 202}});
  const auto dots = dotsOnFloors({{0, 201}, {50, 202}, {52, 201}, {54, 202}});
  EXPECT_EQ(countFalseFloorChanges(truth, dots), 1);
  EXPECT_EQ(countFalseFloorChanges(truth, dots, 5.0), 2) << "a narrower window excuses neither";
}

} // namespace
} // namespace accuracy

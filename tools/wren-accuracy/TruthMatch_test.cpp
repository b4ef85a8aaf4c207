#include "wren-accuracy/TruthMatch.h"

#include <gtest/gtest.h>

#include "wren-accuracy/TrackFixture.h"

namespace accuracy {
namespace {

using fixture::dotNorth;
using fixture::noDot;

TEST(TruthMatchTest, EachTruthRowGetsTheLatestCycleAtOrBeforeIt) {
  // Truth every 0.1 s written as decimal texts, cycles every 0.5 s: a cycle at the same instant as a
  // truth row is the one in force, whatever the last bit of the two parsed times.
  const auto truth = fixture::truthOnFloors(100.0, 101.2, {{0, 201}});
  const std::vector<BlueDot> dots = {noDot(100.3), dotNorth(100.8, 1, 201), dotNorth(1.0e2 + 1.3, 1, 201)};
  const auto matches = matchDotsToTruth(truth, dots);
  ASSERT_EQ(matches.size(), truth.size());
  for (std::size_t i = 0; i < truth.size(); ++i) {
    const std::optional<std::size_t> expected = i < 3   ? std::nullopt
                                                : i < 8 ? std::optional<std::size_t>(0)
                                                        : 1;
    EXPECT_EQ(matches[i], expected) << "truth at " << truth[i].time;
  }
}

TEST(TruthMatchTest, NoCyclesMatchNothing) {
  const auto truth = fixture::truthOnFloors(0, 0.3, {{0, 201}});
  for (const auto &match : matchDotsToTruth(truth, {})) {
    EXPECT_FALSE(match);
  }
}

TEST(TruthMatchTest, TheTruthInForceIsTheLatestRowOrElseTheFirst) {
  const auto truth = fixture::truthOnFloors(10.0, 11.0, {{10.0, 201}, {10.5, 202}});
  EXPECT_EQ(truthAt(truth, 3.0).floorId, 201);
  EXPECT_EQ(truthAt(truth, 10.45).floorId, 201);
  EXPECT_EQ(truthAt(truth, 10.5).floorId, 202);
  EXPECT_DOUBLE_EQ(truthAt(truth, 99.0).time, truth.back().time);
}

} // namespace
} // namespace accuracy

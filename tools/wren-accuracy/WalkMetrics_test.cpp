/*
 * Checks the walk figures on one small walk whose rows can be counted by hand, then on variants of
 * it with a lost dot or a late fix. The truth has 21 rows, 0.1 s apart, and the first valid dot
 * comes at 101.0, so 11 rows are scored. Pooling is tested on results that were measured first and
 * then partly overwritten.
 */
#include "wren-accuracy/WalkMetrics.h"

#include <gtest/gtest.h>

#include <cmath>

#include "wren-accuracy/TrackFixture.h"

namespace accuracy {
namespace {

using fixture::dotNorth;
using fixture::noDot;

// 2 s of truth from t = 100 on floor 201; cycles every 0.5 s: none valid at 100.5, then dots 1, 2 and
// 3 m off, the last on the wrong floor.
struct SmallWalk {
  std::vector<TruthSample> truth = fixture::truthOnFloors(100.0, 102.0, {{0, 201}});
  std::vector<BlueDot> dots = {noDot(100.5), dotNorth(101.0, 1, 201), dotNorth(101.5, 2, 201),
                               dotNorth(102.0, 3, 202)};
};

TEST(WalkMetricsTest, ErrorsAndFloorsCountFromTheFirstFix) {
  const SmallWalk walk;
  const WalkMetrics metrics = measureWalk("w", walk.truth, walk.dots);
  EXPECT_EQ(metrics.cycles, 4u);
  ASSERT_TRUE(metrics.firstFix);
  EXPECT_NEAR(*metrics.firstFix, 1.0, 1e-9);
  // Truth rows 101.0 .. 101.4 see the 1 m dot, 101.5 .. 101.9 the 2 m one, 102.0 the 3 m one.
  ASSERT_EQ(metrics.errors.size(), 11u);
  EXPECT_NEAR(metrics.errors.front(), 1.0, 1e-3);
  EXPECT_NEAR(metrics.errors.back(), 3.0, 1e-3);
  // Sorted, the errors are five of 1 m, five of 2 m and one of 3 m, so the sixth of eleven is the
  // median.
  EXPECT_NEAR(metrics.errorPercentile(50), 2.0, 1e-3);
  EXPECT_EQ(metrics.floorRows, 11u);
  // Only the row at 102.0 misses: its dot is on 202 while the user stays on 201, which is also the
  // one false floor change.
  EXPECT_EQ(metrics.floorRight, 10u);
  EXPECT_NEAR(metrics.floorRightPercent(), 100.0 * 10 / 11, 1e-9);
  EXPECT_EQ(metrics.falseFloorChanges, 1);
}

TEST(WalkMetricsTest, ALostDotAfterTheFirstFixHasTheFloorWrongAndNoError) {
  SmallWalk walk;
  // The five rows from 101.5 to 101.9 now see an invalid dot. They stay in floorRows but give no
  // error, leaving five errors of 1 m and one of 3 m.
  walk.dots[2] = noDot(101.5);
  const WalkMetrics metrics = measureWalk("w", walk.truth, walk.dots);
  EXPECT_EQ(metrics.floorRows, 11u);
  EXPECT_EQ(metrics.floorRight, 5u);
  EXPECT_EQ(metrics.errors.size(), 6u);
}

TEST(WalkMetricsTest, AWalkWithoutAFixHasNoFigures) {
  const auto truth = fixture::truthOnFloors(0, 1, {{0, 201}});
  const WalkMetrics metrics = measureWalk("w", truth, {noDot(0.5), noDot(1.0)});
  EXPECT_FALSE(metrics.firstFix);
  EXPECT_TRUE(metrics.errors.empty());
  EXPECT_TRUE(std::isnan(metrics.errorPercentile(50)));
  EXPECT_TRUE(std::isnan(metrics.floorRightPercent()));
}

TEST(WalkMetricsTest, PoolingJoinsTheRowsAndKeepsTheWorstWalk) {
  const SmallWalk walk;
  WalkMetrics late = measureWalk("late", walk.truth, walk.dots);
  // Set by hand so that the two walks differ: the pooled first fix is the longer of 1.0 and 7.5,
  // the false changes add up to 1 + 2 = 3, and the most in one walk is 2.
  late.firstFix = 7.5;
  late.falseFloorChanges = late.mostFalseFloorChanges = 2;
  const WalkMetrics early = measureWalk("early", walk.truth, walk.dots);

  const WalkMetrics pooled = poolWalks("pooled", {early, late});
  EXPECT_EQ(pooled.walks, 2u);
  EXPECT_EQ(pooled.cycles, 8u);
  EXPECT_EQ(pooled.errors.size(), 22u);
  EXPECT_EQ(pooled.floorRows, 22u);
  EXPECT_EQ(pooled.floorRight, 20u);
  ASSERT_TRUE(pooled.firstFix);
  EXPECT_DOUBLE_EQ(*pooled.firstFix, 7.5);
  EXPECT_EQ(pooled.falseFloorChanges, 3);
  EXPECT_EQ(pooled.mostFalseFloorChanges, 2);

  WalkMetrics never = early;
  never.firstFix.reset();
  EXPECT_FALSE(poolWalks("pooled", {early, never}).firstFix) << "one walk without a fix fails them all";
}

} // namespace
} // namespace accuracy

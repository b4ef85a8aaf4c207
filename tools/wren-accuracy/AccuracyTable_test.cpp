/*
 * Checks the aim results and the text table that are made from a walk's metrics. The metrics are
 * built by hand, so each figure can sit exactly on or just past its bound. The table test goes
 * through poolWalks as well, so it also covers how two walks combine.
 */
#include "wren-accuracy/AccuracyTable.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace accuracy {
namespace {

// The one false-change count fills both the total and the per-walk maximum, which agree for a
// single walk.
WalkMetrics walkWith(std::vector<double> errors, std::size_t floorRight, std::size_t floorRows,
                     std::optional<double> firstFix, int falseChanges) {
  WalkMetrics walk;
  walk.name = "walk-01";
  walk.cycles = 240;
  walk.walks = 1;
  walk.errors = std::move(errors);
  walk.floorRight = floorRight;
  walk.floorRows = floorRows;
  walk.firstFix = firstFix;
  walk.falseFloorChanges = walk.mostFalseFloorChanges = falseChanges;
  return walk;
}

// The flags keep the order of checkAims: median, 95th percentile, floor right, first fix, false
// floor changes.
std::vector<bool> metFlags(const WalkMetrics &walk) {
  std::vector<bool> met;
  for (const AimResult &result : checkAims(walk, Aims::engineAims())) {
    met.push_back(result.met);
  }
  return met;
}

TEST(AccuracyTableTest, EachAimIsCheckedOnItsOwnFigureAtItsBound) {
  // At the bounds: median 2, floor right 99 %, first fix 10 s, no false change.
  EXPECT_THAT(metFlags(walkWith({2.0, 2.0, 5.0}, 99, 100, 10.0, 0)),
              testing::ElementsAre(true, true, true, true, true));
  // Three equal errors put every percentile at 2.1, which misses the median aim but still meets
  // the 95th percentile one.
  EXPECT_THAT(metFlags(walkWith({2.1, 2.1, 2.1}, 98, 100, 10.5, 1)),
              testing::ElementsAre(false, true, false, false, false));
  // The 95th percentile has rank 3.8, so it is 1 + 0.8 * 8 = 7.4 and misses, while the median
  // stays 1.
  EXPECT_THAT(metFlags(walkWith({1, 1, 1, 1, 9}, 100, 100, 1.0, 0)),
              testing::ElementsAre(true, false, true, true, true));
}

TEST(AccuracyTableTest, NothingMeasuredMeetsNoAim) {
  for (const AimResult &result : checkAims(walkWith({}, 0, 0, std::nullopt, 0), Aims::engineAims())) {
    // With no dots the count of false changes is 0, which does meet its bound, so that aim is left
    // out.
    if (result.text.find("false floor") == std::string::npos) {
      EXPECT_FALSE(result.met) << result.text;
    }
  }
}

TEST(AccuracyTableTest, UnsetLimitsAreNotChecked) {
  Aims limits;
  limits.maxMedian = 4.0;
  const auto results = checkAims(walkWith({5, 5, 5}, 0, 100, std::nullopt, 3), limits);
  // Stops the test here on a wrong size, since the lines below index the first result.
  ASSERT_EQ(results.size(), 1u);
  EXPECT_EQ(results[0].text, "median <= 4.0 m");
  EXPECT_EQ(results[0].measured, "5.00");
  EXPECT_FALSE(results[0].met);
}

TEST(AccuracyTableTest, TheTableHasAColumnPerFigureAndMarksWhatIsMissing) {
  const WalkMetrics fixed = walkWith({1.0, 2.0, 3.0}, 3, 3, 2.5, 0);
  WalkMetrics lost = walkWith({}, 0, 0, std::nullopt, 0);
  lost.name = "walk-02";
  const std::string table = formatTable({fixed, lost}, poolWalks("pooled", {fixed, lost}));
  EXPECT_THAT(table,
              testing::StartsWith("walk       cycles   first fix s  median m    p75 m    p95 m  floor right %"
                                  "  false floor changes\n"));
  EXPECT_THAT(table,
              testing::HasSubstr("walk-01       240           2.5      2.00     2.50     2.90          100.0"
                                 "                    0\n"));
  EXPECT_THAT(table, testing::HasSubstr(
                         "walk-02       240          none         -        -        -              -"));
  // The cycles add up to 480 and the median comes from the three errors of walk-01, but one walk
  // without a fix leaves the pooled first fix at none.
  EXPECT_THAT(table, testing::HasSubstr("pooled        480          none      2.00"));
  EXPECT_THAT(formatTable({fixed}, poolWalks("pooled", {fixed})), testing::Not(testing::HasSubstr("pooled")))
      << "one walk needs no pooled line";
}

} // namespace
} // namespace accuracy

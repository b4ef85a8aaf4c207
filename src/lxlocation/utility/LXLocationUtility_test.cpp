/*
 * Checks the scaled distances, the bounded move, the headings and the coordinate helpers of
 * LXLocationUtility. The fixture installs a source that reads gScale, so a test picks its building
 * by assigning gScale before it measures. Most positions lie on or near the equator, where
 * expected results follow from one known length per degree. A factor of 0 and a missing source
 * both have to behave as a factor of 1.
 */
#include "lxlocation/utility/LXLocationUtility.h"

#include <gtest/gtest.h>

#include <cmath>

namespace lxlocation {
namespace {

// The metres these tests expect between two points on the equator one degree of longitude apart.
constexpr double kOneDegree = 111195.10117748393;

CLLocationCoordinate2D at(double latitude, double longitude) {
  return CLLocationCoordinate2DMake(latitude, longitude);
}

// A global, because the source is a plain function pointer and cannot capture a fixture member.
// The value outlives a test, so each test whose result depends on it assigns it first.
double gScale = 0;
double currentScale() { return gScale; }

// Installs a building scale factor for one test and puts the "no building" answer back after it.
class LXLocationUtilityTest : public ::testing::Test {
protected:
  void SetUp() override { LXLocationUtility::setBuildingScaleFactorSource(&currentScale); }
  // The source is shared by the whole process; null brings back the "no building" answer, so later
  // tests do not read gScale by accident.
  void TearDown() override { LXLocationUtility::setBuildingScaleFactorSource(nullptr); }
};

TEST_F(LXLocationUtilityTest, ScaledDistancesDivideByTheBuildingScaleFactor) {
  gScale = 2;
  EXPECT_NEAR(LXLocationUtility::distanceFromCoordinate(at(0, 0), at(0, 1)), kOneDegree / 2, 1e-6);
  CLLocation foot(0, 0);
  const CLLocation point(0.5, 0.5);
  const double d =
      LXLocationUtility::shared().getCoordinate(point, CLLocation(0, 0), CLLocation(0, 1), &foot);
  // The foot is an unscaled position, so its distance from the point is in metres, and the
  // returned value must be half of that at a factor of 2.
  EXPECT_DOUBLE_EQ(d, point.distanceFromLocation(foot) / 2);
  EXPECT_NEAR(foot.coordinate().longitude, 0.5, 1e-6);
}

TEST_F(LXLocationUtilityTest, AScaleOfZeroLeavesDistancesInMetres) {
  gScale = 0;
  const double d = LXLocationUtility::distanceFromCoordinate(at(0, 0), at(0, 1));
  // Dividing by the raw 0 would give infinity; the assertion stops the test before the comparison
  // below.
  ASSERT_TRUE(std::isfinite(d));
  EXPECT_NEAR(d, kOneDegree, 1e-6);
  const CLLocation point(0.5, 0.5);
  const double line =
      LXLocationUtility::shared().getCoordinate(point, CLLocation(0, 0), CLLocation(0, 1), nullptr);
  ASSERT_TRUE(std::isfinite(line));
  // The move goes the distance asked for, instead of staying at the start.
  const CLLocation moved =
      LXLocationUtility::newLocationForCoordinate(CLLocation(0, 0), kOneDegree, CLLocation(0, 3));
  // With the factor taken as 1, the target is three times kOneDegree away, so a move of kOneDegree
  // ends at longitude 1.
  EXPECT_NEAR(moved.coordinate().longitude, 1, 1e-9);
}

TEST_F(LXLocationUtilityTest, NoInstalledSourceMeansNoBuilding) {
  LXLocationUtility::setBuildingScaleFactorSource(nullptr);
  EXPECT_EQ(LXLocationUtility::buildingScaleFactor(), 1.0);
}

TEST_F(LXLocationUtilityTest, BoundedMoveStopsAtTheTarget) {
  gScale = 2;
  const CLLocation start(0, 0);
  const CLLocation target(0, 1);
  // The target lies kOneDegree / 2 building units away.
  const CLLocation beyond = LXLocationUtility::newLocationForCoordinate(start, kOneDegree, target);
  // The move asks for twice the units to the target, so the target itself comes back and the exact
  // comparison holds.
  EXPECT_TRUE(LXLocationUtility::isCLCoordinate(beyond, target));
  // Half of it in building units is a quarter of a degree, scaled back into metres.
  const CLLocation half = LXLocationUtility::newLocationForCoordinate(start, kOneDegree / 4, target);
  // kOneDegree / 4 units times the factor 2 is kOneDegree / 2 metres, which ends at longitude 0.5.
  EXPECT_NEAR(half.coordinate().longitude, 0.5, 1e-9);
}

TEST_F(LXLocationUtilityTest, HeadingFoldsTheDirectionIntoOneTurn) {
  const struct {
    CLLocationCoordinate2D from;
    CLLocationCoordinate2D to;
    double heading;
  } cases[] = {
      {at(0, 0), at(0, 1), 90},  {at(0, 1), at(0, 0), 270}, {at(0, 0), at(1, 0), 0},
      {at(1, 0), at(0, 0), 180}, {at(5, 5), at(5, 5), 0},
  };
  for (const auto &c : cases) {
    const double h = LXLocationUtility::headingFromCoordinate(c.from, c.to);
    EXPECT_NEAR(h, c.heading, 1e-9);
    // The tolerance above would accept a heading just below 0; these bounds hold the range [0,
    // 360) exactly.
    EXPECT_GE(h, 0);
    EXPECT_LT(h, 360);
  }
}

TEST_F(LXLocationUtilityTest, CoordinateHelpers) {
  EXPECT_TRUE(LXLocationUtility::isZero(CLLocation(0, 0)));
  // Even the tiniest offset from 0 counts as a real position.
  EXPECT_FALSE(LXLocationUtility::isZero(CLLocation(0, 1e-300)));
  EXPECT_TRUE(LXLocationUtility::isCoordinate(at(1.5, 2.5), at(1.5, 2.5)));
  EXPECT_FALSE(LXLocationUtility::isCoordinate(at(1.5, 2.5), at(1.5, 2.5000000001)));
  const CLLocation location = LXLocationUtility::convertToCLLocation(at(3, 4));
  EXPECT_TRUE(LXLocationUtility::isCoordinate(LXLocationUtility::coordTo2D(location), at(3, 4)));
  EXPECT_EQ(&LXLocationUtility::shared(), &LXLocationUtility::shared());
}

} // namespace
} // namespace lxlocation

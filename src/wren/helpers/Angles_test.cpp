/*
 * Runs the angle helpers over tables of inputs and expected results. The rows concentrate on the
 * places where wrapping can go wrong: north, the half turn, negative angles and angles beyond a
 * full turn. A failing table row mostly prints its input, so it can be found without a debugger.
 */
#include "wren/helpers/Angles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace algorithm::helpers {
namespace {

TEST(Angles, NormalizeHeading) {
  struct Case {
    double x;
    double expected;
  };
  // For -1e-15, adding 360 rounds to exactly 360, so this row needs the final fold to 0. The row
  // -725 lies in turn -3, and -725 + 1080 = 355.
  const Case cases[] = {{370, 10}, {-10, 350},     {360, 0},    {720, 0},
                        {0, 0},    {359.5, 359.5}, {-1e-15, 0}, {-725, 355}};
  for (const Case &c : cases) {
    const double result = normalizeHeading(c.x);
    EXPECT_DOUBLE_EQ(result, c.expected) << c.x;
    EXPECT_LT(result, 360) << c.x;
  }
}

TEST(Angles, DifferenceAndOffset) {
  struct Case {
    double a;
    double b;
    double difference;
  };
  // A half turn yields -180 in either direction, since the range excludes +180. For 0 to 540 the
  // remainder is 180, which folds to -180 as well.
  const Case cases[] = {{10, 350, -20}, {350, 10, 20}, {0, 180, -180},    {180, 0, -180}, {0, -180, -180},
                        {0, 540, -180}, {90, 90, 0},   {0, 179.5, 179.5}, {720, 10, 10},  {-90, 90, -180}};
  for (const Case &c : cases) {
    EXPECT_DOUBLE_EQ(angleDifference(c.a, c.b), c.difference) << c.a << " to " << c.b;
  }
  // The plain offset stays 340, although the headings are only 20 degrees apart.
  EXPECT_EQ(angleOffset(350, 10), 340);
  EXPECT_EQ(angleOffset(10, 350), 340);
}

TEST(Angles, MeanAngle) {
  struct Case {
    std::vector<double> angles;
    double expected;
  };
  // -90 and 270 are the same direction, and the mean is reported as -90 because the arctangent
  // covers -180 to 180.
  const Case cases[] = {{{350, 10}, 0}, {{90, 180}, 135}, {{45}, 45}, {{-90, 270}, -90}, {{10, 20, 30}, 20}};
  for (const Case &c : cases) {
    EXPECT_NEAR(meanAngle(c.angles.data(), static_cast<int>(c.angles.size())), c.expected, 1e-9);
  }
  // The mean points due south, where rounding may yield 180 or -180, so the sign is ignored.
  const double opposite[] = {170, -170};
  EXPECT_NEAR(std::fabs(meanAngle(opposite, 2)), 180, 1e-9);
  // No angles have no mean.
  EXPECT_EQ(meanAngle(opposite, 0), ANGLE_UNKNOWN);
  // A null array is rejected even with a positive count.
  EXPECT_EQ(meanAngle(nullptr, 3), ANGLE_UNKNOWN);
}

TEST(Angles, HandleWrap) {
  struct Case {
    double x;
    double expected;
  };
  // Exactly 180 and -180 pass through unchanged, while 359 turns into -1.
  const Case cases[] = {{190, -170}, {-190, 170}, {180, 180}, {-180, -180}, {90, 90}, {359, -1}, {-359, 1}};
  for (const Case &c : cases) {
    EXPECT_DOUBLE_EQ(handleWrap(c.x), c.expected) << c.x;
  }
}

TEST(Angles, HeadingsAlign) {
  struct Case {
    double heading;
    double reference;
    double tolerance;
    bool aligned;
  };
  // Inputs are normalized first, so -25 becomes 335 and hits the excluded lower bound, while 370
  // and -350 both count as 10.
  const Case cases[] = {
      {350, 10, 35, true}, // the window 335..45 crosses north
      {45, 10, 35, false}, // bounds are exclusive
      {335, 10, 35, false}, {-25, 10, 35, false}, {336, 10, 35, true}, {44, 10, 35, true},
      {95, 90, 10, true},   {100, 90, 10, false}, {80, 90, 10, false}, {180, 0, 35, false},
      {359.5, 0, 1, true},  {0.5, 0, 1, true},    {370, 10, 5, true},  {-350, 10, 5, true},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(areHeadingsAlign(c.heading, c.reference, c.tolerance), c.aligned)
        << c.heading << " vs " << c.reference << " within " << c.tolerance;
    EXPECT_EQ(areCompassHeadingAlignWithEdgeHeading(c.heading, c.reference, c.tolerance), c.aligned);
  }
}

TEST(Angles, AngleText) {
  struct Case {
    double x;
    const char *text;
  };
  // -998.9 is not the unknown marker, so it is formatted, and the five-character cut leaves its
  // bare decimal point.
  const Case cases[] = {{-999, "?\u00B0"},      {123.456, "123.4\u00B0"}, {5, "5.000\u00B0"},
                        {-12.5, "-12.5\u00B0"}, {0, "0.000\u00B0"},       {-998.9, "-998.\u00B0"}};
  for (const Case &c : cases) {
    EXPECT_EQ(angleToString(c.x), c.text) << c.x;
  }
}

TEST(Angles, RadiansAndDegrees) {
  EXPECT_DOUBLE_EQ(radiansToDegrees(3.141592653589793), 180);
  EXPECT_DOUBLE_EQ(degreesToRadians(90), 3.141592653589793 / 2);
  EXPECT_DOUBLE_EQ(radiansToDegrees(degreesToRadians(-123.25)), -123.25);
}

} // namespace
} // namespace algorithm::helpers

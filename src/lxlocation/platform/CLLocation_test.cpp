/*
 * Tests the coordinate range check, the values a fix keeps and the great-circle distance,
 * including identical and antipodal points.
 */
#include "lxlocation/platform/CLLocation.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

namespace lxlocation {
namespace {

TEST(CLLocationTest, CoordinateValidity) {
  struct Case {
    double latitude, longitude;
    bool valid;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // Both limits are inclusive, so 90 and 180 pass while 91 and 180.5 fail. In the last case the
  // longitude is on its limit and the latitude alone makes the pair invalid.
  const Case cases[] = {{0, 0, true},      {90, 180, true}, {-90, -180, true}, {91, 0, false},
                        {0, 180.5, false}, {nan, 0, false}, {0, nan, false},   {-180, -180, false}};
  for (const auto &c : cases) {
    EXPECT_EQ(CLLocationCoordinate2DIsValid(CLLocationCoordinate2DMake(c.latitude, c.longitude)), c.valid)
        << c.latitude << "," << c.longitude;
  }
  EXPECT_FALSE(CLLocationCoordinate2DIsValid(kCLLocationCoordinate2DInvalid));
}

TEST(CLLocationTest, KeepsItsValues) {
  const CLLocation fix({52.5, 13.4}, 34.0, 5.0, 3.0, 90.0, 1.2, dateFromSecondsSince1970(100.5));
  EXPECT_EQ(fix.coordinate(), CLLocationCoordinate2DMake(52.5, 13.4));
  EXPECT_EQ(fix.altitude(), 34.0);
  EXPECT_EQ(fix.horizontalAccuracy(), 5.0);
  EXPECT_EQ(fix.verticalAccuracy(), 3.0);
  EXPECT_EQ(fix.course(), 90.0);
  EXPECT_EQ(fix.speed(), 1.2);
  EXPECT_EQ(secondsSince1970(fix.timestamp()), 100.5);
  // The short constructor takes no course or speed, so both must read as the negative "not valid"
  // value rather than 0, which would mean north and standing still.
  const CLLocation bare(1.0, 2.0);
  EXPECT_EQ(bare.course(), -1.0);
  EXPECT_EQ(bare.speed(), -1.0);
}

TEST(CLLocationTest, DistanceOnTheSdkSphere) {
  // One degree of latitude on a sphere of 6,371,010 m.
  EXPECT_NEAR(CLLocation(0, 0).distanceFromLocation(CLLocation(1, 0)), 111195.1012, 1e-3);
  EXPECT_EQ(CLLocation(10, 20).distanceFromLocation(CLLocation(10, 20)), 0.0);
  // Antipodal points on the equator are half a circumference apart, pi times the radius, which
  // takes the arcsine to the end of its domain.
  const double half = CLLocation(0, 0).distanceFromLocation(CLLocation(0, 180));
  EXPECT_NEAR(half, std::acos(-1.0) * 6371010.0, 1e-6);
  EXPECT_FALSE(std::isnan(CLLocation(0, 0).distanceFromLocation(CLLocation(-0.0, 180))));
}

} // namespace
} // namespace lxlocation

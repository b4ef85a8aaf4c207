/*
 * Checks the measures against tables of known coordinates, distances and bearings. Most rows lie
 * on the equator, a meridian or a pole, where the answer can be worked out by hand. Overloads that
 * take locations are compared with those that take coordinates, and the edge cases include
 * antipodes, poles, zero distances and a line without length.
 */
#include "lxlocation/utility/CLLocationMeasuring.h"

#include <gtest/gtest.h>

#include <cmath>

namespace lxlocation {
namespace {

// Metres in one degree of a great circle on the 6371.01 km sphere: 6371010 * pi / 180.
constexpr double kOneDegree = 111195.10117748393;

CLLocationCoordinate2D at(double latitude, double longitude) {
  return CLLocationCoordinate2DMake(latitude, longitude);
}

TEST(CLLocationMeasuring, HaversineDistanceOnKnownValues) {
  // The second row swaps the ends of the first, since the distance must not depend on direction.
  const struct {
    CLLocationCoordinate2D from;
    CLLocationCoordinate2D to;
    double metres;
  } cases[] = {
      {at(0, 0), at(0, 1), 111195.101},
      {at(0, 1), at(0, 0), 111195.101},
      {at(51.5007, -0.1246), at(40.6892, -74.0445), 5574849.207},
      {at(12.5, 7), at(12.5, 7), 0},
      // Antipodes and pole to pole: half the circumference, not NaN.
      {at(0, 0), at(0, 180), 20015118.212},
      {at(90, 0), at(-90, 0), 20015118.212},
  };
  for (const auto &c : cases) {
    const double d = CLLocationMeasuring::distanceFromCoordinate(c.from, c.to);
    EXPECT_NEAR(d, c.metres, 1e-3) << c.from.latitude << "," << c.from.longitude;
    // The overload for a location only forwards its coordinate, so it must give the same value,
    // not merely a close one.
    EXPECT_DOUBLE_EQ(
        CLLocationMeasuring::distanceFromCoordinate(CLLocation(c.from.latitude, c.from.longitude), c.to), d);
  }
}

TEST(CLLocationMeasuring, DirectionIsTheInitialBearingPlusATurn) {
  // Expected values are the bearing plus 360: east 90 gives 450, west -90 gives 270, north 0 gives
  // 360 and south 180 gives 540, the top of the range.
  const struct {
    CLLocationCoordinate2D from;
    CLLocationCoordinate2D to;
    double direction;
  } cases[] = {
      {at(0, 0), at(0, 1), 450},       {at(0, 1), at(0, 0), 270},
      {at(0, 0), at(1, 0), 360},       {at(1, 0), at(0, 0), 540},
      {at(0, 0), at(1, 1), 404.99564}, {at(51.5007, -0.1246), at(40.6892, -74.0445), 288.33686},
  };
  // The tolerance fits the five decimals to which the slanted bearings are written.
  for (const auto &c : cases) {
    EXPECT_NEAR(CLLocationMeasuring::directionFromCoordinate(c.from, c.to), c.direction, 1e-5);
    EXPECT_NEAR(CLLocationMeasuring::directionToLocation(CLLocation(c.from.latitude, c.from.longitude),
                                                         CLLocation(c.to.latitude, c.to.longitude)),
                c.direction, 1e-5);
  }
}

TEST(CLLocationMeasuring, MagnitudeIsThePlaneLengthInDegrees) {
  // Differences of 3 and 4 degrees make a plane length of 5.
  EXPECT_FLOAT_EQ(CLLocationMeasuring::magnitudeFromCoordinate(at(1, 2), at(4, 6)), 5.0f);
  EXPECT_FLOAT_EQ(CLLocationMeasuring::magnitudeFromCoordinate(at(3, 3), at(3, 3)), 0.0f);
}

TEST(CLLocationMeasuring, NewLocationMovesAlongTheBearingTowardTheTarget) {
  // In the first rows the target is five degrees off but the move is one or two, which shows that
  // the target gives only the direction. A move of zero metres must return the start.
  const struct {
    CLLocation from;
    CLLocation toward;
    double metres;
    CLLocationCoordinate2D expected;
  } cases[] = {
      {CLLocation(0, 0), CLLocation(0, 5), kOneDegree, at(0, 1)},
      {CLLocation(0, 0), CLLocation(5, 0), kOneDegree, at(1, 0)},
      {CLLocation(0, 0), CLLocation(-5, 0), 2 * kOneDegree, at(-2, 0)},
      {CLLocation(10, 20), CLLocation(11, 21), 0, at(10, 20)},
      // A destination at a pole (the colatitude is 0) keeps the start's longitude, whether the start is
      // the pole itself or a degree away from it.
      {CLLocation(90, 0), CLLocation(0, 0), 0, at(90, 0)},
      {CLLocation(-90, 30), CLLocation(0, 0), 0, at(-90, 30)},
      {CLLocation(89, 10), CLLocation(89.5, 10), kOneDegree, at(90, 10)},
      {CLLocation(-89, -45), CLLocation(-89.5, -45), kOneDegree, at(-90, -45)},
  };
  for (const auto &c : cases) {
    const CLLocation moved = CLLocationMeasuring::newLocationAtDistance(c.from, c.metres, c.toward);
    // NaN fails both comparisons.
    EXPECT_NEAR(moved.coordinate().latitude, c.expected.latitude, 1e-6) << c.from.coordinate().latitude;
    // On the pole rows the longitude has no meaning on the globe, yet it is checked, because the
    // function promises to keep the start's.
    EXPECT_NEAR(moved.coordinate().longitude, c.expected.longitude, 1e-6) << c.from.coordinate().latitude;
  }
}

TEST(CLLocationMeasuring, DistanceFromLineMeasuresToTheUnclampedFoot) {
  // The line runs along the equator for one degree, so a foot has latitude 0 and the point's own
  // longitude, and t equals that longitude: -3 for the point (-1, -3).
  const CLLocation start(0, 0);
  const CLLocation end(0, 1);
  const struct {
    CLLocation point;
    CLLocationCoordinate2D foot;
  } cases[] = {
      {CLLocation(0.5, 0.5), at(0, 0.5)},
      // Beside the extension beyond the end, and before the start.
      {CLLocation(1, 2), at(0, 2)},
      {CLLocation(-1, -3), at(0, -3)},
      {CLLocation(0, 0.25), at(0, 0.25)},
  };
  for (const auto &c : cases) {
    // Starts at a place that no row expects, so a foot that was not stored would fail the checks.
    CLLocation foot(45, 45);
    const double d = CLLocationMeasuring::distanceFromLineWithStartLocation(c.point, start, end, &foot);
    EXPECT_NEAR(foot.coordinate().latitude, c.foot.latitude, 1e-6);
    EXPECT_NEAR(foot.coordinate().longitude, c.foot.longitude, 1e-6);
    EXPECT_DOUBLE_EQ(d, c.point.distanceFromLocation(foot));
    // Passing null leaves out the foot but must not change the distance.
    EXPECT_DOUBLE_EQ(CLLocationMeasuring::distanceFromLineWithStartLocation(c.point, start, end, nullptr), d);
  }
}

TEST(CLLocationMeasuring, DistanceFromALineWhoseEndsCoincideIsTheDistanceToTheStart) {
  // Serves as both start and end, so the squared length is 0 and the projection would be 0 / 0
  // without its special case.
  const CLLocation ends(10, 20);
  const CLLocation point(10.5, 20.5);
  CLLocation foot(0, 0);
  const double d = CLLocationMeasuring::distanceFromLineWithStartLocation(point, ends, ends, &foot);
  // Stops the test at a NaN or infinite distance, before the exact comparisons.
  ASSERT_TRUE(std::isfinite(d));
  EXPECT_DOUBLE_EQ(foot.coordinate().latitude, 10);
  EXPECT_DOUBLE_EQ(foot.coordinate().longitude, 20);
  EXPECT_DOUBLE_EQ(d, point.distanceFromLocation(ends));
}

} // namespace
} // namespace lxlocation

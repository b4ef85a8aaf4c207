/*
 * Checks the spherical geometry against values worked out by hand, against itself and at its
 * edges. Known distances and bearings come first, and the movement tests then rely on them by
 * measuring where a moved point landed. The moves stamp the current time, so those tests hold a
 * VirtualClock at 5000 and expect exactly that stamp. Blending, plane distance and the distance
 * from a line are tested separately.
 */
#include "wren/graph/Geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <random>

#include "wren/helpers/Clock.h"

namespace algorithm::helpers {
namespace {

using graph::IndoorLocation;

// NaN compares unequal to everything, itself included, so it needs a case of its own in the
// validity test.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// Metres of one degree along a great circle.
constexpr double kMetresPerDegree = EARTH_RADIUS_METERS * std::numbers::pi / 180;

// Builds a test location on floor 7. Confidence is a parameter because a negative one makes the
// location invalid.
IndoorLocation at(double latitude, double longitude, float confidence = 1.0f) {
  IndoorLocation location(latitude, longitude, 7, 2, settings::Mist);
  location.confidenceFactor = confidence;
  return location;
}

TEST(Geometry, DistanceOfAnInvalidLocationIs999) {
  const IndoorLocation valid = at(52.52, 13.405);
  // Four ways to be invalid: both coordinates zero, either one NaN, or a negative confidence. A
  // single zero is fine, as the equator cases below show.
  const IndoorLocation invalid[] = {at(0, 0), at(kNaN, 13.4), at(52.5, kNaN), at(52.52, 13.405, -0.5f)};
  // Each invalid location is tried on both sides, since the two arguments are checked separately.
  for (const IndoorLocation &other : invalid) {
    EXPECT_EQ(computeDistance2D(valid, other), INVALID_DISTANCE) << other.toStringShort();
    EXPECT_EQ(computeDistance2D(other, valid), INVALID_DISTANCE) << other.toStringShort();
    EXPECT_EQ(computeDistance3D(valid, other), INVALID_DISTANCE) << other.toStringShort();
    // The form with given cosines has its own check; without it a NaN cosine would spread into the
    // result.
    EXPECT_EQ(computeDistance2D(valid, latitudeCosine(valid), other, latitudeCosine(other)), INVALID_DISTANCE)
        << other.toStringShort();
  }
}

TEST(Geometry, DistanceOnKnownValues) {
  struct Case {
    IndoorLocation a;
    IndoorLocation b;
    double metres;
    double tolerance;
  };
  // At 60 N the cosine is 0.5, so a degree of longitude is near half of 111226 m. The expected
  // value is slightly below that half because the great circle is shorter than the parallel.
  // Identical points allow no tolerance, since both half-angle sines are exactly 0.
  const Case cases[] = {
      {at(52.52, 13.405), at(52.52, 13.405), 0, 0},
      {at(1, 10), at(2, 10), kMetresPerDegree, 1e-6},            // along a meridian
      {at(0, 5), at(0, 6), kMetresPerDegree, 1e-6},              // along the equator
      {at(60, 0.5), at(60, 1.5), 55612.6206, 1e-4},              // a degree of longitude at 60 N
      {at(52.52, 13.405), at(48.1351, 11.582), 504557.65, 0.01}, // Berlin to Munich
      {at(0.001, 0), at(-0.001, 0), kMetresPerDegree * 0.002, 1e-6},
  };
  for (const Case &c : cases) {
    EXPECT_NEAR(computeDistance2D(c.a, c.b), c.metres, c.tolerance)
        << c.a.toStringShort() << c.b.toStringShort();
    // Swapping the points only flips the signs of sines that are squared afterwards.
    EXPECT_DOUBLE_EQ(computeDistance2D(c.b, c.a), computeDistance2D(c.a, c.b));
    EXPECT_DOUBLE_EQ(computeDistance3D(c.a, c.b), computeDistance2D(c.a, c.b));
    EXPECT_NEAR(computeDistance2D(c.a, latitudeCosine(c.a), c.b, latitudeCosine(c.b)), c.metres, c.tolerance);
  }
}

TEST(Geometry, BearingOnKnownValues) {
  struct Case {
    IndoorLocation a;
    IndoorLocation b;
    double degrees;
  };
  // The last case has a bearing so slightly negative that adding 360 rounds to 360 itself, which
  // lies outside the half-open range.
  const Case cases[] = {
      {at(0, 10), at(0, 11), 90},
      {at(10, 10), at(11, 10), 0},
      {at(10, 10), at(9, 10), 180},
      {at(0, 10), at(0, 9), 270},
      {at(52.52, 13.405), at(48.1351, 11.582), 195.571001},
      {at(48.1351, 11.582), at(52.52, 13.405), 14.166750},
      // A hair west of north must not come out as 360.
      {at(10, 0), at(11, -1e-17), 0},
  };
  for (const Case &c : cases) {
    const double bearing = directionBetweenTwoPoints(c.a, c.b);
    EXPECT_NEAR(bearing, c.degrees, 1e-6) << c.a.toStringShort() << c.b.toStringShort();
    EXPECT_GE(bearing, 0);
    EXPECT_LT(bearing, 360);
  }
}

// The shared form must give exactly the bearings of the one-way form, both ways, so that an edge's
// headings do not depend on how they were computed.
TEST(Geometry, BothDirectionsAgreeExactlyWithTheOneWayBearing) {
  // The fixed seed repeats the same pairs on each run, so the index printed with a failure can be
  // reproduced.
  std::mt19937 random(7);
  // Stopping at 89 degrees keeps the nearby offsets of up to 0.001 from crossing a pole.
  std::uniform_real_distribution<double> latitude(-89.0, 89.0);
  std::uniform_real_distribution<double> longitude(-180.0, 180.0);
  std::uniform_real_distribution<double> nearby(-0.001, 0.001);
  for (int i = 0; i < 20000; ++i) {
    const graph::IndoorLocation a = at(latitude(random), longitude(random));
    // Half the pairs are edge-sized, half span the globe.
    const graph::IndoorLocation b = i % 2 == 0 ? at(a.latitude + nearby(random), a.longitude + nearby(random))
                                               : at(latitude(random), longitude(random));
    const std::array<double, 2> both = directionsBetweenTwoPoints(a, b);
    // ASSERT rather than EXPECT, so a broken formula stops at the first pair instead of printing
    // thousands of failures.
    ASSERT_EQ(both[0], directionBetweenTwoPoints(a, b)) << i;
    ASSERT_EQ(both[1], directionBetweenTwoPoints(b, a)) << i;
  }
  const std::array<double, 2> eastAndBack = directionsBetweenTwoPoints(at(0, 10), at(0, 11));
  EXPECT_DOUBLE_EQ(eastAndBack[0], 90);
  EXPECT_DOUBLE_EQ(eastAndBack[1], 270);
}

TEST(Geometry, MoveToStepsAlongTheGreatCircle) {
  VirtualClock clock(5000);
  IndoorLocation from = at(10, 10);
  // Both stamps differ from the clock's 5000, so a stamp copied from either location would be
  // noticed.
  from.timestamp = 100;
  IndoorLocation to = at(11, 10);
  to.timestamp = 200;
  to.floorId = 3;
  to.description = "target";

  const IndoorLocation moved = moveTo(from, to, 100);
  // Due north only the latitude changes: 100 m divided by about 111226 m per degree is roughly
  // 0.0009 degrees.
  EXPECT_NEAR(moved.latitude, 10 + 100 / kMetresPerDegree, 1e-9);
  EXPECT_NEAR(moved.longitude, 10, 1e-9);
  EXPECT_EQ(moved.floorId, 3);
  EXPECT_EQ(moved.description, "target");
  EXPECT_EQ(moved.timestamp, 5000);

  // A diagonal step lands on the way, the step's length from the start.
  const IndoorLocation diagonalTarget = at(52.5205, 13.4062);
  const IndoorLocation diagonal = moveTo(at(52.52, 13.405), diagonalTarget, 40);
  EXPECT_NEAR(computeDistance2D(at(52.52, 13.405), diagonal), 40, 1e-6);
  // The two parts add up to the whole only when the point lies between start and target, so this
  // catches a wrong bearing that the length alone would miss.
  EXPECT_NEAR(computeDistance2D(diagonal, diagonalTarget) + 40,
              computeDistance2D(at(52.52, 13.405), diagonalTarget), 1e-6);
}

TEST(Geometry, MoveToWithALongStepGivesTheTarget) {
  VirtualClock clock(5000);
  IndoorLocation to = at(10.0001, 10.0002);
  to.timestamp = 200;
  to.floorId = 4;
  to.description = "target";
  // The target is about 25 m away, so a step of 1000 m goes past it. The coordinates are then
  // copied rather than computed, which is why exact equality is expected.
  const IndoorLocation moved = moveTo(at(10, 10), to, 1000);
  EXPECT_EQ(moved.latitude, to.latitude);
  EXPECT_EQ(moved.longitude, to.longitude);
  EXPECT_EQ(moved.floorId, 4);
  EXPECT_EQ(moved.description, "target");
  EXPECT_EQ(moved.timestamp, 5000);
}

TEST(Geometry, MoveADistanceWithDirection) {
  VirtualClock clock(5000);
  IndoorLocation from = at(0, 10);
  from.timestamp = 100;
  from.description = "start";

  // One degree's worth of metres along the equator must add exactly one degree of longitude.
  const IndoorLocation east = moveADistanceWithDirection(from, 90, kMetresPerDegree);
  EXPECT_NEAR(east.latitude, 0, 1e-9);
  EXPECT_NEAR(east.longitude, 11, 1e-9);
  EXPECT_EQ(east.description, "start");
  EXPECT_EQ(east.timestamp, 5000);

  const IndoorLocation north = moveADistanceWithDirection(from, 0, kMetresPerDegree);
  EXPECT_NEAR(north.latitude, 1, 1e-9);
  EXPECT_NEAR(north.longitude, 10, 1e-9);

  // Moving and measuring agree in any direction.
  const IndoorLocation start = at(52.52, 13.405);
  for (const double bearing : {0.0, 37.0, 135.0, 222.5, 300.0}) {
    const IndoorLocation moved = moveADistanceWithDirection(start, bearing, 50);
    // The round trip through computeDistance2D and directionBetweenTwoPoints ties the forward
    // formula to the two inverse ones.
    EXPECT_NEAR(computeDistance2D(start, moved), 50, 1e-6) << bearing;
    EXPECT_NEAR(directionBetweenTwoPoints(start, moved), bearing, 1e-6) << bearing;
  }
  // With no distance the bearing must not matter; only the rounding of the degree and radian
  // conversions remains.
  const IndoorLocation still = moveADistanceWithDirection(start, 90, 0);
  EXPECT_NEAR(still.latitude, start.latitude, 1e-12);
  EXPECT_NEAR(still.longitude, start.longitude, 1e-12);
}

TEST(Geometry, BlendTakesEverythingButTheCoordinatesFromTheFirst) {
  IndoorLocation a = at(10, 20);
  a.timestamp = 123;
  a.description = "first";
  IndoorLocation b = at(14, 28);
  b.floorId = 99;
  // The weight goes to the first location: 0.25 * 10 + 0.75 * 14 = 13 and 0.25 * 20 + 0.75 * 28 =
  // 26.
  const IndoorLocation blend = blendLocations(0.25f, a, b);
  EXPECT_DOUBLE_EQ(blend.latitude, 13);
  EXPECT_DOUBLE_EQ(blend.longitude, 26);
  // The second location carries floor 99, so taking the floor from the wrong side would show.
  EXPECT_EQ(blend.floorId, a.floorId);
  EXPECT_EQ(blend.description, "first");
  EXPECT_EQ(blend.timestamp, 123);
}

TEST(Geometry, BlendOfAPlaceWithItselfStaysThere) {
  // Weights whose float complement is not exact (0.4f, 0.6f, 0.85f, 0.3f, 0.8f) must not move the
  // result off the line between the two points.
  const IndoorLocation here = at(52.519999998, 13.405);
  for (float weight : {0.3f, 0.4f, 0.5f, 0.6f, 0.8f, 0.85f}) {
    const IndoorLocation blend = blendLocations(weight, here, here);
    // With a float complement the weights for 0.4f would add up to about 1.00000003, moving this
    // latitude by some 1.6e-6 degrees, far beyond the tolerance.
    EXPECT_NEAR(blend.latitude, here.latitude, 1e-12) << weight;
    EXPECT_NEAR(blend.longitude, here.longitude, 1e-12) << weight;
  }
}

// Differences of 3 and 4 degrees make a 3-4-5 triangle; no earth radius takes part.
TEST(Geometry, PlaneMagnitude) { EXPECT_DOUBLE_EQ(magnitudeFromCoordinate(at(1, 2), at(4, 6)), 5); }

TEST(Geometry, CrossTrackDistance) {
  struct Case {
    IndoorLocation a;
    IndoorLocation b;
    IndoorLocation c;
    double kilometres;
  };
  // The line is the whole great circle, so a point past b still measures 0. A point one degree off
  // on either side gives the same positive value, because the sign is dropped. At 5 N that degree
  // of longitude shrinks by the cosine of 5 degrees, from 111.19 to 110.77 km.
  const Case cases[] = {
      {at(0, 1), at(0, 10), at(1, 5), 6371 * std::numbers::pi / 180}, // off the equator
      {at(0, 10), at(20, 10), at(5, 11), 110.771754},                 // off a meridian
      {at(0, 10), at(20, 10), at(5, 9), 110.771754},                  // the other side
      {at(0, 10), at(20, 10), at(30, 10), 0},                         // on the line, past b
      {at(0, 10), at(20, 10), at(0, 10), 0},                          // at a
  };
  for (const Case &c : cases) {
    EXPECT_NEAR(shortestDistanceBetweenLineAndPoint(c.a, c.b, c.c), c.kilometres, 1e-5)
        << c.c.toStringShort();
  }
}

} // namespace
} // namespace algorithm::helpers

/*
 * Checks the conversions between map units and coordinates on one small map whose corners are
 * worked out from its top left corner. The first test sends points to coordinates and one of them
 * back again, with tolerances in metres and map units. The second hands in maps without width,
 * height or distinct corners and expects the invalid coordinate or an empty optional.
 */
#include <gtest/gtest.h>

#include "lxlocation/managed/bridge/LXManagedPositionAlgorithmWrapper.h"
#include "lxlocation/testing/TestPlatform.h"
#include "wren/graph/Geometry.h"

namespace lxlocation {
namespace {

using Wrapper = LXManagedPositionAlgorithmWrapper;

// Uses the same helper as the conversion under test, so the expected corners and the converted
// points share one earth model.
CLLocationCoordinate2D moved(const CLLocationCoordinate2D &from, double bearing, double metres) {
  const algorithm::graph::IndoorLocation location = algorithm::helpers::moveADistanceWithDirection(
      algorithm::graph::IndoorLocation(from.latitude, from.longitude), bearing, metres);
  return {location.latitude, location.longitude};
}

double metresBetween(const CLLocationCoordinate2D &a, const CLLocationCoordinate2D &b) {
  return algorithm::helpers::computeDistance2D({a.latitude, a.longitude}, {b.latitude, b.longitude});
}

// A map of 200 x 100 units over a building 100 m wide (east) and 50 m deep (south).
class MistMapTest : public ::testing::Test {
protected:
  testing::TestPlatform platform;
  // The corners below are computed from this one in declaration order, and bottomRight also needs
  // topRight, so the members must keep their order.
  const CLLocationCoordinate2D topLeft{52.51, 13.39};
  const CLLocationCoordinate2D topRight = moved(topLeft, 90.0, 100.0);
  const CLLocationCoordinate2D bottomRight = moved(topRight, 180.0, 50.0);
  const CLLocationCoordinate2D bottomLeft = moved(topLeft, 180.0, 50.0);
};

TEST_F(MistMapTest, MapPointsBecomeCoordinatesAndBack) {
  const auto at = [&](double x, double y) {
    return Wrapper::convertMistRelativeLocationX(x, y, 200.0, 100.0, topLeft, topRight, bottomRight);
  };
  EXPECT_LT(metresBetween(at(0.0, 0.0), topLeft), 1e-6);
  // With y = 0 the arc tangent is 0, so the degrees-per-radian factor has no influence along the
  // top edge.
  EXPECT_LT(metresBetween(at(200.0, 0.0), topRight), 1e-3);
  EXPECT_LT(metresBetween(at(0.0, 100.0), bottomLeft), 1e-3); // a = 0: straight across the map
  // The angle uses 180 / 3.14 degrees per radian, so the far corner lands a little beside itself.
  const double offCorner = metresBetween(at(200.0, 100.0), bottomRight);
  // The factor is about 0.0507 percent too large. At atan(0.5) = 0.4636 rad that turns the
  // direction by 0.000235 rad, which over 111.8 m is about 0.026 m.
  EXPECT_GT(offCorner, 0.01);
  EXPECT_LT(offCorner, 0.05);

  // The map's height of 100 goes before its width of 200 in this direction.
  const std::optional<MistMapPoint> back =
      Wrapper::convertMapCoordinateToMist(at(100.0, 50.0), 100.0, 200.0, topLeft, topRight, bottomRight);
  ASSERT_TRUE(back.has_value());
  // One map unit is half a metre here, so 0.1 allows 5 cm.
  EXPECT_NEAR(back->x, 100.0, 0.1);
  EXPECT_NEAR(back->y, 50.0, 0.1);
  EXPECT_FLOAT_EQ(Wrapper::magnitudeFromCoordinate({0.0, 0.0}, {3.0, 4.0}), 5.0f);
}

TEST_F(MistMapTest, DegenerateMapsAnswerNoPoint) {
  for (const auto &[width, height] : {std::pair{0.0, 100.0}, std::pair{200.0, 0.0}}) {
    SCOPED_TRACE(width);
    const CLLocationCoordinate2D answer =
        Wrapper::convertMistRelativeLocationX(10.0, 10.0, width, height, topLeft, topRight, bottomRight);
    EXPECT_EQ(answer, kCLLocationCoordinate2DInvalid); // the marked invalid coordinate, not a NaN
  }
  // A point 10 m to the south-east lies well inside the map, so only the corners can be the reason
  // for an empty answer.
  const CLLocationCoordinate2D inside = moved(topLeft, 135.0, 10.0);
  // Top corners together: no top edge to measure along; right corners together: no height.
  EXPECT_FALSE(Wrapper::ratiosForMistCoordinateToXY(inside, topLeft, topLeft, bottomRight).has_value());
  EXPECT_FALSE(Wrapper::ratiosForMistCoordinateToXY(inside, topLeft, topRight, topRight).has_value());
  EXPECT_FALSE(
      Wrapper::convertMapCoordinateToMist(inside, 100.0, 200.0, topLeft, topLeft, bottomRight).has_value());
  const CLLocation start(topLeft.latitude, topLeft.longitude);
  EXPECT_EQ(Wrapper::intersectionWithStart(start, start, CLLocation(inside.latitude, inside.longitude)),
            kCLLocationCoordinate2DInvalid);
}

} // namespace
} // namespace lxlocation

#pragma once

#include "wren/graph/IndoorLocation.h"
#include "wrentest/LocalPoint.h"

namespace algorithm::wrentest {

// A local plane in metres, x east and y north of an origin, on the engine's sphere, so that a
// distance in the plane is the same distance to the engine.
struct LocalPlane {
  double originLatitude;
  double originLongitude;

  double latitudeOf(const LocalPoint &point) const;
  double longitudeOf(const LocalPoint &point) const;
  // The point of a location on the given level.
  LocalPoint pointOf(const graph::IndoorLocation &location, int level) const;
};

// Bearing from one point to another in degrees clockwise from north, in [0, 360).
double bearingOf(const LocalPoint &from, const LocalPoint &to);
// Distance in the plane from a point to the segment a-b.
double distanceToSegment(const LocalPoint &p, const LocalPoint &a, const LocalPoint &b);

// A coordinate as the venue documents write it (9 decimals), read back the way a reader of the text
// would.
double writtenCoordinate(double degrees);

} // namespace algorithm::wrentest

#pragma once

#include "lxlocation/platform/CLLocation.h"

namespace lxlocation {

// Great-circle measures on the platform's coordinates and locations, on a sphere of 6371.01 km (the
// engine has its own, with another radius; the two never meet in one computation). Angles in degrees.
class CLLocationMeasuring {
public:
  static constexpr double kEarthRadiusKm = 6371.01;

  // Haversine distance in metres.
  static double distanceFromCoordinate(const CLLocationCoordinate2D &from, const CLLocationCoordinate2D &to);
  static double distanceFromCoordinate(const CLLocation &location, const CLLocationCoordinate2D &coordinate);

  // The point `distance` metres from the location along its initial bearing toward the target. A
  // destination at a pole keeps the start's longitude.
  static CLLocation newLocationAtDistance(const CLLocation &location, double distance,
                                          const CLLocation &target);

  // directionFromCoordinate from the location's coordinate to the other's.
  static double directionToLocation(const CLLocation &location, const CLLocation &other);
  // The initial bearing plus 360: a value in [180, 540].
  static double directionFromCoordinate(const CLLocationCoordinate2D &from, const CLLocationCoordinate2D &to);

  // The plane length of the difference of the two coordinates, in degrees, in single precision.
  static float magnitudeFromCoordinate(const CLLocationCoordinate2D &a, const CLLocationCoordinate2D &b);

  // Metres from the point to its foot on the line through start and end, projected in degree space
  // (the foot may lie beyond either end). Stores the foot in `intersection` when it is not null. A line
  // whose ends coincide has its foot at the start.
  static double distanceFromLineWithStartLocation(const CLLocation &point, const CLLocation &start,
                                                  const CLLocation &end, CLLocation *intersection);
};

} // namespace lxlocation

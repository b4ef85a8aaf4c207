#pragma once

#include "lxlocation/utility/CLLocationMeasuring.h"

namespace lxlocation {

// Distances scaled by the building scale factor, and bearings folded into headings.
class LXLocationUtility {
public:
  // Answers the current building's scale factor (0 while no building is loaded).
  using BuildingScaleFactorSource = double (*)();

  static LXLocationUtility &shared();

  // The building settings install their answer here; until then every scale factor is 0. Safe to call
  // from any thread.
  static void setBuildingScaleFactorSource(BuildingScaleFactorSource source);
  // The scale factor the scaled distances divide by: the source's answer, or 1 when it is 0 (no
  // building loaded), so a distance stays finite.
  static double buildingScaleFactor();

  // Latitude and longitude both exactly 0.
  static bool isZero(const CLLocation &location);
  static CLLocation convertToCLLocation(const CLLocationCoordinate2D &coordinate);
  static CLLocationCoordinate2D coordTo2D(const CLLocation &location);
  // Metres divided by the building scale factor.
  static double distanceFromCoordinate(const CLLocationCoordinate2D &from, const CLLocationCoordinate2D &to);
  // The point's distance from the line through start and end, divided by the building scale factor.
  double getCoordinate(const CLLocation &point, const CLLocation &start, const CLLocation &end,
                       CLLocation *intersection) const;
  // The bearing from one coordinate to the other, degrees in [0, 360).
  static double headingFromCoordinate(const CLLocationCoordinate2D &from, const CLLocationCoordinate2D &to);
  // The target itself when the (scaled) distance reaches beyond it, else the point that far from the
  // start toward the target.
  static CLLocation newLocationForCoordinate(const CLLocation &start, double distance,
                                             const CLLocation &target);
  // Exact comparison of latitudes and longitudes.
  static bool isCoordinate(const CLLocationCoordinate2D &a, const CLLocationCoordinate2D &b);
  static bool isCLCoordinate(const CLLocation &a, const CLLocation &b);
};

} // namespace lxlocation

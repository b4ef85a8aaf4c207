/*
 * Measures distances, headings and moves between coordinates through CLLocationMeasuring and
 * converts between metres and building units. A measured length is divided by the building scale
 * factor on its way out, and a length to move is multiplied by it on its way in. The factor comes
 * from one process-wide source function, which is asked again at each reading, so results follow
 * the current building. Headings, conversions and comparisons do not use the factor.
 */
#include "lxlocation/utility/LXLocationUtility.h"

#include <atomic>

namespace lxlocation {
namespace {

double noBuilding() { return 0.0; }

// Never null: it starts at noBuilding and the setter swaps null for noBuilding, so
// buildingScaleFactor can call the loaded pointer without a check.
std::atomic<LXLocationUtility::BuildingScaleFactorSource> gScaleFactorSource{&noBuilding};

} // namespace

LXLocationUtility &LXLocationUtility::shared() {
  static LXLocationUtility instance;
  return instance;
}

void LXLocationUtility::setBuildingScaleFactorSource(BuildingScaleFactorSource source) {
  gScaleFactorSource.store(source != nullptr ? source : &noBuilding);
}

double LXLocationUtility::buildingScaleFactor() {
  const double factor = gScaleFactorSource.load()();
  return factor == 0 ? 1.0 : factor;
}

bool LXLocationUtility::isZero(const CLLocation &location) {
  const CLLocationCoordinate2D c = location.coordinate();
  return c.latitude == 0 && c.longitude == 0;
}

CLLocation LXLocationUtility::convertToCLLocation(const CLLocationCoordinate2D &coordinate) {
  return CLLocation(coordinate.latitude, coordinate.longitude);
}

CLLocationCoordinate2D LXLocationUtility::coordTo2D(const CLLocation &location) {
  const CLLocationCoordinate2D c = location.coordinate();
  return CLLocationCoordinate2DMake(c.latitude, c.longitude);
}

double LXLocationUtility::distanceFromCoordinate(const CLLocationCoordinate2D &from,
                                                 const CLLocationCoordinate2D &to) {
  return CLLocationMeasuring::distanceFromCoordinate(from, to) / buildingScaleFactor();
}

// Only the returned distance is scaled; the intersection is a position and stays as
// CLLocationMeasuring gives it.
double LXLocationUtility::getCoordinate(const CLLocation &point, const CLLocation &start,
                                        const CLLocation &end, CLLocation *intersection) const {
  return CLLocationMeasuring::distanceFromLineWithStartLocation(point, start, end, intersection) /
         buildingScaleFactor();
}

double LXLocationUtility::headingFromCoordinate(const CLLocationCoordinate2D &from,
                                                const CLLocationCoordinate2D &to) {
  const double direction = CLLocationMeasuring::directionFromCoordinate(from, to);
  // Takes off a single turn: 360 becomes 0 and 450 becomes 90, while 359 stays.
  return direction >= 360.0 ? direction - 360.0 : direction;
}

CLLocation LXLocationUtility::newLocationForCoordinate(const CLLocation &start, double distance,
                                                       const CLLocation &target) {
  // One reading of the factor, so the comparison and the move agree.
  const double scale = buildingScaleFactor();
  // In building units, like the distance asked for, so the two can be compared directly.
  const double reach =
      CLLocationMeasuring::distanceFromCoordinate(start.coordinate(), target.coordinate()) / scale;
  // With a factor of 2 and a target 100 m away, reach is 50: a distance of 60 answers the target,
  // while 20 moves 40 m toward it.
  if (distance > reach) {
    return target;
  }
  return CLLocationMeasuring::newLocationAtDistance(start, scale * distance, target);
}

bool LXLocationUtility::isCoordinate(const CLLocationCoordinate2D &a, const CLLocationCoordinate2D &b) {
  // No tolerance is applied, so coordinates that went through different calculations may compare
  // unequal, and a NaN equals nothing.
  return a.latitude == b.latitude && a.longitude == b.longitude;
}

bool LXLocationUtility::isCLCoordinate(const CLLocation &a, const CLLocation &b) {
  return isCoordinate(a.coordinate(), b.coordinate());
}

} // namespace lxlocation

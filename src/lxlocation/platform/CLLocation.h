#pragma once

#include "lxlocation/foundation/Date.h"
#include "lxlocation/foundation/Floor.h"

namespace lxlocation {

// A latitude and longitude in degrees.
struct CLLocationCoordinate2D {
  double latitude = 0.0;
  double longitude = 0.0;

  friend bool operator==(const CLLocationCoordinate2D &, const CLLocationCoordinate2D &) = default;
};

inline CLLocationCoordinate2D CLLocationCoordinate2DMake(double latitude, double longitude) {
  return {latitude, longitude};
}

// Valid when the latitude lies in [-90, 90] and the longitude in [-180, 180] (NaN is neither).
bool CLLocationCoordinate2DIsValid(const CLLocationCoordinate2D &coordinate);

// The coordinate that marks "no coordinate": not valid.
inline constexpr CLLocationCoordinate2D kCLLocationCoordinate2DInvalid{-180.0, -180.0};

// A location fix as a location service reports it. Accuracies in metres (negative: not valid), course
// in degrees from north and speed in metres per second (negative: not valid).
class CLLocation {
public:
  CLLocation() = default;
  CLLocation(double latitude, double longitude);
  CLLocation(const CLLocationCoordinate2D &coordinate, double altitude, double horizontalAccuracy,
             double verticalAccuracy, Date timestamp);
  CLLocation(const CLLocationCoordinate2D &coordinate, double altitude, double horizontalAccuracy,
             double verticalAccuracy, double course, double speed, Date timestamp);

  const CLLocationCoordinate2D &coordinate() const { return coordinate_; }
  double altitude() const { return altitude_; }
  double horizontalAccuracy() const { return horizontalAccuracy_; }
  double verticalAccuracy() const { return verticalAccuracy_; }
  double course() const { return course_; }
  double speed() const { return speed_; }
  Date timestamp() const { return timestamp_; }

  // Great-circle distance in metres to another location, on a sphere of 6,371,010 m (the SDK's own
  // earth radius, so its geodesy and this distance agree).
  double distanceFromLocation(const CLLocation &other) const;

private:
  CLLocationCoordinate2D coordinate_{};
  double altitude_ = 0.0;
  double horizontalAccuracy_ = 0.0;
  double verticalAccuracy_ = -1.0;
  double course_ = -1.0;
  double speed_ = -1.0;
  Date timestamp_{};
};

} // namespace lxlocation

#pragma once

#include <cstdint>
#include <mutex>
#include <string>

#include "lxlocation/foundation/Date.h"
#include "lxlocation/public/LXLocation.h"

namespace lxlocation {

// The location object handed to apps and exchanged with every provider. Its properties may be read on
// one thread while a provider sets them on another: each access takes the object's lock, and the
// coordinate is read and written as one unit.
class LXIndoorLocation : public LXLocation {
public:
  // Throws LXException "kLXLocationException" when the coordinate is not valid.
  LXIndoorLocation(const CLLocationCoordinate2D &coordinate, std::int64_t floorID, double horizontalAccuracy,
                   Date timestamp);
  // Horizontal accuracy -1.0 (not given).
  LXIndoorLocation(const CLLocationCoordinate2D &coordinate, std::int64_t floorID, Date timestamp);
  // No floor (kNoFloor) and horizontal accuracy -1.0.
  LXIndoorLocation(double latitude, double longitude, Date timestamp);

  // Copies take a consistent snapshot of the other location.
  LXIndoorLocation(const LXIndoorLocation &other);
  LXIndoorLocation &operator=(const LXIndoorLocation &other);

  CLLocationCoordinate2D coordinate() const override;
  void setCoordinate(const CLLocationCoordinate2D &coordinate);
  double horizontalAccuracy() const override;
  void setHorizontalAccuracy(double horizontalAccuracy);
  std::int64_t floorID() const override;
  void setFloorID(std::int64_t floorID);
  Date timestamp() const override;
  void setTimestamp(Date timestamp);

  // "<LXIndoorLocation: 0x...> Latitude: %f, Longitude: %f, Accuracy: %f, Floor ID: %li"
  std::string description() const;

private:
  struct Values {
    CLLocationCoordinate2D coordinate;
    double horizontalAccuracy;
    std::int64_t floorID;
    Date timestamp;
  };

  Values snapshot() const;

  mutable std::mutex mutex_;
  Values values_; // guarded by mutex_
};

} // namespace lxlocation

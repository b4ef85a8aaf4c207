#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "lxlocation/foundation/Date.h"
#include "lxlocation/foundation/LXError.h"
#include "lxlocation/foundation/Uuid.h"
#include "lxlocation/platform/CLLocation.h"

namespace lxlocation {

enum class CLAuthorizationStatus : int {
  NotDetermined = 0,
  Restricted = 1,
  Denied = 2,
  AuthorizedAlways = 3,
  AuthorizedWhenInUse = 4,
};

enum class CLProximity : int { Unknown = 0, Immediate = 1, Near = 2, Far = 3 };

// One ranged beacon.
struct CLBeacon {
  Uuid proximityUUID;
  std::int64_t major = 0;
  std::int64_t minor = 0;
  CLProximity proximity = CLProximity::Unknown;
  double accuracy = -1.0; // metres; negative when unknown
  std::int64_t rssi = 0;  // dBm; 0 when unknown
};

// The beacons of one proximity UUID, ranged under an identifier.
struct CLBeaconRegion {
  Uuid proximityUUID;
  std::string identifier;
  friend bool operator==(const CLBeaconRegion &, const CLBeaconRegion &) = default;
};

struct CLHeading {
  double magneticHeading = 0.0; // degrees
  double trueHeading = -1.0;    // degrees; negative when not valid
  double headingAccuracy = -1.0;
  double x = 0.0, y = 0.0, z = 0.0; // microtesla
  Date timestamp{};
};

// The platform's location error codes.
inline constexpr char kCLErrorDomain[] = "kCLErrorDomain";
inline constexpr std::int64_t kCLErrorLocationUnknown = 0;
inline constexpr std::int64_t kCLErrorDenied = 1;

enum class CLActivityType : int { Other = 1, AutomotiveNavigation = 2, Fitness = 3, OtherNavigation = 4 };

inline constexpr double kCLLocationAccuracyBestForNavigation = -2.0;
inline constexpr double kCLLocationAccuracyBest = -1.0;

class LocationService;

// Every operation optional; called on the main queue.
class LocationServiceDelegate {
public:
  virtual ~LocationServiceDelegate() = default;
  virtual void didChangeAuthorizationStatus(LocationService &, CLAuthorizationStatus) {}
  virtual void didUpdateLocations(LocationService &, const std::vector<CLLocation> &) {}
  virtual void didFailWithError(LocationService &, const LXError &) {}
  virtual void didRangeBeacons(LocationService &, const std::vector<CLBeacon> &, const CLBeaconRegion &) {}
  virtual void didUpdateHeading(LocationService &, const CLHeading &) {}
};

// The platform's location manager: authorization, location updates, significant changes, beacon ranging
// and headings. Its delegate is held weakly.
class LocationService {
public:
  virtual ~LocationService() = default;

  virtual CLAuthorizationStatus authorizationStatus() const = 0;
  virtual bool locationServicesEnabled() const = 0;
  virtual bool headingAvailable() const = 0;
  virtual void requestWhenInUseAuthorization() = 0;
  virtual void requestAlwaysAuthorization() = 0;

  virtual void setDelegate(std::weak_ptr<LocationServiceDelegate> delegate) = 0;
  virtual void setDesiredAccuracy(double metres) = 0;
  virtual void setActivityType(CLActivityType type) = 0;

  virtual void startUpdatingLocation() = 0;
  virtual void stopUpdatingLocation() = 0;
  virtual void startMonitoringSignificantLocationChanges() = 0;
  virtual void stopMonitoringSignificantLocationChanges() = 0;
  virtual void startRangingBeacons(const CLBeaconRegion &region) = 0;
  virtual void stopRangingBeacons(const CLBeaconRegion &region) = 0;
  virtual void startUpdatingHeading() = 0;
  virtual void stopUpdatingHeading() = 0;

  // The last location delivered, if any.
  virtual std::optional<CLLocation> location() const = 0;
};

} // namespace lxlocation

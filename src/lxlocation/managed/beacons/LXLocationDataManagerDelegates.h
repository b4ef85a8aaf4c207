#pragma once

#include <vector>

#include "lxlocation/foundation/LXError.h"
#include "lxlocation/platform/LocationService.h"

namespace lxlocation {

class LXLocationDataManager;

// Receives the ranged beacons of the venue's regions, on the main queue.
class LXLocationDataManagerBeaconDelegate {
public:
  virtual ~LXLocationDataManagerBeaconDelegate() = default;
  // locationManager:didRangeBeaconList:
  virtual void locationManager(LXLocationDataManager &manager, const std::vector<CLBeacon> &beaconList) = 0;
};

// Receives headings and the failures of the location service, on the main queue.
class LXLocationDataManagerHeadingDelegate {
public:
  virtual ~LXLocationDataManagerHeadingDelegate() = default;
  // locationManager:didUpdateHeadingObject:
  virtual void locationManager(LXLocationDataManager &manager, const CLHeading &heading) = 0;
  // locationManager:didFailWithErrorObject:
  virtual void locationManager(LXLocationDataManager &manager, const LXError &error) = 0;
  virtual void locationManagerWillDisplayHeadingCalibration(LXLocationDataManager &manager) = 0;
};

} // namespace lxlocation

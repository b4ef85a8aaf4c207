#pragma once

#include <memory>

#include "lxlocation/foundation/LXError.h"

namespace lxlocation {

class LXIndoorLocation;
class LXLocationManager;

// What a location manager tells its delegate. Every operation is optional: the defaults do nothing.
// Managers hold their delegate weakly (std::weak_ptr); an app's delegate is called on the main queue.
class LXLocationManagerDelegate {
public:
  virtual ~LXLocationManagerDelegate() = default;

  // locationManager:didUpdateToLocation:
  virtual void locationManager(LXLocationManager & /*manager*/,
                               const std::shared_ptr<LXIndoorLocation> & /*location*/) {}
  // locationManager:failedWithError:
  virtual void locationManager(LXLocationManager & /*manager*/, const LXError & /*error*/) {}
  virtual void locationManagerDidEnterBeaconCoverageArea(LXLocationManager & /*manager*/) {}
  virtual void locationManagerDidExitBeaconCoverageArea(LXLocationManager & /*manager*/) {}
};

} // namespace lxlocation

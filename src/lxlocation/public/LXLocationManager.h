#pragma once

#include <memory>

#include "lxlocation/foundation/Value.h"
#include "lxlocation/public/LXIndoorLocation.h"
#include "lxlocation/public/LXLocationManagerDelegate.h"

namespace lxlocation {

// The interface every location manager offers: the managed manager and each provider.
class LXLocationManager {
public:
  virtual ~LXLocationManager() = default;

  virtual bool locationServicesAvailable() const = 0;
  virtual void startUpdatingLocation() = 0;
  virtual void stopUpdatingLocation() = 0;
  virtual Value floorIDMapping() const = 0;
  virtual void setFloorIDMapping(const Value &floorIDMapping) = 0;
  // The last location reported; null before the first.
  virtual std::shared_ptr<LXIndoorLocation> location() const = 0;
  virtual std::weak_ptr<LXLocationManagerDelegate> delegate() const = 0;
  virtual void setDelegate(std::weak_ptr<LXLocationManagerDelegate> delegate) = 0;
};

} // namespace lxlocation

#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "lxlocation/platform/LocationService.h"
#include "lxlocation/providers/LXProviderLocationManager.h"

namespace lxlocation {

// The GPS provider: the platform's location fixes, each stamped with one configured floor. Errors are
// reported, never raised; a fix whose coordinate is not valid is dropped. Fixes and errors reach the
// delegate on the main queue.
class LXGPSLocationManager : public LXProviderLocationManager, public LocationServiceDelegate {
public:
  // Becomes the service's delegate and asks it for the best accuracy for navigation and the fitness
  // activity type.
  static std::shared_ptr<LXGPSLocationManager>
  initWithCLLocationManager(std::shared_ptr<LocationService> service);

  bool locationServicesAvailable() const override;
  void startUpdatingLocation() override;
  void stopUpdatingLocation() override;

  // The floor of every fix; without one, fixes carry floor 0.
  std::optional<std::int64_t> defaultFloorId() const;
  void setDefaultFloorId(std::optional<std::int64_t> floorId);
  // The last error reported.
  std::optional<LXError> error() const;

  // The error of an authorization status that does not allow location updates.
  static LXError errorForAuthorizationStatus(CLAuthorizationStatus status);

  void didChangeAuthorizationStatus(LocationService &service, CLAuthorizationStatus status) override;
  void didUpdateLocations(LocationService &service, const std::vector<CLLocation> &locations) override;
  void didFailWithError(LocationService &service, const LXError &error) override;

private:
  explicit LXGPSLocationManager(std::shared_ptr<LocationService> service);
  void report(const LXError &error);

  const std::shared_ptr<LocationService> internalLocationManager_;
  mutable std::mutex mutex_; // guards the fields below
  std::optional<std::int64_t> defaultFloorId_;
  std::optional<LXError> error_;
};

} // namespace lxlocation

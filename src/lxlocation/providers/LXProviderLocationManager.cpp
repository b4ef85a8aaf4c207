/*
 * Keeps a provider's floor mapping, last location and delegate behind one mutex, and carries its
 * reports to the delegate. A report is posted to the platform's main loop, and the delegate is
 * looked up only when the posted call runs. The mutex is never held during a delegate call, so a
 * delegate may use the accessors here.
 */
#include "lxlocation/providers/LXProviderLocationManager.h"

#include <utility>

#include "lxlocation/foundation/NotificationCenter.h"
#include "lxlocation/platform/Platform.h"
#include "lxlocation/public/LXLocationConstants.h"

namespace lxlocation {

Value LXProviderLocationManager::floorIDMapping() const {
  std::lock_guard lock(mutex_);
  return floorIDMapping_;
}

void LXProviderLocationManager::setFloorIDMapping(const Value &floorIDMapping) {
  std::lock_guard lock(mutex_);
  floorIDMapping_ = floorIDMapping;
}

std::shared_ptr<LXIndoorLocation> LXProviderLocationManager::location() const {
  std::lock_guard lock(mutex_);
  return location_;
}

void LXProviderLocationManager::setLocation(std::shared_ptr<LXIndoorLocation> location) {
  std::lock_guard lock(mutex_);
  location_ = std::move(location);
}

std::weak_ptr<LXLocationManagerDelegate> LXProviderLocationManager::delegate() const {
  std::lock_guard lock(mutex_);
  return delegate_;
}

void LXProviderLocationManager::setDelegate(std::weak_ptr<LXLocationManagerDelegate> delegate) {
  std::lock_guard lock(mutex_);
  delegate_ = std::move(delegate);
}

std::optional<std::int64_t> LXProviderLocationManager::mappedFloor(const Value &floorIDMapping,
                                                                   std::int64_t providerFloor) {
  if (!floorIDMapping.is_object()) {
    return std::nullopt;
  }
  // Keys are decimal text: floor 3 looks up "3", so {"3": 105} gives 105 and floor 4 gives
  // nothing. A null entry counts as unmapped.
  const auto it = floorIDMapping.find(std::to_string(providerFloor));
  if (it == floorIDMapping.end() || it->is_null()) {
    return std::nullopt;
  }
  return integerValue(*it);
}

void LXProviderLocationManager::postToDelegate(
    std::function<void(LXLocationManager &, LXLocationManagerDelegate &)> call) {
  // A strong pointer would keep the provider alive until the queue reached the call. As the
  // delegate is read at run time too, one set after posting still gets the report.
  std::weak_ptr<LXProviderLocationManager> self = weak_from_this();
  Platform::shared()->mainLoop->post([self, call = std::move(call)] {
    const auto manager = self.lock();
    const auto delegate = manager ? manager->delegate().lock() : nullptr;
    if (delegate) {
      call(*manager, *delegate);
    }
  });
}

void LXProviderLocationManager::announceLocationUpdate(const std::shared_ptr<LXIndoorLocation> &location) {
  // Stored before posting, so a delegate that asks for location() during the call does not find an
  // older fix.
  setLocation(location);
  postToDelegate([location](LXLocationManager &manager, LXLocationManagerDelegate &delegate) {
    delegate.locationManager(manager, location);
  });
}

void LXProviderLocationManager::announceLocationUpdateFailure(const LXError &error) {
  postToDelegate([error](LXLocationManager &manager, LXLocationManagerDelegate &delegate) {
    delegate.locationManager(manager, error);
  });
}

void LXProviderLocationManager::postProviderFloor(const std::string &providerFloor) {
  NotificationCenter::defaultCenter().post(LXLocationDebugNotification, nullptr,
                                           {{LXProviderFloorId, providerFloor}});
}

} // namespace lxlocation

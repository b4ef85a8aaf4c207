/*
 * Sits between the location data manager and the notification centre: start registers this object
 * as the heading delegate, and each delegate callback is posted on at once with this manager as
 * the sender. It keeps no state besides the data manager it was created over.
 */
#include "lxlocation/managed/sensors/LXHeadingsManager.h"

#include <mutex>

#include "lxlocation/foundation/NotificationCenter.h"
#include "lxlocation/public/LXLocationConstants.h"

namespace lxlocation {

std::shared_ptr<LXHeadingsManager> LXHeadingsManager::sharedManager() {
  static std::once_flag once;
  static std::shared_ptr<LXHeadingsManager> shared;
  std::call_once(once, [] { shared = create(LXLocationDataManager::sharedManager()); });
  return shared;
}

std::shared_ptr<LXHeadingsManager>
LXHeadingsManager::create(std::shared_ptr<LXLocationDataManager> dataManager) {
  // The constructor is private, so std::make_shared could not reach it.
  return std::shared_ptr<LXHeadingsManager>(new LXHeadingsManager(std::move(dataManager)));
}

void LXHeadingsManager::start() {
  // The delegate goes in before updates start, because a permission error can be reported during
  // the start call and would otherwise be lost. The weak reference requires a shared owner, which
  // create provides.
  dataManager_->setHeadingDelegate(weak_from_this());
  dataManager_->startUpdatingHeading();
}

void LXHeadingsManager::stop() {
  dataManager_->setHeadingDelegate({});
  dataManager_->stopUpdatingHeading();
}

void LXHeadingsManager::locationManager(LXLocationDataManager &, const CLHeading &heading) {
  NotificationCenter::defaultCenter().post(kNotificationHeadingUpdated, this, {{kHeadingDataKey, heading}});
}

void LXHeadingsManager::locationManager(LXLocationDataManager &, const LXError &error) {
  NotificationCenter::defaultCenter().post(kNotificationHeadingsManagerFailed, this,
                                           {{kHeadingsManagerErrorKey, error}});
}

void LXHeadingsManager::locationManagerWillDisplayHeadingCalibration(LXLocationDataManager &) {
  NotificationCenter::defaultCenter().post(kNotificationWillDisplayHeadingCalibration, this);
}

} // namespace lxlocation

#pragma once

#include <memory>

#include "lxlocation/managed/beacons/LXLocationDataManager.h"

namespace lxlocation {

// Relays the compass through the location data manager as notifications on the main queue (object:
// this manager): kNotificationHeadingUpdated with the CLHeading under kHeadingDataKey,
// kNotificationHeadingsManagerFailed with the LXError under kHeadingsManagerErrorKey, and
// kNotificationWillDisplayHeadingCalibration.
class LXHeadingsManager : public LXLocationDataManagerHeadingDelegate,
                          public std::enable_shared_from_this<LXHeadingsManager> {
public:
  // The process-wide instance, over the shared location data manager.
  static std::shared_ptr<LXHeadingsManager> sharedManager();
  static std::shared_ptr<LXHeadingsManager> create(std::shared_ptr<LXLocationDataManager> dataManager);

  void start();
  void stop();

  void locationManager(LXLocationDataManager &manager, const CLHeading &heading) override;
  void locationManager(LXLocationDataManager &manager, const LXError &error) override;
  void locationManagerWillDisplayHeadingCalibration(LXLocationDataManager &manager) override;

private:
  explicit LXHeadingsManager(std::shared_ptr<LXLocationDataManager> dataManager)
      : dataManager_(std::move(dataManager)) {}

  std::shared_ptr<LXLocationDataManager> dataManager_;
};

} // namespace lxlocation

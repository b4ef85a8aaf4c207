#pragma once

#include <cstddef>
#include <memory>
#include <mutex>

#include "lxlocation/platform/RunLoop.h"
#include "lxlocation/providers/LXProviderLocationManager.h"
#include "lxlocation/providers/mock/LXMockLocationManagerConfiguration.h"

namespace lxlocation {

// Plays a configured list of locations to its delegate, one after another with their pauses, each
// stamped with the time it is played. The steps run on the run loop of the thread that started it (the
// main queue when that thread has none); the delegate hears of them on the main queue. Without a
// configuration it never plays. Made by apps only.
class LXMockLocationManager : public LXProviderLocationManager {
public:
  static std::shared_ptr<LXMockLocationManager> initWithMockLocationManagerWithConfiguration(
      std::shared_ptr<const LXMockLocationManagerConfiguration> configuration);
  ~LXMockLocationManager() override;

  bool locationServicesAvailable() const override { return true; }
  // Goes on from the next step; a configuration without repeats played to its end plays nothing more.
  void startUpdatingLocation() override;
  void stopUpdatingLocation() override;
  // Plays one step and schedules the next.
  void updateLocation();

  bool updatingLocation() const;
  std::size_t locationIndex() const;
  const std::shared_ptr<const LXMockLocationManagerConfiguration> &configuration() const {
    return configuration_;
  }

private:
  explicit LXMockLocationManager(std::shared_ptr<const LXMockLocationManagerConfiguration> configuration);

  const std::shared_ptr<const LXMockLocationManagerConfiguration> configuration_;
  mutable std::mutex mutex_; // guards the fields below
  bool updatingLocation_ = false;
  std::size_t locationIndex_ = 0;
  std::shared_ptr<RunLoopTimer> nextUpdate_;
};

} // namespace lxlocation

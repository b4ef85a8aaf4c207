#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "lxlocation/providers/vb/LXVBLocationManager.h"
#include "lxlocation/public/LXVBLocationManagerProvider.h"

namespace lxlocation::testing {

// A virtual-beacon provider as an outside implementation would make it: started, it reports the fixes a
// test hands it (on the main queue, through its base); stopped, it drops them.
class FakeVirtualBeaconLocationManager : public LXVBLocationManager, public LXVBLocationManagerProvider {
public:
  explicit FakeVirtualBeaconLocationManager(std::string sdkToken) { setSdkToken(std::move(sdkToken)); }

  bool locationServicesAvailable() const override { return true; }
  void startUpdatingLocation() override;
  void stopUpdatingLocation() override;
  void syncWithCurrentIndoorLocation(const std::shared_ptr<LXIndoorLocation> &location) override;

  // A fix of the virtual-beacon SDK, reported while started.
  void deliverFix(const LXIndoorLocation &fix);
  bool isStarted() const;
  std::vector<std::shared_ptr<LXIndoorLocation>> synced() const;

private:
  mutable std::mutex mutex_; // guards the fields below
  bool started_ = false;
  std::vector<std::shared_ptr<LXIndoorLocation>> synced_;
};

// The class side of that implementation, registered under a virtual-beacon class name while installed.
// It answers each request on the main queue with a new provider for the token, or with the error set.
class FakeVirtualBeaconProviderClass : public LXVBLocationManagerProviderClass,
                                       public std::enable_shared_from_this<FakeVirtualBeaconProviderClass> {
public:
  static std::shared_ptr<FakeVirtualBeaconProviderClass> install(const std::string &className);
  static void uninstall(const std::string &className);

  std::shared_ptr<LXVBLocationManagerProvider> sharedInstance() override;
  void createVBLocationManagerProviderWithSDKToken(const std::string &sdkToken,
                                                   const Value &floorConfigurations,
                                                   Completion onComplete) override;

  void failWith(LXError error);
  // The floor configurations of the last request.
  Value floorConfigurations() const;
  std::shared_ptr<FakeVirtualBeaconLocationManager> lastProvider() const;

private:
  mutable std::mutex mutex_; // guards the fields below
  std::optional<LXError> failure_;
  Value floorConfigurations_;
  std::shared_ptr<FakeVirtualBeaconLocationManager> lastProvider_;
};

} // namespace lxlocation::testing

#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "lxlocation/providers/LXProviderLocationManager.h"
#include "lxlocation/providers/senion/SSIStepInsideSdk.h"

namespace lxlocation {

// The Senion provider: the positions of the Senion SDK, found by name in the ProviderRegistry, with
// Senion's floor mapped to the venue's (kNoFloor when the mapping has none). Without a registered SDK
// it makes nothing, reports no service and does nothing. Fixes and failures reach the delegate on the
// main queue; the debug notification is posted on the SDK's thread.
class LXSLLocationManager : public LXProviderLocationManager,
                            public SSIStepInsideSdkStatusDelegate,
                            public SSIPositioningDelegate {
public:
  // Registers the module and, with the SDK present, sets it up with the customer and map keys.
  static std::shared_ptr<LXSLLocationManager> initWithMapIdentifier(std::string mapID,
                                                                    std::string customerID);

  // No while the SDK reports the position unavailable; otherwise whether the SDK is present.
  bool locationServicesAvailable() const override;
  void startUpdatingLocation() override;
  void stopUpdatingLocation() override;

  const std::string &mapID() const { return mapID_; }
  const std::string &customerID() const { return customerID_; }
  std::int64_t locationAvailability() const { return locationAvailability_.load(); }

  // The library's error for an SDK failure code: 401 for 0, 3 and 4, 503 for 2, else 0.
  static LXError errorForSdkErrorCode(std::int64_t code);

  void stepInsideSdkDidFailWithError(SSIStepInsideSdk &sdk, const LXError &error) override;
  void positioningApiDidUpdateLocation(SSIPositioningApi &api, const SSILocation &location) override;
  void positioningApiDidUpdateLocationAvailability(SSIPositioningApi &api,
                                                   std::int64_t availability) override;

private:
  LXSLLocationManager(std::string mapID, std::string customerID);
  void setUpSdk(SSIStepInsideSdkManagerClass &managerClass);

  const std::string mapID_;
  const std::string customerID_;
  // Set once at creation, then only read.
  std::shared_ptr<SSIStepInsideSdkManager> sdkManager_;
  std::shared_ptr<SSIStepInsideSdk> stepInsideSdk_;
  std::atomic<std::int64_t> locationAvailability_{0};
};

} // namespace lxlocation

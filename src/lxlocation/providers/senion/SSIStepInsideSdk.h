#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "lxlocation/foundation/LXError.h"

namespace lxlocation {

// The surface of the Senion StepInside SDK that the Senion provider drives. The library does not ship
// the SDK: a host that does registers its SSIStepInsideSdkManagerClass in the ProviderRegistry under
// kSSIStepInsideSdkManagerClassName; without it the provider has no service.
inline constexpr char kSSIStepInsideSdkManagerClassName[] = "SSIStepInsideSdkManager";

struct SSIApiKey {
  std::string value;
};
struct SSIMapKey {
  std::string value;
};

// A position as the SDK reports it: degrees, metres, and its floor's identifier text.
struct SSILocation {
  double latitude = 0.0;
  double longitude = 0.0;
  double uncertaintyRadius = 0.0;
  std::string floorId;
};

class SSIStepInsideSdk;
class SSIPositioningApi;

// What the SDK reports; it may call from any thread.
class SSIStepInsideSdkStatusDelegate {
public:
  virtual ~SSIStepInsideSdkStatusDelegate() = default;
  virtual void stepInsideSdkDidFailWithError(SSIStepInsideSdk &sdk, const LXError &error) = 0;
};

class SSIPositioningDelegate {
public:
  virtual ~SSIPositioningDelegate() = default;
  virtual void positioningApiDidUpdateLocation(SSIPositioningApi &api, const SSILocation &location) = 0;
  // 0 means available.
  virtual void positioningApiDidUpdateLocationAvailability(SSIPositioningApi &api,
                                                           std::int64_t availability) = 0;
};

class SSIPositioningApi {
public:
  virtual ~SSIPositioningApi() = default;
  virtual void addDelegate(std::weak_ptr<SSIPositioningDelegate> delegate) = 0;
};

// An attached SDK instance: started and stopped by the provider.
class SSIStepInsideSdk {
public:
  virtual ~SSIStepInsideSdk() = default;
  virtual void addStatusDelegate(std::weak_ptr<SSIStepInsideSdkStatusDelegate> delegate) = 0;
  virtual std::shared_ptr<SSIPositioningApi> positioning() = 0;
  virtual void start() = 0;
  virtual void stop() = 0;
};

// The configuration handed to managerWithConfig's block.
class SSIStepInsideSdkConfig {
public:
  virtual ~SSIStepInsideSdkConfig() = default;
  virtual void withApiKey(const SSIApiKey &apiKey) = 0;
  virtual void withMapKey(const SSIMapKey &mapKey) = 0;
};

class SSIStepInsideSdkManager {
public:
  virtual ~SSIStepInsideSdkManager() = default;
  virtual void loadSdk() = 0;
  virtual std::shared_ptr<SSIStepInsideSdk> attachHighPerformanceMode() = 0;
};

// The class side: makes a manager after the block has configured it.
class SSIStepInsideSdkManagerClass {
public:
  virtual ~SSIStepInsideSdkManagerClass() = default;
  virtual std::shared_ptr<SSIStepInsideSdkManager>
  managerWithConfig(const std::function<void(SSIStepInsideSdkConfig &)> &configure) = 0;
};

} // namespace lxlocation

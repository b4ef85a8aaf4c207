#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "lxlocation/providers/senion/SSIStepInsideSdk.h"

namespace lxlocation::testing {

// A Senion SDK a test scripts, registered in the ProviderRegistry while it is installed: one object
// plays the manager class, the manager, the SDK instance, its positioning interface and the
// configuration. It records the operations called, in order ("withApiKey:<key>", "start", ...), and
// reports to the delegates on the calling thread, as the SDK may from any of its threads.
class FakeSenionSdk : public SSIStepInsideSdkManagerClass,
                      public SSIStepInsideSdkManager,
                      public SSIStepInsideSdk,
                      public SSIPositioningApi,
                      public SSIStepInsideSdkConfig,
                      public std::enable_shared_from_this<FakeSenionSdk> {
public:
  // Registers a new fake under the SDK's class name.
  static std::shared_ptr<FakeSenionSdk> install();
  // Removes whatever is registered under the SDK's class name.
  static void uninstall();

  std::vector<std::string> calls() const;
  // Between a "start" and a "stop".
  bool isStarted() const;
  void deliverLocation(const SSILocation &location);
  void deliverAvailability(std::int64_t availability);
  void failWithCode(std::int64_t code);

  std::shared_ptr<SSIStepInsideSdkManager>
  managerWithConfig(const std::function<void(SSIStepInsideSdkConfig &)> &configure) override;
  void loadSdk() override;
  std::shared_ptr<SSIStepInsideSdk> attachHighPerformanceMode() override;
  void addStatusDelegate(std::weak_ptr<SSIStepInsideSdkStatusDelegate> delegate) override;
  std::shared_ptr<SSIPositioningApi> positioning() override;
  void start() override;
  void stop() override;
  void addDelegate(std::weak_ptr<SSIPositioningDelegate> delegate) override;
  void withApiKey(const SSIApiKey &apiKey) override;
  void withMapKey(const SSIMapKey &mapKey) override;

private:
  void record(std::string call);
  std::vector<std::shared_ptr<SSIPositioningDelegate>> positioningDelegates() const;

  mutable std::mutex mutex_; // guards the fields below
  std::vector<std::string> calls_;
  bool started_ = false;
  std::vector<std::weak_ptr<SSIStepInsideSdkStatusDelegate>> statusDelegates_;
  std::vector<std::weak_ptr<SSIPositioningDelegate>> positioningDelegates_;
};

} // namespace lxlocation::testing

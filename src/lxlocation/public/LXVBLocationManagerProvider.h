#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "lxlocation/foundation/LXError.h"
#include "lxlocation/foundation/Value.h"
#include "lxlocation/public/LXIndoorLocation.h"

namespace lxlocation {

// The virtual-beacon location manager the factory makes (it is an LXLocationManager).
class LXVBLocationManager;

// A working virtual-beacon provider, implemented outside the library. The managed manager hands it
// every location it delivers to the app.
class LXVBLocationManagerProvider {
public:
  virtual ~LXVBLocationManagerProvider() = default;

  virtual void syncWithCurrentIndoorLocation(const std::shared_ptr<LXIndoorLocation> &location) = 0;
};

// The class side of an outside virtual-beacon implementation: registered in the ProviderRegistry under
// the virtual-beacon class name ("LXWaypostLocationManager", "LXMistLocationManager"). A class name
// without such a factory does not conform.
class LXVBLocationManagerProviderClass {
public:
  // Receives the provider made, or the error.
  using Completion =
      std::function<void(std::shared_ptr<LXVBLocationManager> provider, std::optional<LXError> error)>;

  virtual ~LXVBLocationManagerProviderClass() = default;

  virtual std::shared_ptr<LXVBLocationManagerProvider> sharedInstance() = 0;
  // Makes a provider for the token (its sdkToken is the token given) over the floor configurations, and
  // calls the completion once, on the main queue.
  virtual void createVBLocationManagerProviderWithSDKToken(const std::string &sdkToken,
                                                           const Value &floorConfigurations,
                                                           Completion onComplete) = 0;
};

} // namespace lxlocation

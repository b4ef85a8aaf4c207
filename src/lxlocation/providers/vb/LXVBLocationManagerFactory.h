#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "lxlocation/foundation/Value.h"
#include "lxlocation/public/LXVBLocationManagerProvider.h"

namespace lxlocation {

// Finds the outside virtual-beacon implementation of a venue's type and asks it for a provider: the
// managed manager's road to a Mist or Way Post provider.
class LXVBLocationManagerFactory {
public:
  // "LXWaypostLocationManager" for type 0, "LXMistLocationManager" for 1, nothing for another type.
  static std::optional<std::string> classNameForType(std::uint64_t type);
  // The implementation registered in the ProviderRegistry under the class name, if any.
  static std::shared_ptr<LXVBLocationManagerProviderClass> providerClassNamed(const std::string &className);

  // Asks the type's implementation for a provider over the token and the floor configurations; its
  // completion arrives on the main queue. Without an implementation the completion gets error 600
  // (kLXLocationProviderNotConfigured) at once. For a type with no class nothing is asked and the
  // completion is never called: false.
  static bool createProvider(std::uint64_t type, const std::string &sdkToken,
                             const Value &floorConfigurations,
                             LXVBLocationManagerProviderClass::Completion completion);

  // Error 600 of kLXLocationErrorDomain.
  static LXError notConfiguredError();
};

} // namespace lxlocation

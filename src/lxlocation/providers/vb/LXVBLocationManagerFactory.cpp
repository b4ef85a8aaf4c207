/*
 * Turns a numeric type into a class name, the name into a registered implementation, and passes
 * the request on to it. Nothing is cached here: the registry is asked again for each request that
 * has a class name.
 */
#include "lxlocation/providers/vb/LXVBLocationManagerFactory.h"

#include <utility>

#include "lxlocation/platform/ProviderRegistry.h"
#include "lxlocation/providers/vb/LXVBLocationManager.h"
#include "lxlocation/public/LXLocationConstants.h"

namespace lxlocation {

std::optional<std::string> LXVBLocationManagerFactory::classNameForType(std::uint64_t type) {
  switch (type) {
  case 0:
    return LXWaypostLocationManager::kClassName;
  case 1:
    return LXMistLocationManager::kClassName;
  default:
    return std::nullopt;
  }
}

std::shared_ptr<LXVBLocationManagerProviderClass>
LXVBLocationManagerFactory::providerClassNamed(const std::string &className) {
  return ProviderRegistry::shared().make<LXVBLocationManagerProviderClass>(className);
}

LXError LXVBLocationManagerFactory::notConfiguredError() {
  return LXError::withDescription(kLXLocationErrorDomain, 600, kLXLocationProviderNotConfigured);
}

bool LXVBLocationManagerFactory::createProvider(std::uint64_t type, const std::string &sdkToken,
                                                const Value &floorConfigurations,
                                                LXVBLocationManagerProviderClass::Completion completion) {
  const auto className = classNameForType(type);
  if (!className) {
    return false;
  }
  const auto providerClass = providerClassNamed(*className);
  if (!providerClass) {
    // An empty completion is accepted here; the caller then learns from the return value only that
    // the type has a class.
    if (completion) {
      completion(nullptr, notConfiguredError());
    }
    // True means that the type is known, not that a provider was made; the failure itself travels
    // through the completion.
    return true;
  }
  providerClass->createVBLocationManagerProviderWithSDKToken(sdkToken, floorConfigurations,
                                                             std::move(completion));
  return true;
}

} // namespace lxlocation

/*
 * Holds the process-wide registry, built on first use, and the operations that need no type; they
 * take the same lock as the header's templates.
 */
#include "lxlocation/platform/ProviderRegistry.h"

namespace lxlocation {

ProviderRegistry &ProviderRegistry::shared() {
  static ProviderRegistry registry;
  return registry;
}

void ProviderRegistry::unregisterFactory(const std::string &name) {
  std::lock_guard lock(mutex_);
  factories_.erase(name);
}

bool ProviderRegistry::contains(const std::string &name) const {
  std::lock_guard lock(mutex_);
  return factories_.count(name) != 0;
}

} // namespace lxlocation

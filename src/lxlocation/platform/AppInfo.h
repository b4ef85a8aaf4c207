#pragma once

#include <optional>
#include <string>

#include "lxlocation/foundation/Value.h"

namespace lxlocation {

// The host app: its identifier and its information-property values.
class AppInfo {
public:
  virtual ~AppInfo() = default;
  virtual std::string applicationIdentifier() const = 0;
  virtual std::optional<Value> objectForInfoDictionaryKey(const std::string &key) const = 0;
};

} // namespace lxlocation

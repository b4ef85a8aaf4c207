/*
 * Answers questions about the host app from two values fixed at construction, an identifier and a
 * dictionary, both read-only afterwards.
 */
#pragma once

#include <string>
#include <utility>

#include "lxlocation/foundation/Value.h"
#include "lxlocation/platform/AppInfo.h"

namespace lxlocation::desktop {

// The host app's identifier and information properties, as the host gives them.
class DesktopAppInfo : public AppInfo {
public:
  explicit DesktopAppInfo(std::string identifier = "lxlocation.desktop",
                          Value infoDictionary = Value::object())
      : identifier_(std::move(identifier)), info_(std::move(infoDictionary)) {}
  std::string applicationIdentifier() const override { return identifier_; }
  // A missing key gives nullopt, while a key stored with a null value gives a filled optional that
  // holds null.
  std::optional<Value> objectForInfoDictionaryKey(const std::string &key) const override {
    const auto it = info_.find(key);
    return it == info_.end() ? std::nullopt : std::optional<Value>(*it);
  }

private:
  std::string identifier_;
  Value info_;
};

} // namespace lxlocation::desktop

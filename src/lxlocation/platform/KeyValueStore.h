#pragma once

#include <optional>
#include <string>

#include "lxlocation/foundation/Value.h"

namespace lxlocation {

// The app's user defaults: values by key that outlive the process. Thread-safe.
class KeyValueStore {
public:
  virtual ~KeyValueStore() = default;
  virtual std::optional<Value> valueForKey(const std::string &key) const = 0;
  virtual void setValue(const Value &value, const std::string &key) = 0;
  virtual void removeValueForKey(const std::string &key) = 0;
  // Writes what is pending to storage; true when it is stored.
  virtual bool synchronize() = 0;
};

// A named memory-and-disk object cache. Thread-safe.
class ObjectCache {
public:
  virtual ~ObjectCache() = default;
  virtual std::optional<Value> objectForKey(const std::string &key) const = 0;
  virtual void setObject(const Value &object, const std::string &key) = 0;
  virtual void removeObjectForKey(const std::string &key) = 0;
  virtual void removeAllObjects() = 0;
};

} // namespace lxlocation

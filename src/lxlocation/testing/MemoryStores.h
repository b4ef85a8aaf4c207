/*
 * Holds values in one JSON object behind a mutex, so nothing outlives the store and tests start
 * empty. The object cache forwards to a key-value store of its own and so shares its locking and
 * copying.
 */
#pragma once

#include <mutex>

#include "lxlocation/platform/KeyValueStore.h"

namespace lxlocation::testing {

// User defaults kept in memory only.
class MemoryKeyValueStore : public KeyValueStore {
public:
  std::optional<Value> valueForKey(const std::string &key) const override {
    std::lock_guard lock(mutex_);
    const auto it = values_.find(key);
    // Returns a copy made under the lock, so a caller can keep it while others write; an unknown
    // key gives no value.
    return it == values_.end() ? std::nullopt : std::optional<Value>(*it);
  }
  void setValue(const Value &value, const std::string &key) override {
    std::lock_guard lock(mutex_);
    values_[key] = value;
  }
  void removeValueForKey(const std::string &key) override {
    std::lock_guard lock(mutex_);
    values_.erase(key);
  }
  // Nothing waits to be written, so this can report success at once.
  bool synchronize() override { return true; }
  void clear() {
    std::lock_guard lock(mutex_);
    values_ = Value::object();
  }

private:
  mutable std::mutex mutex_; // guards values_
  Value values_ = Value::object();
};

// An object cache kept in memory only.
class MemoryObjectCache : public ObjectCache {
public:
  std::optional<Value> objectForKey(const std::string &key) const override { return store_.valueForKey(key); }
  void setObject(const Value &object, const std::string &key) override { store_.setValue(object, key); }
  void removeObjectForKey(const std::string &key) override { store_.removeValueForKey(key); }
  void removeAllObjects() override { store_.clear(); }

private:
  MemoryKeyValueStore store_;
};

} // namespace lxlocation::testing

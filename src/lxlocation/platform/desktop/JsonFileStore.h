#pragma once

#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>

#include "lxlocation/foundation/Value.h"
#include "lxlocation/platform/KeyValueStore.h"

namespace lxlocation::desktop {

// A dictionary kept in memory and in one JSON file, rewritten whole by atomic rename on every change.
// A missing or unreadable file reads as empty; opening it removes what writers that died left behind.
// The file and the directories made for it are the user's only. Thread-safe.
class JsonFileStore {
public:
  explicit JsonFileStore(std::filesystem::path file, std::function<void()> beforeRename = {});

  std::optional<Value> get(const std::string &key) const;
  void set(const std::string &key, const Value &value);
  void remove(const std::string &key);
  void clear();
  // True when the file holds what memory holds.
  bool flush();
  const std::filesystem::path &file() const { return file_; }

private:
  bool writeLocked();

  std::filesystem::path file_;
  std::function<void()> beforeRename_;
  mutable std::mutex mutex_; // guards entries_ and stored_
  Value entries_ = Value::object();
  bool stored_ = true;
};

// A store or cache name becomes a file name: letters, digits, ".", "-" and "_" only, not starting with a
// ".", at most 200 characters. Any other name is refused.
bool isSafeStoreName(const std::string &name);

// The user defaults, in `<config>/lxlocation/<name>.json`.
class FileKeyValueStore : public KeyValueStore {
public:
  // Throws std::invalid_argument for a name that is not safe as a file name.
  FileKeyValueStore(const std::filesystem::path &configDirectory, const std::string &name,
                    std::function<void()> beforeRename = {});
  std::optional<Value> valueForKey(const std::string &key) const override { return store_.get(key); }
  void setValue(const Value &value, const std::string &key) override { store_.set(key, value); }
  void removeValueForKey(const std::string &key) override { store_.remove(key); }
  bool synchronize() override { return store_.flush(); }

private:
  JsonFileStore store_;
};

// A named object cache, in `<caches>/lxlocation/<name>.json`.
class FileObjectCache : public ObjectCache {
public:
  // Throws std::invalid_argument for a name that is not safe as a file name.
  FileObjectCache(const std::filesystem::path &cachesDirectory, const std::string &name,
                  std::function<void()> beforeRename = {});
  std::optional<Value> objectForKey(const std::string &key) const override { return store_.get(key); }
  void setObject(const Value &object, const std::string &key) override { store_.set(key, object); }
  void removeObjectForKey(const std::string &key) override { store_.remove(key); }
  void removeAllObjects() override { store_.clear(); }

private:
  JsonFileStore store_;
};

} // namespace lxlocation::desktop

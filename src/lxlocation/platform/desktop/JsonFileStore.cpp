/*
 * Keeps a JSON object in memory and mirrors it to one file, for both the user defaults and the
 * object cache. Construction loads the file once; from then on reads are answered from memory, and
 * changes go to memory first and then through `writeLocked()`, all under one mutex. The outcome of
 * the last write is remembered, so `flush()` can retry a failed one.
 */
#include "lxlocation/platform/desktop/JsonFileStore.h"

#include <stdexcept>
#include <utility>

#include "lxlocation/platform/desktop/AtomicFile.h"

namespace lxlocation::desktop {
namespace fs = std::filesystem;

// Content that parses but is no object, such as `[1]`, is dropped too, because the lookups by key
// need an object. Nothing is written here: a damaged file stays on disk until the first change
// replaces it.
JsonFileStore::JsonFileStore(fs::path file, std::function<void()> beforeRename)
    : file_(std::move(file)), beforeRename_(std::move(beforeRename)) {
  removeStaleTemporaryFiles(file_);
  if (const auto content = readFile(file_)) {
    if (auto parsed = parseJson(*content); parsed && parsed->is_object()) {
      entries_ = std::move(*parsed);
    }
  }
}

std::optional<Value> JsonFileStore::get(const std::string &key) const {
  std::lock_guard lock(mutex_);
  const auto it = entries_.find(key);
  if (it == entries_.end()) {
    return std::nullopt;
  }
  return *it;
}

void JsonFileStore::set(const std::string &key, const Value &value) {
  std::lock_guard lock(mutex_);
  // Memory keeps the new value even when the write fails; `flush()` then tries again.
  entries_[key] = value;
  writeLocked();
}

void JsonFileStore::remove(const std::string &key) {
  std::lock_guard lock(mutex_);
  // Removing an absent key costs no write.
  if (entries_.erase(key) != 0) {
    writeLocked();
  }
}

void JsonFileStore::clear() {
  std::lock_guard lock(mutex_);
  entries_ = Value::object();
  writeLocked();
}

bool JsonFileStore::flush() {
  std::lock_guard lock(mutex_);
  // Writes only after a failed write; a store that has not been changed since opening reports true
  // without touching the disk.
  return stored_ || writeLocked();
}

// The caller must hold `mutex_`, which is not recursive, so this must not lock it itself.
bool JsonFileStore::writeLocked() {
  stored_ = writeFileAtomically(file_, entries_.dump(), beforeRename_);
  return stored_;
}

bool isSafeStoreName(const std::string &name) {
  if (name.empty() || name.size() > 200 || name.front() == '.') {
    return false;
  }
  for (const char c : name) {
    const bool allowed = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                         c == '.' || c == '-' || c == '_';
    if (!allowed) {
      return false;
    }
  }
  return true;
}

namespace {
// Runs while `store_` is being initialized, so a refused name throws before a store file is opened
// or a stale one removed.
fs::path storeFile(const fs::path &directory, const std::string &name) {
  if (!isSafeStoreName(name)) {
    throw std::invalid_argument("store name is not a safe file name");
  }
  return directory / "lxlocation" / (name + ".json");
}
} // namespace

FileKeyValueStore::FileKeyValueStore(const fs::path &configDirectory, const std::string &name,
                                     std::function<void()> beforeRename)
    : store_(storeFile(configDirectory, name), std::move(beforeRename)) {}

FileObjectCache::FileObjectCache(const fs::path &cachesDirectory, const std::string &name,
                                 std::function<void()> beforeRename)
    : store_(storeFile(cachesDirectory, name), std::move(beforeRename)) {}

} // namespace lxlocation::desktop

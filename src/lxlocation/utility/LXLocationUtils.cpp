/*
 * Answers whether the app declares a background mode, and reads arrays or objects out of JSON
 * files. Both file readers go through readJsonFile, which rejects missing and too short files
 * before anything is parsed. With a key path, containerAt then parses, follows the path and checks
 * the kind of the value found. Failures in these steps reach the caller as an LXException whose
 * name tells a missing file from bad contents.
 */
#include "lxlocation/utility/LXLocationUtils.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "lxlocation/foundation/LXException.h"
#include "lxlocation/platform/Platform.h"

namespace lxlocation {
namespace {

constexpr char kFileNotFound[] = "FileNotFoundException";
constexpr char kInvalidDataFormat[] = "InvalidDataFormatException";

// An absent key path is written as "(null)" in the reason.
[[noreturn]] void throwNoKeyPath(const std::string &path, std::optional<std::string_view> keyPath) {
  throw LXException(kInvalidDataFormat, "Invalid data structure for " + path + ": no key path of " +
                                            std::string(keyPath ? *keyPath : "(null)") + " found.");
}

// The file's bytes; throws when there is no file or it holds fewer than two bytes, too short for the
// array or dictionary the readers want.
std::string readJsonFile(const std::string &path) {
  std::error_code error;
  // The overload with an error code does not throw: a path that cannot be examined counts as
  // missing and gets the exception below, not a filesystem_error.
  if (!std::filesystem::exists(path, error)) {
    throw LXException(kFileNotFound, "File not found: " + path + ".");
  }
  std::string bytes;
  // A directory exists but is not opened, so bytes stays empty and the length check rejects it as
  // invalid JSON.
  if (!std::filesystem::is_directory(path, error)) {
    std::ifstream file(path, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  }
  if (bytes.size() < 2) {
    throw LXException(kInvalidDataFormat, "Invalid JSON file: " + path + ".");
  }
  return bytes;
}

// The value of the given kind at the key path of the parsed file.
Value containerAt(const std::string &path, std::string_view keyPath, bool array) {
  const std::optional<Value> parsed = parseJson(readJsonFile(path));
  const Value *found = parsed ? valueForKeyPath(*parsed, keyPath) : nullptr;
  // A file that does not parse, a path that leads nowhere and a value of the wrong kind all end in
  // the same exception.
  if (found == nullptr || (array ? !found->is_array() : !found->is_object())) {
    throwNoKeyPath(path, keyPath);
  }
  // Returned by value, as found may point into parsed, which is destroyed when this function
  // returns.
  return *found;
}

} // namespace

bool LXLocationUtils::isBackgroundModeEnabled(std::string_view mode) {
  const std::shared_ptr<AppInfo> app = Platform::shared()->app;
  const std::optional<Value> modes =
      app ? app->objectForInfoDictionaryKey("UIBackgroundModes") : std::nullopt;
  if (!modes || !modes->is_array()) {
    return false;
  }
  return std::any_of(modes->begin(), modes->end(), [mode](const Value &entry) {
    // The kind is tested before the text is read, so an entry that is not a string simply does not
    // match.
    return entry.is_string() && entry.get<std::string_view>() == mode;
  });
}

std::optional<Value> LXLocationUtils::JSONArrayWithFile(const std::string &path,
                                                        std::optional<std::string_view> keyPath) {
  if (!keyPath) {
    // The bytes are dropped; the call is made for its exceptions, so a missing or too short file
    // still fails without a key path.
    readJsonFile(path);
    return std::nullopt;
  }
  return containerAt(path, *keyPath, true);
}

Value LXLocationUtils::JSONDictionaryWithFile(const std::string &path,
                                              std::optional<std::string_view> keyPath) {
  if (!keyPath) {
    std::optional<Value> parsed = parseJson(readJsonFile(path));
    if (!parsed) {
      throwNoKeyPath(path, keyPath);
    }
    // parsed is a local that is no longer needed, so its contents are moved out and a large file's
    // tree is not copied.
    return std::move(*parsed);
  }
  return containerAt(path, *keyPath, false);
}

} // namespace lxlocation

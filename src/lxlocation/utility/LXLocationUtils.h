#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "lxlocation/foundation/Value.h"

namespace lxlocation {

// JSON files read by key path, and the app's background modes.
class LXLocationUtils {
public:
  // Whether the app's "UIBackgroundModes" list holds the mode (false when the list is absent).
  static bool isBackgroundModeEnabled(std::string_view mode);

  // The array at the key path of the JSON file. Without a key path: nullopt, and the file is not parsed.
  // Throws LXException "FileNotFoundException" when there is no file, "InvalidDataFormatException"
  // when it holds fewer than two bytes, does not parse or has no array at the key path.
  static std::optional<Value> JSONArrayWithFile(const std::string &path,
                                                std::optional<std::string_view> keyPath);
  // The object at the key path of the JSON file; without a key path, the whole parsed value, whatever
  // its kind. Throws as JSONArrayWithFile, when there is no object at the key path.
  static Value JSONDictionaryWithFile(const std::string &path, std::optional<std::string_view> keyPath);
};

} // namespace lxlocation

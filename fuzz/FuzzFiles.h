#pragma once

// A set of named files in one fuzz input: each file begins with a line "--- <name>" and runs up to the
// next such line (its last line end belongs to the separator). Text before the first line is ignored.
// Names are plain file names (letters, digits, ".", "-", "_", not starting with "."); a file of another
// name is dropped, so no input writes outside its directory.

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "lxlocation/platform/desktop/JsonFileStore.h"

namespace wrenfuzz {

using NamedFiles = std::vector<std::pair<std::string, std::string>>;

inline NamedFiles namedFiles(std::string_view input) {
  static constexpr std::string_view kMark = "--- ";
  static constexpr std::string_view kNextMark = "\n--- ";
  NamedFiles files;
  std::size_t at = input.substr(0, kMark.size()) == kMark ? 0 : input.find(kNextMark);
  if (at != 0 && at != std::string_view::npos) {
    ++at;
  }
  while (at != std::string_view::npos) {
    const std::size_t nameEnd = input.find('\n', at + kMark.size());
    if (nameEnd == std::string_view::npos) {
      break;
    }
    const std::size_t contentStart = nameEnd + 1;
    // The next mark may start at the name's own line end: an empty file.
    const std::size_t next = input.find(kNextMark, nameEnd);
    const std::size_t contentEnd =
        next == std::string_view::npos ? input.size() : std::max(next, contentStart);
    const std::string name(input.substr(at + kMark.size(), nameEnd - at - kMark.size()));
    if (lxlocation::desktop::isSafeStoreName(name)) {
      files.emplace_back(name, std::string(input.substr(contentStart, contentEnd - contentStart)));
    }
    at = next == std::string_view::npos ? next : next + 1;
  }
  return files;
}

// Writes the files into the directory (created if missing); answers their paths in input order.
inline std::vector<std::filesystem::path> writeFiles(const NamedFiles &files,
                                                     const std::filesystem::path &directory) {
  std::filesystem::create_directories(directory);
  std::vector<std::filesystem::path> paths;
  for (const auto &[name, content] : files) {
    paths.push_back(directory / name);
    std::ofstream(paths.back(), std::ios::binary | std::ios::trunc) << content;
  }
  return paths;
}

} // namespace wrenfuzz

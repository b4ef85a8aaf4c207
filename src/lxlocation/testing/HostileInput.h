#pragma once

#include <cstddef>
#include <string>

namespace lxlocation::testing {

// Inputs a hostile server or a tampered file sends, for tests of the readers.
struct HostileInput {
  // `depth` arrays, each inside the one before: "[[[...]]]". At 100,000 levels, 200 KB of text whose
  // copy or dump would overflow any thread's stack.
  static std::string nestedArrays(std::size_t depth) {
    return std::string(depth, '[') + std::string(depth, ']');
  }
  // A dictionary whose member `key` holds such arrays.
  static std::string dictionaryWithNestedArrays(const std::string &key, std::size_t depth) {
    return "{\"" + key + "\":" + nestedArrays(depth) + "}";
  }
  static constexpr std::size_t kStackBreakingDepth = 100000;
};

} // namespace lxlocation::testing

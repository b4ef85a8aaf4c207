#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace wrenfuzz {

inline std::string text(const std::uint8_t *data, std::size_t size) {
  return std::string(reinterpret_cast<const char *>(data), size);
}

// Stops the run when a reader's cursor is not what is left of the text it was given.
inline void requireWithin(std::string_view cursor, std::string_view whole) {
  const char *begin = whole.data();
  const char *end = begin + whole.size();
  if (!cursor.empty() && (cursor.data() < begin || cursor.data() + cursor.size() != end)) {
    __builtin_trap();
  }
}

// Reads one value's log text both ways, the whole text and through a cursor. Whatever the reader
// makes of a text, the writer's text for it must read back as the same value.
template <typename Value> void readLogText(const std::uint8_t *data, std::size_t size) {
  const std::string line = text(data, size);
  const std::string written = Value::parseFromLogString(line).toStringLog();
  if (Value::parseFromLogString(written).toStringLog() != written) {
    __builtin_trap();
  }
  std::string_view cursor = line;
  Value::parseFromLogString(cursor).toStringLog();
  requireWithin(cursor, line);
}

} // namespace wrenfuzz

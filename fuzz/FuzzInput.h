#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace wrenfuzz {

inline std::string text(const std::uint8_t *data, std::size_t size) {
  return std::string(reinterpret_cast<const char *>(data), size);
}

// Stops the run when a property a target checks does not hold.
inline void require(bool condition) {
  if (!condition) {
    __builtin_trap();
  }
}

// Stops the run when a reader's cursor is not what is left of the text it was given.
inline void requireWithin(std::string_view cursor, std::string_view whole) {
  const char *begin = whole.data();
  const char *end = begin + whole.size();
  if (!cursor.empty() && (cursor.data() < begin || cursor.data() + cursor.size() != end)) {
    __builtin_trap();
  }
}

// Whether a written text holds a time stamp of a year that its text form does not hold: one before
// year 0 ("-14-07-18 ...") or after 9999, which only absurd millisecond fields produce. A field
// that starts with a signed or five-digit number followed by '-' is such a year.
inline bool holdsYearBeyondTimeText(std::string_view written) {
  for (std::size_t start = 0; start < written.size(); ++start) {
    if (start > 0 && std::string_view("[(,'\t").find(written[start - 1]) == std::string_view::npos) {
      continue;
    }
    const bool negative = written[start] == '-';
    std::size_t end = start + (negative ? 1 : 0);
    while (end < written.size() && written[end] >= '0' && written[end] <= '9') {
      ++end;
    }
    const std::size_t digits = end - start - (negative ? 1 : 0);
    if (digits > 0 && end < written.size() && written[end] == '-' && (negative || digits > 4)) {
      return true;
    }
  }
  return false;
}

// The most characters of a whole log text that its reader looks at.
inline constexpr std::size_t kLogTextWindow = 5000;

// Reads one value's log text both ways, the whole text and through a cursor. Whatever the reader
// makes of a text, the writer's text for it is one field of a log line (no CR, LF or TAB) and must
// read back as the same value, unless it holds a time stamp beyond the years of the time text or is
// longer than the reader looks at (long texts of a Wi-Fi fix push its location out of sight).
template <typename Value> void readLogText(const std::uint8_t *data, std::size_t size) {
  const std::string line = text(data, size);
  const std::string written = Value::parseFromLogString(line).toStringLog();
  if (written.find_first_of("\r\n\t") != std::string::npos) {
    __builtin_trap();
  }
  if (written.size() <= kLogTextWindow && !holdsYearBeyondTimeText(written) &&
      Value::parseFromLogString(written).toStringLog() != written) {
    __builtin_trap();
  }
  std::string_view cursor = line;
  Value::parseFromLogString(cursor).toStringLog();
  requireWithin(cursor, line);
}

} // namespace wrenfuzz

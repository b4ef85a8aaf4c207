/*
 * Cuts log texts into tokens and turns tokens into numbers without copying any characters. The
 * take functions shorten the caller's view as they go, so successive calls walk through the text
 * from left to right. The returned views point into that text, which must outlive them. The number
 * readers leave their argument's source alone and ignore whatever follows the number.
 */
#include "wren/helpers/TextCursor.h"

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <cmath>

namespace algorithm::helpers {
namespace {

constexpr std::size_t maxLogTextLength = 5000;

std::string_view numberStart(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) {
    ++i;
  }
  text.remove_prefix(i);
  // from_chars takes a minus sign but not a plus sign.
  if (text.size() > 1 && text[0] == '+' && text[1] != '-') {
    text.remove_prefix(1);
  }
  return text;
}

} // namespace

std::string_view logTextWindow(const std::string &text) {
  return std::string_view(text).substr(0, maxLogTextLength);
}

std::string_view takeToken(std::string_view &cursor, std::string_view delimiters) {
  const std::size_t end = cursor.find_first_of(delimiters);
  if (end == std::string_view::npos) {
    const std::string_view token = cursor;
    cursor = {};
    return token;
  }
  const std::string_view token = cursor.substr(0, end);
  cursor.remove_prefix(end + 1);
  return token;
}

std::optional<std::string_view> takeField(std::string_view &cursor, std::string_view delimiters) {
  const std::size_t start = cursor.find_first_not_of(delimiters);
  if (start == std::string_view::npos) {
    cursor = {};
    return std::nullopt;
  }
  cursor.remove_prefix(start);
  return takeToken(cursor, delimiters);
}

void skipCharacters(std::string_view &cursor, std::size_t count) {
  cursor.remove_prefix(std::min(count, cursor.size()));
}

double readDouble(std::string_view text) {
  text = numberStart(text);
  double value = 0.0;
  const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
  // A number outside the range of double, such as "1e999", also reports an error and reads as 0.
  return result.ec == std::errc() ? value : 0.0;
}

float readFloat(std::string_view text) {
  double value = readDouble(text);
  // Infinities and NaN pass through unclamped; only finite values need the limit before the
  // narrowing cast.
  if (std::isfinite(value)) {
    value = std::clamp(value, -static_cast<double>(FLT_MAX), static_cast<double>(FLT_MAX));
  }
  return static_cast<float>(value);
}

std::int64_t readInteger(std::string_view text) {
  text = numberStart(text);
  std::int64_t value = 0;
  const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
  return result.ec == std::errc() ? value : 0;
}

} // namespace algorithm::helpers

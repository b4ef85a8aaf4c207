/*
 * Converts loosely typed JSON values to plain numbers, booleans and texts, and reads and writes
 * JSON without throwing on bad input. The numeric coercions lean on each other: integerValue
 * handles integers and texts itself and sends the rest through doubleValue and a clamp.
 */
#include "lxlocation/foundation/Value.h"

#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>

#include "wren/helpers/TextCursor.h"

namespace lxlocation {
namespace {

// Casting a double outside the 64-bit range is undefined, so the limits are tested first. The
// bound is 2^63, because the largest int64 has no exact double. NaN fails both comparisons and
// needs its own test. Within range the fraction is cut off: 2.75 gives 2.
std::int64_t clampToInteger(double number) {
  if (std::isnan(number)) {
    return 0;
  }
  if (number >= 9.2233720368547758e18) {
    return std::numeric_limits<std::int64_t>::max();
  }
  if (number <= -9.2233720368547758e18) {
    return std::numeric_limits<std::int64_t>::min();
  }
  return static_cast<std::int64_t>(number);
}

} // namespace

std::int64_t integerValue(const Value &value) {
  if (value.is_number_integer()) {
    // The library counts unsigned values as integers too, so they are picked out here and capped
    // before the signed cast. Neither branch goes through double, which would lose digits above
    // 2^53.
    if (value.is_number_unsigned()) {
      const auto number = value.get<std::uint64_t>();
      return number > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())
                 ? std::numeric_limits<std::int64_t>::max()
                 : static_cast<std::int64_t>(number);
    }
    return value.get<std::int64_t>();
  }
  if (value.is_string()) {
    return algorithm::helpers::readInteger(value.get_ref<const std::string &>());
  }
  return clampToInteger(doubleValue(value));
}

double doubleValue(const Value &value) {
  if (value.is_number()) {
    return value.get<double>();
  }
  if (value.is_boolean()) {
    return value.get<bool>() ? 1.0 : 0.0;
  }
  if (value.is_string()) {
    return algorithm::helpers::readDouble(value.get_ref<const std::string &>());
  }
  return 0.0;
}

bool boolValue(const Value &value) {
  if (value.is_boolean()) {
    return value.get<bool>();
  }
  if (value.is_number()) {
    return value.get<double>() != 0.0;
  }
  if (!value.is_string()) {
    return false;
  }
  const auto &text = value.get_ref<const std::string &>();
  std::size_t i = 0;
  while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) {
    ++i;
  }
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    ++i;
  }
  // Leading zeros are skipped so that the first other character decides: "007" reaches '7' and is
  // true, "0" runs out and is false, and "-0.5" stops at '.' and is false.
  while (i < text.size() && text[i] == '0') {
    ++i;
  }
  if (i >= text.size()) {
    return false;
  }
  const char c = text[i];
  return c == 'Y' || c == 'y' || c == 'T' || c == 't' || (c >= '1' && c <= '9');
}

std::optional<std::string> stringValue(const Value &value) {
  if (value.is_string()) {
    return value.get<std::string>();
  }
  if (value.is_boolean()) {
    return value.get<bool>() ? "1" : "0";
  }
  // Must come before the signed test, which also accepts unsigned values and would print those
  // above the int64 maximum as negative.
  if (value.is_number_unsigned()) {
    return std::to_string(value.get<std::uint64_t>());
  }
  if (value.is_number_integer()) {
    return std::to_string(value.get<std::int64_t>());
  }
  if (value.is_number_float()) {
    // The shortest text that reads back to the same double; to_chars ignores the locale.
    std::array<char, 32> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value.get<double>());
    return std::string(buffer.data(), result.ptr);
  }
  return std::nullopt;
}

std::string readableDump(const Value &value) {
  return value.dump(-1, ' ', false, Value::error_handler_t::replace);
}

// Takes one key per round: "data.hashedMACAddress" looks up "data", drops five characters, then
// looks up the rest. Arrays are not indexed, and a key that itself contains a dot cannot be
// reached. The result points into `value` and lives no longer than it does.
const Value *valueForKeyPath(const Value &value, std::string_view keyPath) {
  const Value *current = &value;
  while (true) {
    if (!current->is_object()) {
      return nullptr;
    }
    const auto dot = keyPath.find('.');
    const auto key = keyPath.substr(0, dot);
    const auto it = current->find(key);
    if (it == current->end()) {
      return nullptr;
    }
    current = &*it;
    if (dot == std::string_view::npos) {
      return current;
    }
    keyPath.remove_prefix(dot + 1);
  }
}

std::optional<Value> parseJson(std::string_view text) {
  // The parser itself keeps no call stack per level; the callback sees how many containers enclose
  // each new one, and a container too deep is dropped with all it holds before it is ever built.
  bool tooDeep = false;
  const auto limitDepth = [&tooDeep](int depth, Value::parse_event_t event, Value &) {
    // `depth` is 0 for the top-level container, so the 64th level reports 63 and is kept, while
    // the 65th reports 64 and is refused.
    if ((event == Value::parse_event_t::object_start || event == Value::parse_event_t::array_start) &&
        depth >= kMaxJsonDepth) {
      // Refusing a container only leaves it out and parsing goes on, so without this flag a
      // document with a hole in it would pass as valid.
      tooDeep = true;
      return false;
    }
    return true;
  };
  // The final false turns exceptions off; a syntax error yields a discarded value instead.
  Value parsed = Value::parse(text.begin(), text.end(), limitDepth, false);
  if (tooDeep || parsed.is_discarded()) {
    return std::nullopt;
  }
  return parsed;
}

} // namespace lxlocation

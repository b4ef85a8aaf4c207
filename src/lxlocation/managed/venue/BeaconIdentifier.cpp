/*
 * Converts a JSON number or string to a 16-bit beacon identifier and gives nothing for other
 * types, malformed text or values outside 0 to 65535. Fractions are cut off, not rounded.
 */
#include "lxlocation/managed/venue/BeaconIdentifier.h"

#include <charconv>
#include <cmath>
#include <string>
#include <system_error>

namespace lxlocation {
namespace {

std::optional<std::uint16_t> inRange(double number) {
  // NaN would pass both range comparisons below, and converting it to an integer is undefined.
  if (!std::isfinite(number)) {
    return std::nullopt;
  }
  // Truncation comes before the range check, so 65535.9 gives 65535 and -0.5 gives 0, while 65536
  // and -1 are refused.
  const double whole = std::trunc(number);
  if (whole < 0.0 || whole > 65535.0) {
    return std::nullopt;
  }
  return static_cast<std::uint16_t>(whole);
}

} // namespace

std::optional<std::uint16_t> beaconIdentifierValue(const Value &identifier) {
  if (identifier.is_number_unsigned()) {
    const auto number = identifier.get<std::uint64_t>();
    return number <= 65535 ? std::optional<std::uint16_t>(static_cast<std::uint16_t>(number)) : std::nullopt;
  }
  if (identifier.is_number()) {
    return inRange(identifier.get<double>());
  }
  if (!identifier.is_string()) {
    return std::nullopt;
  }
  const auto &text = identifier.get_ref<const std::string &>();
  const char *begin = text.data();
  const char *end = text.data() + text.size();
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    std::uint32_t number = 0;
    const auto result = std::from_chars(begin + 2, end, number, 16);
    // Parsing must reach the end of the text, so "0x1G" is refused rather than read as 1.
    if (result.ec != std::errc() || result.ptr != end || number > 65535) {
      return std::nullopt;
    }
    return static_cast<std::uint16_t>(number);
  }
  // Decimal only: no sign, no exponent, at most a fraction ("12.0" is 12).
  if (text.empty() || text[0] < '0' || text[0] > '9') {
    return std::nullopt;
  }
  double number = 0.0;
  // The fixed format stops at an exponent, so "1e3" leaves text over and is refused.
  const auto result = std::from_chars(begin, end, number, std::chars_format::fixed);
  if (result.ec != std::errc() || result.ptr != end) {
    return std::nullopt;
  }
  return inRange(number);
}

} // namespace lxlocation

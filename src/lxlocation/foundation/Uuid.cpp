/*
 * Converts between the dashed hexadecimal text of a UUID and its 16 bytes. Reading is strict about
 * length and dash positions, and writing puts the dashes back at the same places.
 */
#include "lxlocation/foundation/Uuid.h"

#include "lxlocation/foundation/Hex.h"

namespace lxlocation {
namespace {

bool isDashPosition(std::size_t i) { return i == 8 || i == 13 || i == 18 || i == 23; }

} // namespace

std::optional<Uuid> Uuid::fromString(std::string_view text) {
  if (text.size() != 36) {
    return std::nullopt;
  }
  Bytes bytes{};
  // Counts digits without the dashes. The fixed length leaves 36 - 4 = 32 of them, so nibble / 2
  // stays within 0 to 15.
  std::size_t nibble = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (isDashPosition(i)) {
      if (text[i] != '-') {
        return std::nullopt;
      }
      continue;
    }
    const int digit = hexDigitValue(text[i]);
    if (digit < 0) {
      return std::nullopt;
    }
    // The even digit fills the high half and the odd one the low: "f7" gives 0xF0, then 0xF7.
    bytes[nibble / 2] = static_cast<std::uint8_t>(bytes[nibble / 2] | (nibble % 2 == 0 ? digit << 4 : digit));
    ++nibble;
  }
  return Uuid(bytes);
}

std::string Uuid::UUIDString() const {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string text;
  text.reserve(36);
  for (std::size_t i = 0; i < bytes_.size(); ++i) {
    // Counted in bytes, these are text positions 8, 13, 18 and 23.
    if (i == 4 || i == 6 || i == 8 || i == 10) {
      text.push_back('-');
    }
    text.push_back(kDigits[bytes_[i] >> 4]);
    text.push_back(kDigits[bytes_[i] & 0x0F]);
  }
  return text;
}

} // namespace lxlocation

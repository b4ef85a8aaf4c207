#pragma once

#include <array>
#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace lxlocation {

// A 128-bit UUID. Its text is the canonical 8-4-4-4-12 form in upper case, as the phone prints it.
class Uuid {
public:
  using Bytes = std::array<std::uint8_t, 16>;

  // The nil UUID (all zero).
  Uuid() = default;
  explicit Uuid(const Bytes &bytes) : bytes_(bytes) {}

  // Reads the 8-4-4-4-12 hexadecimal text in either case; nothing for any other text.
  static std::optional<Uuid> fromString(std::string_view text);

  const Bytes &bytes() const { return bytes_; }
  std::string UUIDString() const;

  friend auto operator<=>(const Uuid &, const Uuid &) = default;

private:
  Bytes bytes_{};
};

} // namespace lxlocation

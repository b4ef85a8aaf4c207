/*
 * Runs a table of identifiers through beaconIdentifierValue, pairing accepted inputs at the edges
 * of 0...65535 with the inputs just beyond them.
 */
#include "lxlocation/managed/venue/BeaconIdentifier.h"

#include <gtest/gtest.h>

namespace lxlocation {
namespace {

TEST(BeaconIdentifier, ReadsNumbersHexadecimalAndDecimalTexts) {
  struct Case {
    Value identifier;
    // Nothing here means the identifier must be refused. A fraction is no reason to refuse: 12.7
    // reads as 12.
    std::optional<std::uint16_t> expected;
  };
  const Case cases[] = {
      {12, 12},
      {65535, 65535},
      {65536, std::nullopt},
      {-1, std::nullopt},
      {12.7, 12},
      // Texts without a prefix are decimal: "12" is twelve, never eighteen.
      {"12", 12},
      {"0012", 12},
      {"12.0", 12},
      {"65535", 65535},
      {"65536", std::nullopt},
      {"0x12", 18},
      {"0X1a", 26},
      {"0xFFFF", 65535},
      {"0x10000", std::nullopt},
      {"0x", std::nullopt},
      {"-3", std::nullopt},
      {"12abc", std::nullopt},
      {"1e3", std::nullopt},
      {" 12", std::nullopt},
      {"", std::nullopt},
      {"nan", std::nullopt},
      {Value(), std::nullopt},
      {true, std::nullopt},
      {Value::array({1}), std::nullopt},
  };
  for (const Case &c : cases) {
    // The loop shares one assertion line, so the dumped identifier is what tells a failing case
    // from the others.
    EXPECT_EQ(beaconIdentifierValue(c.identifier), c.expected) << c.identifier.dump();
  }
}

} // namespace
} // namespace lxlocation

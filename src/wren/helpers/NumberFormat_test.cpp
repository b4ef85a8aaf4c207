/*
 * Compares the two formatters with snprintf over a table of values, then repeats a few fixed texts
 * under a locale with a decimal comma.
 */
#include "wren/helpers/NumberFormat.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdio>

#include "wrentest/ScopedCommaLocale.h"

namespace algorithm::helpers {
namespace {

struct FormatCase {
  double value;
  int digits;
};

// The formatter must agree with printf in the "C" locale.
TEST(NumberFormat, AgreesWithPrintfInTheClassicLocale) {
  const FormatCase cases[] = {{0.0, 6},     {1.0, 6},       {-2.5, 3},       {47.1234567891, 10},
                              {1e-7, 4},    {123456789, 4}, {0.1 + 0.2, 17}, {-0.0, 6},
                              {9.99999, 3}, {1e300, 6},     {3.14159, 1},    {100.0, 0}};
  for (const FormatCase &c : cases) {
    char expected[64];
    // The same minimum of one digit is applied here, so the case {100.0, 0} expects "1e+02" from
    // both sides.
    std::snprintf(expected, sizeof expected, "%.*g", c.digits < 1 ? 1 : c.digits, c.value);
    EXPECT_EQ(formatSignificant(c.value, c.digits), expected) << c.value << " with " << c.digits;
    // In fixed notation 1e300 has 301 digits before the point and would not fit the 64 bytes, so
    // 1.0 stands in for it.
    std::snprintf(expected, sizeof expected, "%f", c.value > 1e20 ? 1.0 : c.value);
    EXPECT_EQ(formatFixed(c.value > 1e20 ? 1.0 : c.value), expected) << c.value;
  }
  EXPECT_EQ(formatFixed(2.0, 2), "2.00");
  EXPECT_EQ(formatSignificant(NAN, 6), "nan");
  EXPECT_EQ(formatSignificant(INFINITY, 6), "inf");
}

TEST(NumberFormat, IgnoresTheHostLocale) {
  const wrentest::ScopedCommaLocale commaLocale;
  // setlocale returns null when the host lacks this locale; the expectations hold either way, and
  // only a successful change is undone.
  const bool cLocaleChanged = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
  EXPECT_EQ(formatSignificant(1234.5, 6), "1234.5");
  EXPECT_EQ(formatFixed(1234.5), "1234.500000");
  if (cLocaleChanged) {
    std::setlocale(LC_NUMERIC, "C");
  }
}

} // namespace
} // namespace algorithm::helpers

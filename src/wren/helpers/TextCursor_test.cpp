/*
 * Pins down how the cursor moves and how forgiving the number readers are. The token tests reuse
 * one cursor through several calls, so each expectation depends on the calls before it. The number
 * tests read independent texts.
 */
#include "wren/helpers/TextCursor.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <string>

namespace algorithm::helpers {
namespace {

TEST(TextCursor, TakesTokensUpToEachDelimiterAndStopsAtTheEnd) {
  std::string_view cursor = "[1.5,abc]rest";
  cursor.remove_prefix(1);
  EXPECT_EQ(takeToken(cursor, ","), "1.5");
  EXPECT_EQ(takeToken(cursor, "]"), "abc");
  EXPECT_EQ(cursor, "rest");
  EXPECT_EQ(takeToken(cursor, ","), "rest");
  EXPECT_TRUE(cursor.empty());
  // Taking from an exhausted cursor gives an empty token again, so a caller cannot tell it from an
  // empty last token; takeField returns nullopt instead.
  EXPECT_EQ(takeToken(cursor, ","), "");
  EXPECT_TRUE(cursor.empty());
}

TEST(TextCursor, FieldsTreatARunOfDelimitersAsOneAndEndWithTheText) {
  std::string_view cursor = ",,1,,2,";
  EXPECT_EQ(takeField(cursor, ","), "1");
  EXPECT_EQ(takeField(cursor, ","), "2");
  EXPECT_EQ(takeField(cursor, ","), std::nullopt);
  EXPECT_TRUE(cursor.empty());
  EXPECT_EQ(takeField(cursor, ","), std::nullopt);
}

TEST(TextCursor, ReadsNumbersLeniently) {
  struct Case {
    std::string text;
    double real;
    std::int64_t integer;
  };
  // Real and integer results differ where the integer reader stops early: "1e3" is 1000 as a
  // double but 1 as an integer. 4294967396 is 2^32 + 100, so a 32-bit reader could not return it.
  const Case cases[] = {
      {"12.5", 12.5, 12},
      {"  -3", -3, -3},
      {"+7", 7, 7},
      {"abc", 0, 0},
      {"", 0, 0},
      {"100.0", 100, 100},
      {"4294967396", 4294967396.0, 4294967396LL},
      {"1e3", 1000, 1},
      {"-", 0, 0},
      {"9x", 9, 9},
  };
  for (const Case &c : cases) {
    EXPECT_DOUBLE_EQ(readDouble(c.text), c.real) << c.text;
    EXPECT_EQ(readInteger(c.text), c.integer) << c.text;
  }
}

TEST(TextCursor, FloatFieldsSaturateInsteadOfOverflowing) {
  EXPECT_EQ(readFloat("1e300"), FLT_MAX);
  EXPECT_EQ(readFloat("-1e300"), -FLT_MAX);
  EXPECT_EQ(readFloat("-67.5"), -67.5f);
  EXPECT_EQ(readFloat("x"), 0.0f);
  EXPECT_TRUE(std::isinf(readFloat("inf")));
}

TEST(TextCursor, NeverReadsPastTheView) {
  const std::string text = "123456";
  // The digits continue beyond the view, so a reader that relied on a terminator would return
  // 123456.
  EXPECT_EQ(readInteger(std::string_view(text).substr(0, 3)), 123);
  EXPECT_DOUBLE_EQ(readDouble(std::string_view(text).substr(0, 2)), 12.0);
}

} // namespace
} // namespace algorithm::helpers

/*
 * Exercises the text, file and number helpers, mostly through tables of inputs and expected
 * results. Each loop streams its input into the assertion so that a failing row can be identified.
 * The file tests work on real files in a temporary directory that their fixture creates and
 * removes around each test. The expected values favour boundaries: rounding thresholds, empty
 * ranges, extreme integers and the sign of zero.
 */
#include "wren/helpers/TextHelpers.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "wren/helpers/DiagnosticSink.h"
#include "wren/helpers/NumberFormat.h"
#include "wrentest/ScopedCommaLocale.h"

namespace algorithm::helpers {
namespace {

TEST(TextHelpers, NumberTexts) {
  EXPECT_EQ(toString(2.5), "2.500000");
  EXPECT_EQ(toString(3.14159, 4), "3.14");
  EXPECT_EQ(toString(3.14159, 100), "3.141590");
  // The sign and the point count toward the length, so three characters of "-1.000000" are "-1.".
  EXPECT_EQ(toString(-1.0f, 3), "-1.");
  EXPECT_EQ(toString(0.1f), "0.100000");
  EXPECT_EQ(toString(-7), "-7");
  EXPECT_EQ(toString(-9000000000L), "-9000000000");
  EXPECT_EQ(toString(18446744073709551615UL), "18446744073709551615");
  EXPECT_EQ(toString(true), "true");
  EXPECT_EQ(toString(false), "false");
  EXPECT_EQ(toHexString(255), "0x00FF");
  // Four digits are a minimum, not a limit; a fifth digit is kept.
  EXPECT_EQ(toHexString(0x12345), "0x12345");
  EXPECT_EQ(toHexString(-1), "0xFFFFFFFF");
  EXPECT_EQ(toHexString(static_cast<unsigned short>(0xBEEF)), "0xBEEF");
}

TEST(TextHelpers, NumberTextsIgnoreTheHostLocale) {
  const wrentest::ScopedCommaLocale commaLocale;
  EXPECT_EQ(toString(1.5, 3), "1.5");
  EXPECT_EQ(clampAndReason(1.5, EVAL_FALLING, 0, 3, "age"),
            "age: 0.500000 <= 0.000000 < 1.500000 < 3.000000");
}

TEST(TextHelpers, Atob) {
  struct Case {
    const char *text;
    bool expected;
  };
  // Only the first character counts, and leading white space is not skipped, which is why " 1" is
  // false.
  const Case cases[] = {{"T", true},  {"true", true}, {"Yes", true},    {"y", true},
                        {"1", true},  {"t", true},    {"false", false}, {"No", false},
                        {"0", false}, {"", false},    {" 1", false},    {nullptr, false}};
  for (const Case &c : cases) {
    EXPECT_EQ(atob(c.text), c.expected) << (c.text ? c.text : "null");
  }
}

TEST(TextHelpers, OddAndSign) {
  // The lowest bit of -3 is set in two's complement, so the bit test works for negative numbers,
  // where -3 % 2 would give -1.
  EXPECT_TRUE(isodd(-3));
  EXPECT_TRUE(isodd(LONG_MAX));
  EXPECT_FALSE(isodd(0));
  EXPECT_FALSE(isodd(-4));
  EXPECT_EQ(signum(2.5f), 1);
  EXPECT_EQ(signum(-0.001f), -1);
  EXPECT_EQ(signum(0.0f), 0);
  EXPECT_EQ(signum(-0.0f), 0);
}

TEST(TextHelpers, UpperCaseAndComparison) {
  EXPECT_EQ(StringToUpper("abc-Xyz 1"), "ABC-XYZ 1");
  struct Case {
    const char *a;
    const char *b;
    int sign;
  };
  // The underscore row shows the direction of the case mapping: '_' lies above 'A' but below 'a',
  // so it sorts after "a" only because both sides are upper-cased.
  const Case cases[] = {{"abc", "ABC", 0}, {"abc", "abd", -1}, {"ab", "abc", -1}, {"abc", "AB", 1},
                        {"b", "A", 1},     {"", "", 0},        {"", "a", -1},     {"_", "a", 1}};
  for (const Case &c : cases) {
    const int result = stringCompareIgnoreCase(c.a, c.b);
    // Reduces the result to its sign, since the header promises no particular magnitude.
    EXPECT_EQ((result > 0) - (result < 0), c.sign) << c.a << " vs " << c.b;
  }
  const std::string empty;
  const std::string text = "x";
  EXPECT_TRUE(stringIsNullOrEmpty(nullptr));
  EXPECT_TRUE(stringIsNullOrEmpty(&empty));
  EXPECT_FALSE(stringIsNullOrEmpty(&text));
}

TEST(TextHelpers, Trims) {
  struct Case {
    const char *text;
    const char *left;
    const char *right;
    const char *both;
  };
  const Case cases[] = {
      {"  \t a b \r\n", "a b \r\n", "  \t a b", "a b"},
      {"\v\f", "", "", ""},
      {"", "", "", ""},
      {"x", "x", "x", "x"},
  };
  for (const Case &c : cases) {
    std::string left = c.text;
    std::string right = c.text;
    std::string both = c.text;
    // Comparing addresses shows that the functions return the caller's own string and not a copy.
    EXPECT_EQ(&ltrim(left), &left);
    EXPECT_EQ(&rtrim(right), &right);
    EXPECT_EQ(&trim(both), &both);
    EXPECT_EQ(left, c.left);
    EXPECT_EQ(right, c.right);
    EXPECT_EQ(both, c.both);
  }
}

// Gives each test its own directory, named after the test, so tests of this fixture do not find
// each other's files.
class ContentsOfFile : public ::testing::Test {
protected:
  void SetUp() override {
    directory_ =
        std::filesystem::temp_directory_path() /
        ("wren_contents_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::filesystem::create_directories(directory_);
  }
  void TearDown() override { std::filesystem::remove_all(directory_); }

  std::string write(const std::string &name, const std::string &bytes) {
    const std::filesystem::path path = directory_ / name;
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before its path is handed out.
    std::ofstream(path, std::ios::binary) << bytes;
    return path.string();
  }

  std::filesystem::path directory_;
};

TEST_F(ContentsOfFile, ReadsEveryByte) {
  std::string bytes = "line one\r\nline two\n";
  // Appended on its own because a null inside the literal would end the text there. Together with
  // the "\r\n" it checks that bytes pass through untranslated.
  bytes += '\0';
  bytes += std::string(40000, 'z'); // more than one read
  // Old content makes the test fail if contentsOfFile appends without clearing first; the empty
  // file below relies on the same effect.
  std::string out = "previous";
  EXPECT_TRUE(contentsOfFile(write("data.csv", bytes), out));
  EXPECT_EQ(out, bytes);

  EXPECT_TRUE(contentsOfFile(write("empty.csv", ""), out));
  EXPECT_EQ(out, "");
}

TEST_F(ContentsOfFile, ReportsFailureAndKeepsTheErrorText) {
  std::string out = "previous";
  EXPECT_FALSE(contentsOfFile((directory_ / "missing.csv").string(), out));
  EXPECT_EQ(out, "contentsOfFile: Unable to open file!");

  // A directory opens but cannot be read.
  EXPECT_FALSE(contentsOfFile(directory_.string(), out));
  // This text comes from the bad() check after the read loop, so the open itself must have
  // succeeded.
  EXPECT_EQ(out, "contentsOfFile: Reading error!");
}

TEST(TextHelpers, Clamp) {
  EXPECT_EQ(clamp(5, 0, 10), 5);
  EXPECT_EQ(clamp(-1, 0, 10), 0);
  EXPECT_EQ(clamp(25, 0, 10), 10);
}

TEST(TextHelpers, ClampAndScale) {
  struct Case {
    double value;
    // An int lets a row hold a plain number such as 7, which is cast to EvalType in the loop and
    // takes the default branch.
    int mode;
    double low;
    double high;
    double expected;
  };
  // For 4 in [2, 10] the rising score is (4 - 2) / 8 = 0.25 and the falling one 1 - 0.25 = 0.75.
  // Rows with mode 2 or 7 expect the clamped value without scaling.
  const Case cases[] = {
      {1.5, EVAL_RISING, 0, 3, 0.5},
      {1.5, EVAL_FALLING, 0, 3, 0.5},
      {4, EVAL_RISING, 2, 10, 0.25},
      {4, EVAL_FALLING, 2, 10, 0.75},
      {-5, EVAL_RISING, 0, 3, 0},
      {99, EVAL_RISING, 0, 3, 1},
      {99, EVAL_FALLING, 0, 3, 0},
      {99, 7, 0, 3, 3},
      {-5, 2, 0, 3, 0},
      {1.5, 2, 0, 3, 1.5},
      // An empty range is a step at its bound, never a division by zero.
      {1, EVAL_RISING, 2, 2, 0},
      {2, EVAL_RISING, 2, 2, 1},
      {3, EVAL_RISING, 2, 2, 1},
      {1, EVAL_FALLING, 2, 2, 1},
      {3, EVAL_FALLING, 2, 2, 0},
      {3, 2, 2, 2, 2},
  };
  for (const Case &c : cases) {
    const double result = clampAndScale(c.value, static_cast<EvalType>(c.mode), c.low, c.high);
    EXPECT_DOUBLE_EQ(result, c.expected)
        << c.value << " mode " << c.mode << " in " << c.low << ".." << c.high;
  }
}

TEST(TextHelpers, ClampAndReason) {
  EXPECT_EQ(clampAndReason(1.5, EVAL_FALLING, 0, 3, "age"),
            "age: 0.500000 <= 0.000000 < 1.500000 < 3.000000");
  // The rising text lists the high bound first and the low bound last, the reverse of the falling
  // text.
  EXPECT_EQ(clampAndReason(4, EVAL_RISING, 2, 10, "n"), "n: 0.250000 <= 10.000000 > 4.000000 > 2.000000");
  EXPECT_EQ(clampAndReason(4, static_cast<EvalType>(2), 2, 10, "n"), "");
  // The value 5 is shown as 2 because the text prints the clamped value, while the step still
  // scores it as 1.
  EXPECT_EQ(clampAndReason(5, EVAL_RISING, 2, 2, "n"), "n: 1.000000 <= 2.000000 > 2.000000 > 2.000000");
}

TEST(TextHelpers, ConfidenceMarkGoesToTheDiagnosticText) {
  DiagnosticCapture capture;
  logConfidenceChar(0.79f);
  EXPECT_EQ(capture.text(), "\u2620\uFE0F");
  // Without this the second expectation would see both marks.
  capture.clear();
  logConfidenceChar(0.8f);
  EXPECT_EQ(capture.text(), "\u2705");
}

TEST(TextHelpers, RoundAngleTo45) {
  struct Case {
    double angle;
    double expected;
  };
  // 67 leaves a remainder of 22 and falls back to 45; 68 leaves 23 and rises to 90. 359 gives 360,
  // as the result is not wrapped to 0. Halves round away from 0, so -22.5 mirrors 22.5.
  const Case cases[] = {{67, 45},   {68, 90},     {-68, -90}, {-67, -45}, {22.4, 0},
                        {22.5, 45}, {-22.5, -45}, {0, 0},     {180, 180}, {202, 180},
                        {203, 225}, {359, 360},   {-10, 0},   {-0.3, 0},  {-22.4, 0}};
  for (const Case &c : cases) {
    const double result = roundAngleTo45(c.angle);
    // Equality treats 0 and -0 as the same, so this check alone would miss a negative zero; the
    // text comparison below catches it.
    EXPECT_EQ(result, c.expected) << c.angle;
    // A zero result is a plain 0, never -0, so it prints as "0.000000".
    EXPECT_EQ(formatFixed(result), formatFixed(c.expected)) << c.angle;
  }
}

TEST(TextHelpers, RoundWithMultiple) {
  struct Case {
    int value;
    int multiple;
    int expected;
  };
  // A multiple of 0 returns the value untouched, and the sign of the multiple is ignored: -7 by -5
  // has magnitude 7, remainder 2 and result -5. 113 by 45 leaves exactly 23 and so rises from 90
  // to 135.
  const Case cases[] = {{7, 0, 7},      {22, 45, 0},  {23, 45, 45},  {-23, 45, -45}, {100, 45, 90},
                        {113, 45, 135}, {27, 10, 20}, {100, 30, 90}, {-7, -5, -5},   {INT_MIN, 1, INT_MIN}};
  for (const Case &c : cases) {
    EXPECT_EQ(roundWithMultiple(c.value, c.multiple), c.expected) << c.value << " by " << c.multiple;
  }
}

TEST(TextHelpers, NormalizeToRange) {
  struct Case {
    double value;
    double low;
    double high;
    double expected;
  };
  // The upper bound is excluded, so 360 becomes 0. Adding 360 to -1e-15 rounds to 360 itself,
  // which must also come back as 0. The last row has empty, reversed and subnormal ranges, all of
  // which leave 5 unchanged.
  const Case cases[] = {
      {370, 0, 360, 10},      {-10, 0, 360, 350},      {360, 0, 360, 0},       {720, 0, 360, 0},
      {190, -180, 180, -170}, {-180, -180, 180, -180}, {180, -180, 180, -180}, {-1e-15, 0, 360, 0},
      {5, 3, 3, 5},           {5, 10, 0, 5},           {5, 0, 1e-320, 5},
  };
  for (const Case &c : cases) {
    EXPECT_DOUBLE_EQ(normalizeToRange(c.value, c.low, c.high), c.expected)
        << c.value << " in " << c.low << ".." << c.high;
  }
}

} // namespace
} // namespace algorithm::helpers

/*
 * Pins down the coercions, key paths and JSON parsing that the rest of the library relies on.
 * Tables of cases run under SCOPED_TRACE, so a failure names its input. The depth tests build
 * documents just at and just past kMaxJsonDepth, and write the accepted ones back to show that
 * nothing was dropped.
 */
#include "lxlocation/foundation/Value.h"

#include <limits>

#include <gtest/gtest.h>

#include "lxlocation/testing/HostileInput.h"

#include "wrentest/ScopedCommaLocale.h"

namespace lxlocation {
namespace {

// One JSON text and what each of the four coercions must make of it; `text` is empty where a value
// has no text form.
struct CoercionCase {
  const char *json;
  std::int64_t integer;
  double number;
  bool boolean;
  std::optional<std::string> text;
};

TEST(ValueTest, CoercesAsThePhoneDoes) {
  const CoercionCase cases[] = {
      {"42", 42, 42.0, true, "42"},
      {"-7", -7, -7.0, true, "-7"},
      {"2.75", 2, 2.75, true, "2.75"},
      {"0.1", 0, 0.1, true, "0.1"},
      {"0", 0, 0.0, false, "0"},
      {"true", 1, 1.0, true, "1"},
      {"false", 0, 0.0, false, "0"},
      {"\"12abc\"", 12, 12.0, true, "12abc"},
      {"\" 3.5\"", 3, 3.5, true, " 3.5"},
      {"\"abc\"", 0, 0.0, false, "abc"},
      {"\"YES\"", 0, 0.0, true, "YES"},
      {"\"true\"", 0, 0.0, true, "true"},
      {"\"no\"", 0, 0.0, false, "no"},
      {"\"007\"", 7, 7.0, true, "007"},
      {"null", 0, 0.0, false, std::nullopt},
      {"[1]", 0, 0.0, false, std::nullopt},
      {"{\"a\":1}", 0, 0.0, false, std::nullopt},
  };
  // The coercions are independent of one another: "YES" has no leading number and so is 0, yet it
  // is true, and " 3.5" keeps its blank as a text while reading as 3.5.
  for (const auto &c : cases) {
    SCOPED_TRACE(c.json);
    const Value value = Value::parse(c.json);
    EXPECT_EQ(integerValue(value), c.integer);
    EXPECT_DOUBLE_EQ(doubleValue(value), c.number);
    EXPECT_EQ(boolValue(value), c.boolean);
    EXPECT_EQ(stringValue(value), c.text);
  }
}

TEST(ValueTest, LargeNumbersSaturateInsteadOfOverflowing) {
  EXPECT_EQ(integerValue(Value(1e30)), std::numeric_limits<std::int64_t>::max());
  EXPECT_EQ(integerValue(Value(-1e30)), std::numeric_limits<std::int64_t>::min());
  // This value takes the unsigned branch, not the double clamp; a bare cast would turn it into -1.
  EXPECT_EQ(integerValue(Value(std::numeric_limits<std::uint64_t>::max())),
            std::numeric_limits<std::int64_t>::max());
  EXPECT_EQ(integerValue(Value(std::numeric_limits<double>::quiet_NaN())), 0);
}

// Code that followed a decimal-comma locale would write "2,5", or stop reading at the point and
// return 2.
TEST(ValueTest, TextsIgnoreTheHostLocale) {
  const wrentest::ScopedCommaLocale comma;
  EXPECT_EQ(stringValue(Value(2.5)), "2.5");
  EXPECT_DOUBLE_EQ(doubleValue(Value("2.5")), 2.5);
}

TEST(ValueTest, ReadsKeyPaths) {
  const Value value = Value::parse(R"({"data": {"hashedMACAddress": "ab", "n": [1]}, "top": 3})");
  ASSERT_NE(valueForKeyPath(value, "data.hashedMACAddress"), nullptr);
  EXPECT_EQ(*valueForKeyPath(value, "data.hashedMACAddress"), "ab");
  EXPECT_EQ(*valueForKeyPath(value, "top"), 3);
  EXPECT_EQ(valueForKeyPath(value, "data.missing"), nullptr);
  // A path fails when it has to step into something other than a dictionary: here a number, next
  // an array, even though the array has an element 0.
  EXPECT_EQ(valueForKeyPath(value, "top.deeper"), nullptr);
  EXPECT_EQ(valueForKeyPath(value, "data.n.0"), nullptr);
  EXPECT_EQ(valueForKeyPath(Value::parse("[1]"), "a"), nullptr);
}

TEST(ValueTest, ParsesOnlyValidJson) {
  EXPECT_EQ(parseJson(R"({"a": 1})"), Value::parse(R"({"a": 1})"));
  EXPECT_EQ(parseJson("{\"a\": "), std::nullopt);
  EXPECT_EQ(parseJson(""), std::nullopt);
}

TEST(ValueTest, RefusesDocumentsNestedDeeperThanTheLimit) {
  using testing::HostileInput;
  // Builds `depth` levels, the innermost being "{}": a depth of 3 gives {"a":{"a":{}}}. The depth
  // must be at least 1, since `depth - 1` would wrap around at 0.
  const auto nestedDictionaries = [](std::size_t depth) {
    std::string text;
    for (std::size_t level = 1; level < depth; ++level) {
      text += R"({"a":)";
    }
    return text + "{}" + std::string(depth - 1, '}');
  };
  const std::size_t limit = kMaxJsonDepth;
  // The mixed cases show that every enclosing container counts: a dictionary or array around 64
  // nested arrays makes 65 levels. The shallow siblings are closed before the deep one opens, so
  // they neither add to its depth nor hide it.
  const struct {
    const char *name;
    std::string text;
    bool parses;
  } cases[] = {
      {"arrays at the limit", HostileInput::nestedArrays(limit), true},
      {"arrays one deeper", HostileInput::nestedArrays(limit + 1), false},
      {"dictionaries at the limit", nestedDictionaries(limit), true},
      {"dictionaries one deeper", nestedDictionaries(limit + 1), false},
      {"a member one deeper", HostileInput::dictionaryWithNestedArrays("a", limit), false},
      {"deep after a shallow sibling", "[[1],[2]," + HostileInput::nestedArrays(limit) + "]", false},
      {"stack-breaking depth", HostileInput::nestedArrays(HostileInput::kStackBreakingDepth), false},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    const auto parsed = parseJson(c.text);
    EXPECT_EQ(parsed.has_value(), c.parses);
    // Comparing texts works because the accepted inputs are written without blanks, exactly as
    // dump() writes them.
    if (parsed) {
      // What is kept can be copied and written back whole.
      EXPECT_EQ(Value(*parsed).dump(), c.text);
    }
  }
}

// A map sorted by key would put "a" first.
TEST(ValueTest, DictionariesKeepInsertionOrder) {
  Value value = Value::object();
  value["z"] = 1;
  value["a"] = 2;
  EXPECT_EQ(value.dump(), R"({"z":1,"a":2})");
}

} // namespace
} // namespace lxlocation

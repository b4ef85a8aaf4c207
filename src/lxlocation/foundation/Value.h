#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace lxlocation {

// A JSON value: the SDK's dictionaries, arrays, numbers and texts. Insertion-ordered, so a dictionary
// keeps the order its members were set in, and its texts are the same every run.
using Value = nlohmann::ordered_json;

// Coercions as the phone's numbers and texts answer them: a number converts, a text is read as a
// leading number ("12abc" is 12, "abc" is 0), a boolean is 0 or 1, anything else is 0.
std::int64_t integerValue(const Value &value);
double doubleValue(const Value &value);
// A number is true when not zero; a text when it starts with "Y", "y", "T", "t" or a non-zero digit
// (after optional blanks and sign); anything else is false.
bool boolValue(const Value &value);
// A text as it stands, a number in its decimal text (in the "C" locale), a boolean as "1" or "0";
// nothing for null, arrays and dictionaries.
std::optional<std::string> stringValue(const Value &value);

// The value as compact JSON text for a person (a log line, a settings report): bytes that are not
// UTF-8, such as a Latin-1 file name, become U+FFFD instead of throwing as a plain dump does.
std::string readableDump(const Value &value);

// The member at a dotted key path ("data.hashedMACAddress"), or nullptr when any step is missing or is
// not a dictionary.
const Value *valueForKeyPath(const Value &value, std::string_view keyPath);

// The deepest nesting of arrays and dictionaries a document may have (a top-level array is one level).
// Copying or writing a value recurses once per level, so deeper documents are refused as they are read.
inline constexpr int kMaxJsonDepth = 64;

// Parses a JSON text; nothing when it is not valid JSON or nests deeper than kMaxJsonDepth.
std::optional<Value> parseJson(std::string_view text);

} // namespace lxlocation

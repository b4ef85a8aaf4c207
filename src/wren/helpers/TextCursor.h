#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace algorithm::helpers {

// Lenient, bounded readers for the engine's log texts. They never read past the end of the text and
// never throw: a token that holds no number reads as 0.

// The part of a whole log text that the value readers look at: its first 5000 characters at most.
std::string_view logTextWindow(const std::string &text);

// Returns the text before the first character of `delimiters` and moves `cursor` past that delimiter.
// When no delimiter is left, returns the whole rest and leaves `cursor` empty.
std::string_view takeToken(std::string_view &cursor, std::string_view delimiters);

// The next field where a run of delimiters counts as one: leading delimiters are skipped, then the
// token up to the next delimiter is taken. Nothing once the text has ended, so a short text leaves the
// fields it lacks at their defaults.
std::optional<std::string_view> takeField(std::string_view &cursor, std::string_view delimiters);

// Moves `cursor` past its first `count` characters, or to its end when it holds fewer.
void skipCharacters(std::string_view &cursor, std::size_t count);

// The decimal number at the start of `text` (after white space), or 0.
double readDouble(std::string_view text);

// The same, for a single-precision field: values beyond the float range saturate at its largest
// finite value instead of overflowing the conversion.
float readFloat(std::string_view text);

// The integer at the start of `text` (after white space), 64 bits, or 0. "100.0" reads as 100.
std::int64_t readInteger(std::string_view text);

} // namespace algorithm::helpers

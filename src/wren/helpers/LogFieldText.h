#pragma once

#include <string>
#include <string_view>

namespace algorithm::helpers {

// A text of outside origin as written into one field of an engine log line. CR, LF and TAB, which end
// a line or a field, and each character of `delimiters`, which ends the field's own part, become
// blanks: the text reads back in its place and never starts another record. Lines already stored
// read as before, as the line syntax is unchanged.
std::string logFieldText(std::string_view text, std::string_view delimiters = {});

} // namespace algorithm::helpers

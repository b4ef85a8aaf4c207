/*
 * Blanks separators one for one in a copy, so length is kept.
 */
#include "wren/helpers/LogFieldText.h"

namespace algorithm::helpers {

std::string logFieldText(std::string_view text, std::string_view delimiters) {
  std::string field(text);
  for (char &c : field) {
    // Empty `delimiters` never match; CR, LF and TAB still do.
    if (c == '\r' || c == '\n' || c == '\t' || delimiters.find(c) != std::string_view::npos) {
      c = ' ';
    }
  }
  return field;
}

} // namespace algorithm::helpers

/*
 * Both formatters raise a digit count that is too small to its minimum, then share one
 * std::to_chars call, whose output does not depend on the locale.
 */
#include "wren/helpers/NumberFormat.h"

#include <charconv>
#include <cmath>

namespace algorithm::helpers {
namespace {

std::string format(double value, std::chars_format style, int precision) {
  if (std::isnan(value)) {
    return std::signbit(value) ? "-nan" : "nan";
  }
  // Fixed notation of 1e308 needs 309 digits before the point.
  char buffer[400];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, style, precision);
  // to_chars writes no terminating null, so result.ptr marks where the text ends.
  return std::string(buffer, result.ptr);
}

} // namespace

std::string formatSignificant(double value, int digits) {
  return format(value, std::chars_format::general, digits < 1 ? 1 : digits);
}

std::string formatFixed(double value, int decimals) {
  return format(value, std::chars_format::fixed, decimals < 0 ? 0 : decimals);
}

} // namespace algorithm::helpers

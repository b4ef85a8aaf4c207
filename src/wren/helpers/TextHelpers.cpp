/*
 * Turns values into text, compares and edits strings, reads files, and clamps, scales or rounds
 * numbers. The functions keep no state between calls; results come back by value or through a
 * string the caller passes in. Floating-point texts go through formatFixed, which keeps the host's
 * locale out of them. clampAndScale and clampAndReason share the same two helpers, so a score and
 * its explanation are computed alike.
 */
#include "wren/helpers/TextHelpers.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <new>
#include <stdexcept>

#include "wren/helpers/DiagnosticSink.h"
#include "wren/helpers/NumberFormat.h"

namespace algorithm::helpers {
namespace {

constexpr const char *kWhiteSpace = " \t\n\v\f\r";

// A length of 0 or below means no limit, and a length beyond the text adds no padding. The cut
// drops characters without rounding: 3.14159 at length 4 goes from "3.141590" to "3.14".
std::string cut(std::string text, int length) {
  if (length > 0 && static_cast<std::size_t>(length) < text.size()) {
    text.resize(static_cast<std::size_t>(length));
  }
  return text;
}

// toupper is undefined for negative arguments other than EOF, so a char with its high bit set must
// become unsigned first.
char upper(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }

// The scaled position of the clamped value in [low, high]. An empty range is a step at its bound.
double scaled(double value, double clamped, double low, double high) {
  // The step has to look at the unclamped value: with both bounds at 2, a value of 1 clamps to 2
  // and would no longer appear to be below the range.
  if (high == low) {
    return value < low ? 0.0 : 1.0;
  }
  return (clamped - low) / (high - low);
}

double clampDouble(double value, double low, double high) { return std::min(high, std::max(value, low)); }

} // namespace

std::string toString(double value, int length) { return cut(formatFixed(value), length); }

std::string toString(float value, int length) { return cut(formatFixed(value), length); }

std::string toString(int value) { return std::to_string(value); }

std::string toString(long value) { return std::to_string(value); }

std::string toString(unsigned long value) { return std::to_string(value); }

std::string toString(bool value) { return value ? "true" : "false"; }

std::string toHexString(int value) {
  // "0x%04X" by hand: beacon identifications print every id this way, so it stays off printf.
  static constexpr char digits[] = "0123456789ABCDEF";
  // Unsigned bits shift in zeros, so the loop below ends for negative values too; -1 yields eight
  // F digits.
  auto bits = static_cast<unsigned int>(value);
  char reversed[2 * sizeof bits];
  std::size_t count = 0;
  // The body runs at least once so that 0 still produces a digit. Digits come out lowest first and
  // are reversed when appended: 255 stores two F digits, gets two zeros of padding and becomes
  // "0x00FF".
  do {
    reversed[count++] = digits[bits & 0xF];
    bits >>= 4;
  } while (bits != 0);
  std::string text = "0x";
  text.append(count < 4 ? 4 - count : 0, '0');
  while (count > 0) {
    text += reversed[--count];
  }
  return text;
}

std::string toHexString(unsigned short value) { return toHexString(static_cast<int>(value)); }

bool atob(const char *text) {
  if (text == nullptr) {
    return false;
  }
  // An empty text is fine here, as its first character is the terminator, which matches none of
  // the letters.
  const char c = text[0];
  return c == 'T' || c == 'Y' || c == 't' || c == 'y' || c == '1';
}

bool isodd(long value) { return (value & 1) != 0; }

std::string StringToUpper(const std::string &text) {
  std::string result = text;
  std::transform(result.begin(), result.end(), result.begin(), upper);
  return result;
}

std::string &ltrim(std::string &text) {
  // When the text is all white space the search gives npos, and erasing that many characters
  // empties it.
  text.erase(0, text.find_first_not_of(kWhiteSpace));
  return text;
}

std::string &rtrim(std::string &text) {
  const std::size_t last = text.find_last_not_of(kWhiteSpace);
  text.erase(last == std::string::npos ? 0 : last + 1);
  return text;
}

// Trimming the right end first leaves ltrim fewer characters to move down.
std::string &trim(std::string &text) { return ltrim(rtrim(text)); }

int stringCompareIgnoreCase(const std::string &a, const std::string &b) {
  const std::size_t common = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < common; ++i) {
    // Comparing as unsigned puts bytes above 127 after the ASCII characters, whether or not char
    // is signed.
    const auto ca = static_cast<unsigned char>(upper(a[i]));
    const auto cb = static_cast<unsigned char>(upper(b[i]));
    if (ca != cb) {
      return ca < cb ? -1 : 1;
    }
  }
  // All common characters are equal here, so the shorter text sorts first: "ab" before "ABC".
  if (a.size() == b.size()) {
    return 0;
  }
  return a.size() < b.size() ? -1 : 1;
}

bool stringIsNullOrEmpty(const std::string *text) { return text == nullptr || text->empty(); }

bool contentsOfFile(const std::string &path, std::string &out) {
  out.clear();
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    out = "contentsOfFile: Unable to open file!";
    return false;
  }
  try {
    char buffer[1 << 14];
    // The last block is usually short, which makes read fail although it delivered bytes; gcount
    // keeps those from being lost. The loop ends once a read delivers nothing.
    while (file.read(buffer, sizeof buffer) || file.gcount() > 0) {
      out.append(buffer, static_cast<std::size_t>(file.gcount()));
    }
  } catch (const std::bad_alloc &) {
    out = "contentsOfFile: Memory error!";
    return false;
  } catch (const std::length_error &) {
    out = "contentsOfFile: Memory error!";
    return false;
  }
  // Reaching the end sets only the eof and fail bits, so bad() singles out a real read error. The
  // partial contents are then replaced by the error text.
  if (file.bad()) {
    out = "contentsOfFile: Reading error!";
    return false;
  }
  return true;
}

float clamp(float value, float low, float high) { return std::min(high, std::max(value, low)); }

double clampAndScale(double value, EvalType mode, double low, double high) {
  const double clamped = clampDouble(value, low, high);
  switch (mode) {
  case EVAL_RISING:
    return scaled(value, clamped, low, high);
  case EVAL_FALLING:
    return 1.0 - scaled(value, clamped, low, high);
  default:
    return clamped;
  }
}

std::string clampAndReason(double value, EvalType mode, double low, double high, const std::string &name) {
  const double clamped = clampDouble(value, low, high);
  // Computed before the mode is known; modes other than rising and falling discard it.
  const double s = scaled(value, clamped, low, high);
  switch (mode) {
  case EVAL_FALLING:
    return name + ": " + formatFixed(1.0 - s) + " <= " + formatFixed(low) + " < " + formatFixed(clamped) +
           " < " + formatFixed(high);
  case EVAL_RISING:
    return name + ": " + formatFixed(s) + " <= " + formatFixed(high) + " > " + formatFixed(clamped) + " > " +
           formatFixed(low);
  default:
    return {};
  }
}

void logConfidenceChar(float confidence) { diagnosticWrite(confidence < 0.8f ? "\u2620\uFE0F" : "\u2705"); }

// Both zeros, and NaN, fail the two comparisons and give 0.
int signum(float value) {
  if (value > 0) {
    return 1;
  }
  return value < 0 ? -1 : 0;
}

double roundAngleTo45(double angle) {
  // Rounding to whole degrees comes first, so 22.5 becomes 23 and goes up to 45, while 22.4
  // becomes 22 and goes down to 0.
  const double magnitude = std::fabs(std::round(angle));
  const double remainder = std::fmod(magnitude, 45.0);
  double result = magnitude - remainder;
  if (remainder >= 23) {
    result += 45;
  }
  // A small negative angle rounds to plain 0, not -0, which would print as "-0".
  return angle < 0 && result > 0 ? -result : result;
}

int roundWithMultiple(int value, int multiple) {
  if (multiple == 0) {
    return value;
  }
  // Widened to 64 bits because the magnitude of INT_MIN does not fit an int.
  const std::int64_t magnitude = std::llabs(static_cast<std::int64_t>(value));
  const std::int64_t step = std::llabs(static_cast<std::int64_t>(multiple));
  const std::int64_t remainder = magnitude % step;
  std::int64_t result = magnitude - remainder;
  // The threshold stays 23 whatever the step is. A step of 23 or less never leaves such a
  // remainder, so it rounds toward 0: 27 by 10 gives 20.
  if (remainder >= 23) {
    result += step;
  }
  return static_cast<int>(value < 0 ? -result : result);
}

double normalizeToRange(double value, double low, double high) {
  const double range = high - low;
  // isnormal turns away a zero, subnormal, infinite or NaN range, which would spoil the division
  // below.
  if (!std::isnormal(range) || range < 0 || !std::isfinite(value)) {
    return value;
  }
  // floor rounds toward minus infinity, so values below the range wrap upward: -10 in [0, 360)
  // gives floor(-10 / 360) = -1 and thus -10 + 360 = 350.
  const double wrapped = value - std::floor((value - low) / range) * range;
  // Rounding can land a value just below low on high itself.
  return wrapped >= high ? low : wrapped;
}

} // namespace algorithm::helpers

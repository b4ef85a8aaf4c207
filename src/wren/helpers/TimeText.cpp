#include "wren/helpers/TimeText.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <ctime>

#include "wren/helpers/Clock.h"
#include "wren/helpers/TextCursor.h"

namespace algorithm::helpers {
namespace {

// Beyond this a time in milliseconds no longer fits the 53 bits of a double exactly.
constexpr double kMaxSeconds = 1e12;
constexpr std::int64_t kMaxMilliseconds = 1'000'000'000'000;

// Times that are not finite or lie beyond the bound read as 0.
double boundedTime(double t) { return std::isfinite(t) && std::fabs(t) <= kMaxSeconds ? t : 0; }

// Whole seconds and milliseconds of t, rounded to the nearest millisecond so that a text read back
// gives the same millisecond; the remainder is never negative.
void splitMilliseconds(double t, std::int64_t &seconds, int &milliseconds) {
  const auto total = static_cast<std::int64_t>(std::llround(boundedTime(t) * 1000.0));
  seconds = total / 1000;
  std::int64_t rest = total % 1000;
  if (rest < 0) {
    rest += 1000;
    --seconds;
  }
  milliseconds = static_cast<int>(rest);
}

std::string localText(std::int64_t seconds, const char *pattern = "%Y-%m-%d %H:%M:%S") {
  const auto time = static_cast<std::time_t>(seconds);
  std::tm local{};
  if (localtime_r(&time, &local) == nullptr) {
    return {};
  }
  char buffer[64];
  const std::size_t length = std::strftime(buffer, sizeof buffer, pattern, &local);
  return std::string(buffer, length);
}

void appendTwoDigits(std::string &text, std::int64_t value) {
  text += static_cast<char>('0' + value / 10);
  text += static_cast<char>('0' + value % 10);
}

void appendMilliseconds(std::string &text, int milliseconds) {
  text += '.';
  text += static_cast<char>('0' + milliseconds / 100);
  appendTwoDigits(text, milliseconds % 100);
}

// A span as a time of day: whole days are dropped, so a negative span reads as the time before midnight.
std::string spanText(std::int64_t seconds) {
  std::int64_t ofDay = seconds % 86400;
  if (ofDay < 0) {
    ofDay += 86400;
  }
  const std::int64_t hours = ofDay / 3600;
  const std::int64_t minutes = ofDay / 60 % 60;
  std::string text;
  if (hours > 0) {
    appendTwoDigits(text, hours);
    text += ':';
    appendTwoDigits(text, minutes);
    text += ':';
  } else if (minutes > 0) {
    appendTwoDigits(text, minutes);
    text += ':';
  } else {
    text = "0:";
  }
  appendTwoDigits(text, ofDay % 60);
  return text;
}

std::int64_t wholeSeconds(double t) { return static_cast<std::int64_t>(boundedTime(t)); }

} // namespace

std::string toString_TimeStamp(double t) {
  if (t == 0) {
    return "empty";
  }
  return localText(wholeSeconds(t));
}

std::string toString_TimeStampMilli(double t) {
  if (t == 0) {
    return "empty";
  }
  std::int64_t seconds = 0;
  int milliseconds = 0;
  splitMilliseconds(t, seconds, milliseconds);
  std::string text = localText(seconds);
  appendMilliseconds(text, milliseconds);
  return text;
}

std::string toString_LocalTime(double t, const char *pattern) { return localText(wholeSeconds(t), pattern); }

std::string nowString() { return toString_TimeStamp(doubletime()); }

std::string nowStringMilli() { return toString_TimeStampMilli(doubletime()); }

double secondsSinceNow(double then, double now) {
  if (then == 0) {
    return 86400;
  }
  if (now == 0) {
    now = doubletime();
  }
  return now - then;
}

std::string toString_TimeSpan(double seconds) { return spanText(wholeSeconds(seconds)); }

std::string toString_TimeSpanMilli(double seconds) {
  std::int64_t whole = 0;
  int milliseconds = 0;
  splitMilliseconds(seconds, whole, milliseconds);
  std::string text = spanText(whole);
  appendMilliseconds(text, milliseconds);
  return text;
}

std::string spanStringSince(double then, double now) { return toString_TimeSpan(secondsSinceNow(then, now)); }

std::string spanStringSinceMilli(double then, double now) {
  return toString_TimeSpanMilli(secondsSinceNow(then, now));
}

double parseTimeStampFromText(std::string_view text) {
  if (text == "empty") {
    return 0;
  }
  const std::size_t point = text.find('.');
  const std::string_view stamp = text.substr(0, point);
  char buffer[64];
  if (stamp.size() >= sizeof buffer) {
    return 0;
  }
  stamp.copy(buffer, stamp.size());
  buffer[stamp.size()] = '\0';

  std::tm local{};
  if (strptime(buffer, "%Y-%m-%d %H:%M:%S", &local) == nullptr) {
    return 0;
  }
  local.tm_isdst = -1; // as the zone's rules say for that date
  const std::time_t seconds = std::mktime(&local);
  std::int64_t milliseconds = 0;
  if (point != std::string_view::npos) {
    // Bounded so that the sum below cannot overflow; real texts hold three digits.
    milliseconds =
        std::clamp<std::int64_t>(readInteger(text.substr(point + 1)), -kMaxMilliseconds, kMaxMilliseconds);
  }
  // One division of exact integers gives the double nearest to the written time.
  return static_cast<double>(static_cast<std::int64_t>(seconds) * 1000 + milliseconds) / 1000.0;
}

double parseTimeSpanFromText(std::string_view text) {
  const std::size_t point = text.find('.');
  std::string_view rest = text.substr(0, point);
  std::size_t colons = 0;
  for (const char c : rest) {
    colons += c == ':' ? 1 : 0;
  }
  double fields[3] = {0, 0, 0};
  const std::size_t count = colons < 2 ? colons + 1 : 3;
  for (std::size_t i = 0; i < count; ++i) {
    fields[i] = static_cast<double>(readInteger(takeToken(rest, ":")));
  }
  double seconds = 0;
  if (count == 1) {
    seconds = fields[0];
  } else if (count == 2) {
    seconds = fields[0] * 60 + fields[1];
  } else {
    seconds = fields[0] * 3600 + fields[1] * 60 + fields[2];
  }
  if (point != std::string_view::npos) {
    seconds += static_cast<double>(readInteger(text.substr(point + 1))) / 1000.0;
  }
  return seconds;
}

} // namespace algorithm::helpers

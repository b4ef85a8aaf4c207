/*
 * Converts between dates and the service's ISO 8601 texts, and reads device values from the
 * current platform. Parsing moves a single index through the text: each helper advances it only
 * when it matches, and the whole text must be used up. The fields are then turned into UTC
 * seconds, corrected by the offset and the fraction.
 */
#include "lxlocation/core/LXCoreDevice.h"

#include <cmath>
#include <cstdio>
#include <ctime>

#include "lxlocation/platform/Platform.h"

namespace lxlocation {
namespace {

// Reads exactly `count` digits at `i`.
bool digits(std::string_view text, std::size_t &i, std::size_t count, int &value) {
  // On failure the index stays where it was, but value may already have been changed.
  if (i + count > text.size()) {
    return false;
  }
  value = 0;
  for (std::size_t k = 0; k < count; ++k) {
    const char c = text[i + k];
    if (c < '0' || c > '9') {
      return false;
    }
    value = value * 10 + (c - '0');
  }
  i += count;
  return true;
}

bool expect(std::string_view text, std::size_t &i, char c) {
  if (i < text.size() && text[i] == c) {
    ++i;
    return true;
  }
  return false;
}

} // namespace

std::optional<Date> LXDateFormatter::dateFromString(std::string_view text) const {
  std::size_t i = 0;
  int year, month, day, hour, minute, second;
  // The order of the tests is the format: each match moves the index to the next field, and the
  // first mismatch stops the chain.
  if (!digits(text, i, 4, year) || !expect(text, i, '-') || !digits(text, i, 2, month) ||
      !expect(text, i, '-') || !digits(text, i, 2, day) || !(expect(text, i, 'T') || expect(text, i, ' ')) ||
      !digits(text, i, 2, hour) || !expect(text, i, ':') || !digits(text, i, 2, minute) ||
      !expect(text, i, ':') || !digits(text, i, 2, second)) {
    return std::nullopt;
  }
  // Second 60 is let through for leap seconds; timegm carries it into the next minute. The digits
  // helper reads no sign, so the time fields need no lower limit.
  if (month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59 || second > 60) {
    return std::nullopt;
  }
  double fraction = 0.0;
  if (expect(text, i, '.')) {
    // Each digit weighs a tenth of the one before: ".123" adds 0.1, 0.02 and 0.003.
    double scale = 0.1;
    const std::size_t start = i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
      fraction += (text[i] - '0') * scale;
      scale /= 10.0;
      ++i;
    }
    // A point without digits after it is refused.
    if (i == start) {
      return std::nullopt;
    }
  }
  int offset = 0;
  if (!expect(text, i, 'Z')) {
    if (i >= text.size() || (text[i] != '+' && text[i] != '-')) {
      return std::nullopt;
    }
    const int sign = text[i++] == '-' ? -1 : 1;
    int hours = 0;
    int minutes = 0;
    if (!digits(text, i, 2, hours)) {
      return std::nullopt;
    }
    // The colon is optional, so the result is ignored; "+05:30" and "+0530" read the same.
    expect(text, i, ':');
    if (i < text.size() && !digits(text, i, 2, minutes)) {
      return std::nullopt;
    }
    if (hours > 23 || minutes > 59) {
      return std::nullopt;
    }
    // "+05:30" gives 5 * 3600 + 30 * 60 = 19800 seconds.
    offset = sign * (hours * 3600 + minutes * 60);
  }
  if (i != text.size()) {
    return std::nullopt;
  }
  std::tm parts{};
  // tm counts years from 1900 and months from 0, so March 2024 is stored as 124 and 2.
  parts.tm_year = year - 1900;
  parts.tm_mon = month - 1;
  parts.tm_mday = day;
  parts.tm_hour = hour;
  parts.tm_min = minute;
  parts.tm_sec = second;
  // timegm reads the fields as UTC; mktime would apply the machine's time zone.
  const std::time_t seconds = ::timegm(&parts);
  // The offset is subtracted because a zone with a positive offset is ahead of UTC: 12:00+02:00 is
  // 10:00Z.
  return dateFromSecondsSince1970(static_cast<double>(seconds) - offset + fraction);
}

std::string LXDateFormatter::stringFromDate(Date date) const {
  // To the nearest millisecond: 0.123 s is stored a hair below and must still read ".123".
  const auto total = static_cast<long long>(std::llround(secondsSince1970(date) * 1000.0));
  long long wholeSeconds = total / 1000;
  long long milliseconds = total % 1000;
  // Division truncates toward zero, so dates before 1970 can leave a negative remainder. For -1
  // ms, 0 s and -1 ms become -1 s and 999 ms, written as "1969-12-31T23:59:59.999Z".
  if (milliseconds < 0) {
    milliseconds += 1000;
    wholeSeconds -= 1;
  }
  const auto time = static_cast<std::time_t>(wholeSeconds);
  std::tm parts{};
  ::gmtime_r(&time, &parts);
  char text[96];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", parts.tm_year + 1900,
                parts.tm_mon + 1, parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec,
                static_cast<int>(milliseconds));
  return text;
}

std::string LXCoreDevice::timestamp() {
  // Takes the time from the platform's clock, so a platform with another clock changes the
  // timestamps too.
  return standardDateFormatter().stringFromDate(Platform::shared()->clock->now());
}

std::string LXCoreDevice::IPAddress() { return Platform::shared()->device->ipAddress(); }

std::string LXCoreDevice::uniqueGlobalDeviceIdentifier() {
  return Platform::shared()->device->uniqueGlobalDeviceIdentifier();
}

std::string LXCoreDevice::connection() { return Platform::shared()->device->connection(); }

const LXDateFormatter &LXCoreDevice::standardDateFormatter() {
  // The formatter has no state, so one const instance can serve all threads.
  static const LXDateFormatter formatter;
  return formatter;
}

} // namespace lxlocation

#pragma once

#include <string>
#include <string_view>

namespace algorithm::compass {

// The cooked heading.
struct CompassData {
  double compassHeadingRaw;    // degrees; -999 unknown
  double compassHeadingCooked; // degrees; -999 unknown
  double timestamp;
  float confidenceFactor;

  // Cleared.
  CompassData();
  // Raw and cooked heading h, full confidence, time stamp now.
  explicit CompassData(double heading);

  // Both headings unknown, no confidence, time stamp now.
  void clear();

  std::string toString() const;
  // "[raw,cooked,factor]", three significant digits each.
  std::string toStringLog() const;

  // Reads a toStringLog text (at most its first 5000 characters); the time stamp is now.
  static CompassData parseFromLogString(const std::string &text);
  // The same from a cursor, which is left past what was read.
  static CompassData parseFromLogString(std::string_view &cursor);
};

} // namespace algorithm::compass

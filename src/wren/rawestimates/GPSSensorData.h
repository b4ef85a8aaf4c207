#pragma once

#include <string>
#include <string_view>

#include "wren/graph/IndoorLocation.h"

namespace algorithm {

// A GPS fix and its horizontal accuracy.
struct GPSSensorData {
  graph::IndoorLocation location;
  float horizontalAccuracy; // metres; 999 when cleared

  // Cleared.
  GPSSensorData();

  // A cleared GPS location (description "cleared") and an accuracy of 999.
  void clear();

  std::string toString() const;
  // "[" location log text "," accuracy "]"
  std::string toStringLog() const;

  // Reads a toStringLog text (at most its first 5000 characters). Without an accuracy field the
  // accuracy is the location's confidence factor.
  static GPSSensorData parseFromLogString(const std::string &text);
  // The same from a cursor, which is left past what was read.
  static GPSSensorData parseFromLogString(std::string_view &cursor);
};

} // namespace algorithm

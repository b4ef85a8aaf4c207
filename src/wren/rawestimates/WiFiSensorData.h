#pragma once

#include <string>
#include <string_view>

#include "wren/graph/IndoorLocation.h"

namespace algorithm {

// A Wi-Fi fix. The engine uses only the location; the other fields travel with it into the log and back.
struct WiFiSensorData {
  std::string firstText;  // first identifying text of the fix
  std::string secondText; // second identifying text of the fix
  graph::IndoorLocation location;
  double doubleValue;
  double timestamp; // seconds since 1970
  float floatValue;

  // Cleared.
  WiFiSensorData();

  // Empty texts, a cleared location of provider None and zero numbers.
  void clear();

  // "['first','second'," location log text "," double "," time "," float "]"; in the texts, CR, LF, TAB
  // and "'" are written as blanks.
  std::string toStringLog() const;

  // Reads a toStringLog text (at most its first 5000 characters).
  static WiFiSensorData parseFromLogString(const std::string &text);
  // The same from a cursor, which is left past what was read.
  static WiFiSensorData parseFromLogString(std::string_view &cursor);
};

} // namespace algorithm

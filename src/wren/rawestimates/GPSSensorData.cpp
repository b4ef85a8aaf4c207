/*
 * Holds a GPS fix with its accuracy and converts it to and from log text. Both writers nest the
 * location's own bracketed text inside an outer bracket. Parsing starts from a cleared record and
 * moves one cursor through the location and then the optional accuracy.
 */
#include "wren/rawestimates/GPSSensorData.h"

#include <optional>

#include "wren/helpers/NumberFormat.h"
#include "wren/helpers/TextCursor.h"

namespace algorithm {
GPSSensorData::GPSSensorData() : location(settings::GPS) { clear(); }

void GPSSensorData::clear() {
  location.clear(settings::GPS, "cleared");
  horizontalAccuracy = 999;
}

std::string GPSSensorData::toString() const {
  return "[" + location.toStringShort() + "," + helpers::formatSignificant(horizontalAccuracy, 6) + "]";
}

std::string GPSSensorData::toStringLog() const {
  return "[" + location.toStringLog() + "," + helpers::formatSignificant(horizontalAccuracy, 6) + "]";
}

GPSSensorData GPSSensorData::parseFromLogString(const std::string &text) {
  std::string_view cursor = helpers::logTextWindow(text);
  return parseFromLogString(cursor);
}

GPSSensorData GPSSensorData::parseFromLogString(std::string_view &cursor) {
  GPSSensorData data;
  if (!cursor.empty() && cursor.front() == '[') {
    cursor.remove_prefix(1);
  }
  data.location = graph::IndoorLocation::parseFromLogString(cursor);
  if (!cursor.empty() && cursor.front() == ',') {
    cursor.remove_prefix(1);
    // When the text ends right after the comma, no field is found and the accuracy stays at 999.
    if (const auto token = helpers::takeField(cursor, "]")) {
      data.horizontalAccuracy = helpers::readFloat(*token);
    }
  } else {
    data.horizontalAccuracy = data.location.confidenceFactor;
    // Steps over the closing outer bracket, so that the cursor stands on whatever follows the
    // record.
    helpers::skipCharacters(cursor, 1);
  }
  return data;
}

} // namespace algorithm

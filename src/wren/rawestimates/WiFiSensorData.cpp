/*
 * Turns a Wi-Fi fix into one bracketed log text and reads such a text back into a record. The
 * reader goes by position, because no field is named in the text, so writer and reader must keep
 * the same field order and the same delimiters.
 */
#include "wren/rawestimates/WiFiSensorData.h"

#include <optional>

#include "wren/helpers/LogFieldText.h"
#include "wren/helpers/NumberFormat.h"
#include "wren/helpers/TextCursor.h"
#include "wren/helpers/TimeText.h"

namespace algorithm {
// The three numbers have no initialisers in the struct, so a new record depends on clear() to give
// them values.
WiFiSensorData::WiFiSensorData() : location(settings::None) { clear(); }

void WiFiSensorData::clear() {
  firstText.clear();
  secondText.clear();
  location.clear(settings::None, "cleared");
  doubleValue = 0;
  timestamp = 0;
  floatValue = 0;
}

std::string WiFiSensorData::toStringLog() const {
  // The texts come from outside: each is written as one quoted field.
  return "['" + helpers::logFieldText(firstText, "'") + "','" + helpers::logFieldText(secondText, "'") +
         "'," + location.toStringLog() + "," + helpers::formatSignificant(doubleValue, 6) + "," +
         helpers::toString_TimeStampMilli(timestamp) + "," + helpers::formatSignificant(floatValue, 6) + "]";
}

WiFiSensorData WiFiSensorData::parseFromLogString(const std::string &text) {
  std::string_view cursor = helpers::logTextWindow(text);
  return parseFromLogString(cursor);
}

WiFiSensorData WiFiSensorData::parseFromLogString(std::string_view &cursor) {
  WiFiSensorData data;
  // The texts are cut exactly at their closing quote: a cleared record's texts are empty and must stay
  // in place.
  helpers::skipCharacters(cursor, 2);
  data.firstText = helpers::takeToken(cursor, "'");
  helpers::skipCharacters(cursor, 2);
  data.secondText = helpers::takeToken(cursor, "'");
  helpers::skipCharacters(cursor, 1);
  data.location = graph::IndoorLocation::parseFromLogString(cursor);
  // When takeField gives nothing, the number keeps the zero set by the constructor. The reader
  // raises no error, so a caller cannot tell a missing field from a zero one.
  if (const auto token = helpers::takeField(cursor, ",")) {
    data.doubleValue = helpers::readDouble(*token);
  }
  if (const auto token = helpers::takeField(cursor, ",")) {
    data.timestamp = helpers::parseTimeStampFromText(*token);
  }
  if (const auto token = helpers::takeField(cursor, "]")) {
    data.floatValue = helpers::readFloat(*token);
  }
  return data;
}

} // namespace algorithm

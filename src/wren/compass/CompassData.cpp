/*
 * Sets up heading records, prints them in two text forms and reads the log form back. Parsing
 * starts from a cleared record and overwrites the fields it finds, so a text cut short leaves
 * unknown headings and a factor of 0 for the rest. The log form carries no time, which is why a
 * parsed record keeps the stamp of its construction.
 */
#include "wren/compass/CompassData.h"

#include <optional>

#include "wren/helpers/Angles.h"
#include "wren/helpers/Clock.h"
#include "wren/helpers/NumberFormat.h"
#include "wren/helpers/TextCursor.h"

namespace algorithm::compass {
CompassData::CompassData() { clear(); }

CompassData::CompassData(double heading)
    : compassHeadingRaw(heading), compassHeadingCooked(heading), timestamp(helpers::doubletime()),
      confidenceFactor(1.0f) {}

void CompassData::clear() {
  compassHeadingRaw = helpers::ANGLE_UNKNOWN;
  compassHeadingCooked = helpers::ANGLE_UNKNOWN;
  confidenceFactor = 0;
  timestamp = helpers::doubletime();
}

std::string CompassData::toString() const {
  return "[compassHeadingRaw=" + helpers::angleToString(compassHeadingRaw) +
         ",compassHeadingCooked=" + helpers::angleToString(compassHeadingCooked) +
         ",confidenceFactor=" + helpers::formatSignificant(confidenceFactor, 3) + "]";
}

std::string CompassData::toStringLog() const {
  return "[" + helpers::formatSignificant(compassHeadingRaw, 3) + "," +
         helpers::formatSignificant(compassHeadingCooked, 3) + "," +
         helpers::formatSignificant(confidenceFactor, 3) + "]";
}

CompassData CompassData::parseFromLogString(const std::string &text) {
  std::string_view cursor = helpers::logTextWindow(text);
  return parseFromLogString(cursor);
}

CompassData CompassData::parseFromLogString(std::string_view &cursor) {
  CompassData data;
  helpers::skipCharacters(cursor, 1);
  if (const auto token = helpers::takeField(cursor, ",")) {
    data.compassHeadingRaw = helpers::readDouble(*token);
  }
  if (const auto token = helpers::takeField(cursor, ",")) {
    data.compassHeadingCooked = helpers::readDouble(*token);
  }
  // Either a comma or the closing bracket ends the factor, so the 9 in "[90,45,0.5,9]" is not read
  // into it.
  if (const auto token = helpers::takeField(cursor, ",]")) {
    data.confidenceFactor = helpers::readFloat(*token);
  }
  return data;
}

} // namespace algorithm::compass

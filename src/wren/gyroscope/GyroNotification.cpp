/*
 * Turn records are filled, tested for being clear or significant, and turned into two texts: a
 * labelled one for diagnostics and a compact bracketed one that can be read back. The compact
 * writer and the cursor parser share one field order with no names in the text, so a change to one
 * must be made in the other. Parsing starts from a default record and overwrites only the fields
 * it finds, so a short text still gives a usable record.
 */
#include "wren/gyroscope/GyroNotification.h"

#include <cmath>
#include <optional>

#include "wren/helpers/Angles.h"
#include "wren/helpers/Clock.h"
#include "wren/helpers/DiagnosticSink.h"
#include "wren/helpers/NameTables.h"
#include "wren/helpers/NumberFormat.h"
#include "wren/helpers/TextCursor.h"
#include "wren/helpers/TimeText.h"

namespace algorithm::gyroscope {
GyroNotification::GyroNotification() : timestamp(helpers::doubletime()) {}

void GyroNotification::fill(NOTIFICATION_TYPE newType, double newTimestamp, double newTurnAngleMeasured,
                            double newTurnAngleNormalized, double newStartHeading,
                            float newConfidenceFactor) {
  type = newType;
  timestamp = newTimestamp;
  turnAngleMeasured = newTurnAngleMeasured;
  turnAngleNormalized = newTurnAngleNormalized;
  startHeading = newStartHeading;
  confidenceFactor = newConfidenceFactor;
}

void GyroNotification::copyValuesFrom(const GyroNotification &other) { *this = other; }

// Passing nullptr directly picks this overload, since a record cannot be made from it.
void GyroNotification::copyValuesFrom(const GyroNotification *other) {
  if (other != nullptr) {
    *this = *other;
  }
}

// Both conditions matter: a turn type with confidence 0 is not clear, and neither is STANDING with
// confidence 0.1. A reader emptying the notification queue can stop at the first clear record.
bool GyroNotification::isClear() const { return type == STANDING && confidenceFactor == 0; }

// The limit itself does not count. At the normalization factor of 1.275, a measured turn has to
// exceed about 0.78 degrees.
bool GyroNotification::isSignificantGyroEvent() const { return std::fabs(turnAngleNormalized) > 1.0; }

std::string GyroNotification::toString() const {
  // The type may come from a log and lie outside the table; 7 then prints as UNKNOWN_7.
  return helpers::decodeIndexTable(type, NOTIFICATION_TYPEString, false) +
         ",timestamp=" + helpers::toString_TimeStampMilli(timestamp) +
         ",elapsedTime=" + helpers::toString_TimeSpanMilli(elapsedTime) + ",startHeading" +
         helpers::angleToString(startHeading) +
         ",turnAngleMeasured=" + helpers::angleToString(turnAngleMeasured) +
         ",turnAngleNormalized=" + helpers::angleToString(turnAngleNormalized) +
         ",turnRate=" + helpers::angleToString(turnRate) + "/sec" +
         ",confidenceFactor=" + helpers::formatSignificant(confidenceFactor, 3);
}

void GyroNotification::log() const { helpers::diagnosticLine("GyroNotification: " + toString()); }

std::string GyroNotification::toStringLog() const {
  // A timestamp of 0 is written as "empty", which the parser reads back as 0.
  return "[" + std::to_string(static_cast<int>(type)) + "," + helpers::toString_TimeStampMilli(timestamp) +
         "," + helpers::formatSignificant(startHeading, 6) + "," +
         helpers::toString_TimeSpanMilli(elapsedTime) + "," +
         helpers::formatSignificant(turnAngleNormalized, 6) + "," + helpers::formatSignificant(turnRate, 6) +
         "," + helpers::formatSignificant(confidenceFactor, 6) + "]";
}

GyroNotification GyroNotification::parseFromLogString(const std::string &text) {
  // The cursor is a local view into text, so the caller's string stays unchanged; the record holds
  // no reference to it.
  std::string_view cursor = helpers::logTextWindow(text);
  return parseFromLogString(cursor);
}

GyroNotification GyroNotification::parseFromLogString(std::string_view &cursor) {
  GyroNotification data;
  helpers::skipCharacters(cursor, 1);
  if (const auto token = helpers::takeField(cursor, ",")) {
    // The enum has int as its fixed underlying type, so any int read here is a valid value to
    // hold, named or not.
    data.type = static_cast<NOTIFICATION_TYPE>(helpers::readInteger(*token));
  }
  // A field that is present but unreadable becomes 0, while an absent one keeps the constructor's
  // current time.
  if (const auto token = helpers::takeField(cursor, ",")) {
    data.timestamp = helpers::parseTimeStampFromText(*token);
  }
  if (const auto token = helpers::takeField(cursor, ",")) {
    data.startHeading = helpers::readDouble(*token);
  }
  if (const auto token = helpers::takeField(cursor, ",")) {
    data.elapsedTime = helpers::parseTimeSpanFromText(*token);
  }
  if (const auto token = helpers::takeField(cursor, ",")) {
    data.turnAngleNormalized = helpers::readDouble(*token);
  }
  if (const auto token = helpers::takeField(cursor, ",")) {
    data.turnRate = helpers::readDouble(*token);
  }
  // The last field ends at the bracket, not at a comma, which leaves the cursor directly behind
  // the record for whatever follows on the line.
  if (const auto token = helpers::takeField(cursor, "]")) {
    data.confidenceFactor = helpers::readFloat(*token);
  }
  return data;
}

} // namespace algorithm::gyroscope

/*
 * Resets the accelerometer record, prints it in a long and a short form, and reads the short form
 * back. The long form is for people and shows the record's age; the short log form holds just the
 * motion and two speeds. Writing and reading the log share one token table, and the reader takes
 * the fields in the order the writer puts them, so the two must change together.
 */
#include "wren/accelerometer/AccelerometerData.h"

#include <optional>

#include "wren/helpers/Clock.h"
#include "wren/helpers/NameTables.h"
#include "wren/helpers/NumberFormat.h"
#include "wren/helpers/TextCursor.h"
#include "wren/helpers/TimeText.h"

namespace algorithm::accelerometer {
namespace {

// The four-letter log tokens of the motions; any other motion is written as "UNKN".
struct MotionToken {
  settings::MotionType motion;
  const char *token;
};

// Searched by motion when writing and by text when reading, so a changed token also changes which
// logs can be read.
constexpr MotionToken kMotionTokens[] = {{settings::MT_UNINITIALIZED, "UNIN"},
                                         {settings::MT_STATIONARY, "STAY"},
                                         {settings::MT_WALKING, "WALK"},
                                         {settings::MT_LOCKED_STATIONARY, "LKST"}};

const char *motionToken(settings::MotionType motion) {
  for (const MotionToken &entry : kMotionTokens) {
    if (entry.motion == motion) {
      return entry.token;
    }
  }
  return "UNKN";
}

} // namespace

void AccelerometerData::clear(settings::MotionType newMotion) {
  *this = AccelerometerData{};
  // Has to follow the reset above, which would otherwise overwrite the motion and the time stamp.
  motion = newMotion;
  timestamp = helpers::doubletime();
}

std::string AccelerometerData::toString() const {
  // The first field is the time passed since the stamp, not the stamp itself, so printing the same
  // record later gives a different text.
  return "[" + helpers::toString_TimeSpanMilli(helpers::doubletime() - timestamp) + "," +
         helpers::motionTypeToString(motion, false) + "," +
         helpers::deviceOrientationTypeToString(orientation, false) +
         ",speedMeasured=" + helpers::formatSignificant(speedMeasured, 6) +
         "m/s,speedMetersPerAlgo=" + helpers::formatSignificant(speedMetersPerAlgo, 6) +
         "m/algo,distanceToDetermine=" + helpers::formatSignificant(distanceToDetermine, 6) +
         "m,computedMarkovResult=" + helpers::formatSignificant(computedMarkovResult, 6) +
         ",numSamples=" + std::to_string(numSamples) + "]";
}

// Speeds are written with a precision of 3 here against 6 in toString, so values read back from a
// log may be rounded.
std::string AccelerometerData::toStringLog() const {
  return std::string("[") + motionToken(motion) + "," + helpers::formatSignificant(speedMeasured, 3) + "," +
         helpers::formatSignificant(speedMetersPerAlgo, 3) + "]";
}

AccelerometerData AccelerometerData::parseFromLogString(const std::string &text) {
  // The cursor is local, so this overload does not tell the caller how far it read.
  std::string_view cursor = helpers::logTextWindow(text);
  return parseFromLogString(cursor);
}

AccelerometerData AccelerometerData::parseFromLogString(std::string_view &cursor) {
  // Every number, the time stamp included, stays 0: the log keeps its own time.
  AccelerometerData data;
  // Kept when the token is absent or matches no table entry, which includes "UNKN".
  data.motion = settings::MT_UNINITIALIZED;
  // Passes the opening bracket. From "[WALK,1.2,0.6]" the fields taken below are then "WALK",
  // "1.2" and "0.6".
  helpers::skipCharacters(cursor, 1);
  if (const auto token = helpers::takeField(cursor, ",")) {
    for (const MotionToken &entry : kMotionTokens) {
      if (*token == entry.token) {
        data.motion = entry.motion;
      }
    }
  }
  // A field that cannot be taken leaves its speed at 0, so a text cut short still gives a record.
  if (const auto token = helpers::takeField(cursor, ",")) {
    data.speedMeasured = helpers::readDouble(*token);
  }
  if (const auto token = helpers::takeField(cursor, "]")) {
    data.speedMetersPerAlgo = helpers::readDouble(*token);
  }
  return data;
}

} // namespace algorithm::accelerometer

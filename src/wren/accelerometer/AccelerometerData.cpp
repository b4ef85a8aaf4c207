#include "wren/accelerometer/AccelerometerData.h"

#include <algorithm>
#include <optional>

#include "wren/helpers/Clock.h"
#include "wren/helpers/NameTables.h"
#include "wren/helpers/NumberFormat.h"
#include "wren/helpers/TextCursor.h"
#include "wren/helpers/TimeText.h"

namespace algorithm::accelerometer {
namespace {

const char *motionToken(settings::MotionType motion) {
  switch (motion) {
  case settings::MT_UNINITIALIZED:
    return "UNIN";
  case settings::MT_STATIONARY:
    return "STAY";
  case settings::MT_WALKING:
    return "WALK";
  case settings::MT_LOCKED_STATIONARY:
    return "LKST";
  default:
    return "UNKN";
  }
}

} // namespace

void AccelerometerData::clear(settings::MotionType newMotion) {
  *this = AccelerometerData{};
  motion = newMotion;
  timestamp = helpers::doubletime();
}

std::string AccelerometerData::toString() const {
  return "[" + helpers::toString_TimeSpanMilli(helpers::doubletime() - timestamp) + "," +
         helpers::motionTypeToString(motion, false) + "," +
         helpers::deviceOrientationTypeToString(orientation, false) +
         ",speedMeasured=" + helpers::formatSignificant(speedMeasured, 6) +
         "m/s,speedMetersPerAlgo=" + helpers::formatSignificant(speedMetersPerAlgo, 6) +
         "m/algo,distanceToDetermine=" + helpers::formatSignificant(distanceToDetermine, 6) +
         "m,computedMarkovResult=" + helpers::formatSignificant(computedMarkovResult, 6) +
         ",numSamples=" + std::to_string(numSamples) + "]";
}

std::string AccelerometerData::toStringLog() const {
  return std::string("[") + motionToken(motion) + "," + helpers::formatSignificant(speedMeasured, 3) + "," +
         helpers::formatSignificant(speedMetersPerAlgo, 3) + "]";
}

AccelerometerData AccelerometerData::parseFromLogString(const std::string &text) {
  std::string_view cursor = helpers::logTextWindow(text);
  return parseFromLogString(cursor);
}

AccelerometerData AccelerometerData::parseFromLogString(std::string_view &cursor) {
  AccelerometerData data;
  data.clear(settings::MT_UNINITIALIZED);
  cursor.remove_prefix(std::min<std::size_t>(1, cursor.size()));
  if (const auto token = helpers::takeField(cursor, ",")) {
    if (*token == "WALK") {
      data.motion = settings::MT_WALKING;
    } else if (*token == "STAY") {
      data.motion = settings::MT_STATIONARY;
    } else if (*token == "LKST") {
      data.motion = settings::MT_LOCKED_STATIONARY;
    }
  }
  if (const auto token = helpers::takeField(cursor, ",")) {
    data.speedMeasured = helpers::readDouble(*token);
  }
  if (const auto token = helpers::takeField(cursor, "]")) {
    data.speedMetersPerAlgo = helpers::readDouble(*token);
  }
  data.computedMarkovResult = 0;
  data.timestamp = 0;
  return data;
}

} // namespace algorithm::accelerometer

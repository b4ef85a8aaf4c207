/*
 * Checks how a motion record is cleared, written as text and read back. The log form holds a
 * motion code and two speeds at three significant digits, so the round trip is compared with
 * rounded values, and the fields it leaves out are expected at zero. Further tests give the reader
 * short, malformed and overlong texts. Virtual clocks fix the time where a stamp or an age is
 * checked.
 */
#include "wren/accelerometer/AccelerometerData.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "wren/helpers/Clock.h"
#include "wrentest/PrefixParsing.h"

namespace algorithm::accelerometer {
namespace {

using settings::MotionType;

TEST(AccelerometerDataTest, LogTextRoundTrip) {
  // 0.61728 is written as 0.617, and 1234 as 1.23e+03, which reads back as 1230. MT_UNKNOWN is
  // written as UNKN but comes back as MT_UNINITIALIZED, so that motion does not survive the trip.
  const struct {
    MotionType motion;
    double speedMeasured, speedMetersPerAlgo;
    const char *log;
    MotionType readBack;
    double backMeasured, backPerAlgo;
  } cases[] = {
      {settings::MT_LOCKED_STATIONARY, 1.25, 0.5, "[LKST,1.25,0.5]", settings::MT_LOCKED_STATIONARY, 1.25,
       0.5},
      {settings::MT_WALKING, 1.23456, 0.61728, "[WALK,1.23,0.617]", settings::MT_WALKING, 1.23, 0.617},
      {settings::MT_STATIONARY, 0, 0, "[STAY,0,0]", settings::MT_STATIONARY, 0, 0},
      {settings::MT_UNINITIALIZED, 2, 1e-7, "[UNIN,2,1e-07]", settings::MT_UNINITIALIZED, 2, 1e-7},
      {settings::MT_UNKNOWN, -1.5, 1234, "[UNKN,-1.5,1.23e+03]", settings::MT_UNINITIALIZED, -1.5, 1230},
  };
  // At 5000, a stamp taken from the clock while parsing would show up in the timestamp check,
  // which expects 0.
  helpers::VirtualClock clock(5000.0);
  for (const auto &c : cases) {
    SCOPED_TRACE(c.log);
    AccelerometerData data;
    data.clear(c.motion);
    data.speedMeasured = c.speedMeasured;
    data.speedMetersPerAlgo = c.speedMetersPerAlgo;
    // This field and the next two are not in the log text; they are nonzero here so that the zeros
    // expected in back prove they were not carried over.
    data.distanceToDetermine = 4;
    data.computedMarkovResult = 0.9;
    data.numSamples = 40;
    ASSERT_EQ(data.toStringLog(), c.log);

    const AccelerometerData back = AccelerometerData::parseFromLogString(data.toStringLog());
    EXPECT_EQ(back.motion, c.readBack);
    EXPECT_DOUBLE_EQ(back.speedMeasured, c.backMeasured);
    EXPECT_DOUBLE_EQ(back.speedMetersPerAlgo, c.backPerAlgo);
    EXPECT_EQ(back.timestamp, 0);
    EXPECT_EQ(back.computedMarkovResult, 0);
    EXPECT_EQ(back.distanceToDetermine, 0);
    EXPECT_EQ(back.numSamples, 0u);
  }
}

TEST(AccelerometerDataTest, ClearAndText) {
  helpers::VirtualClock clock(1000.0);
  AccelerometerData data;
  // Filled beforehand, so the checks after clear show that it overwrites old values.
  data.speedMeasured = 3;
  data.orientation = settings::DOT_FaceUp;
  data.numSamples = 9;
  data.clear(settings::MT_WALKING);
  EXPECT_EQ(data.timestamp, 1000.0);
  EXPECT_EQ(data.motion, settings::MT_WALKING);
  EXPECT_EQ(data.speedMeasured, 0);
  EXPECT_EQ(data.orientation, settings::DOT_UNKNOWN);
  EXPECT_EQ(data.numSamples, 0u);

  data.orientation = settings::DOT_Portrait;
  data.speedMeasured = 1.25;
  data.speedMetersPerAlgo = 0.625;
  data.distanceToDetermine = 3;
  data.computedMarkovResult = 0.5;
  data.numSamples = 12;
  // toString prints the record's age and not its stamp: 2.5 s after clear it reads 0:02.500.
  clock.advance(2.5);
  EXPECT_EQ(data.toString(), "[0:02.500,MT_WALKING,DOT_Portrait,speedMeasured=1.25m/s,"
                             "speedMetersPerAlgo=0.625m/algo,distanceToDetermine=3m,"
                             "computedMarkovResult=0.5,numSamples=12]");
}

TEST(AccelerometerDataTest, CursorStopsAfterTheRecord) {
  // The reader moves this named view past the closing bracket and leaves the tab as the next
  // character, so a caller can go on reading from there.
  std::string_view cursor = "[WALK,1,2]\tnext";
  const AccelerometerData data = AccelerometerData::parseFromLogString(cursor);
  EXPECT_EQ(data.motion, settings::MT_WALKING);
  EXPECT_EQ(data.speedMetersPerAlgo, 2);
  EXPECT_EQ(cursor, "\tnext");
}

TEST(AccelerometerDataTest, ShortTextsKeepWhatTheyLack) {
  // A motion code needs its four characters but no comma after them, and a number may end with the
  // text. Text that is no number reads as 0 without stopping the field behind it, as in the abc
  // row. Codes are case-sensitive: walk gives MT_UNINITIALIZED, yet both speeds are still read.
  const struct {
    const char *text;
    MotionType motion;
    double speedMeasured, speedMetersPerAlgo;
  } cases[] = {
      {"", settings::MT_UNINITIALIZED, 0, 0},
      {"[", settings::MT_UNINITIALIZED, 0, 0},
      {"[WAL", settings::MT_UNINITIALIZED, 0, 0},
      {"[WALK", settings::MT_WALKING, 0, 0},
      {"[WALK,", settings::MT_WALKING, 0, 0},
      {"[WALK,1.5", settings::MT_WALKING, 1.5, 0},
      {"[WALK,1.5,0.7", settings::MT_WALKING, 1.5, 0.7},
      {"[STAY,abc,0.5]", settings::MT_STATIONARY, 0, 0.5},
      {"[walk,1,1]", settings::MT_UNINITIALIZED, 1, 1},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.text);
    const AccelerometerData data = AccelerometerData::parseFromLogString(std::string(c.text));
    EXPECT_EQ(data.motion, c.motion);
    EXPECT_DOUBLE_EQ(data.speedMeasured, c.speedMeasured);
    EXPECT_DOUBLE_EQ(data.speedMetersPerAlgo, c.speedMetersPerAlgo);
  }
}

// Every prefix of a log text, in a buffer of exactly its length, so a read past the end is caught.
TEST(AccelerometerDataTest, EveryPrefixStaysInsideItsText) {
  const std::string full = "[LKST,1.25,0.5]";
  wrentest::expectEveryPrefixParsesInBounds<AccelerometerData>(full);
}

TEST(AccelerometerDataTest, WholeTextReaderLooksAtTheFirst5000Characters) {
  // The 6 leading characters and 4994 zeros fill the 5000 exactly, so the 1 and the 2 lie beyond
  // the cut and both speeds stay 0.
  const std::string text = "[WALK," + std::string(4994, '0') + "1,2]";
  const AccelerometerData data = AccelerometerData::parseFromLogString(text);
  EXPECT_EQ(data.motion, settings::MT_WALKING);
  EXPECT_EQ(data.speedMeasured, 0);
  EXPECT_EQ(data.speedMetersPerAlgo, 0);
}

} // namespace
} // namespace algorithm::accelerometer

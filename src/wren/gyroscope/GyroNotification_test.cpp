/*
 * These tests pin the exact texts a turn record produces and what the parser makes of complete,
 * cut-off and malformed ones. A fixed time zone and a virtual clock make the written times and the
 * default timestamp predictable. Most cases start from one sample turn, which is written, read
 * back and compared field by field. The others cover clearness, copying, the significance limit
 * and where the cursor stops.
 */
#include "wren/gyroscope/GyroNotification.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "wren/helpers/Clock.h"
#include "wren/helpers/DiagnosticSink.h"
#include "wrentest/PrefixParsing.h"
#include "wrentest/ScopedTimeZone.h"

namespace algorithm::gyroscope {
namespace {

// 2020-06-01 12:15:02.250 in Berlin.
constexpr double kSummerTime = 1591006502.25;

class GyroNotificationTest : public ::testing::Test {
protected:
  // Times are written in local time: kSummerTime is 10:15:02.250 UTC, and the expected
  // 12:15:02.250 holds only with Berlin's two hours of summer offset.
  wrentest::ScopedTimeZone zone_{"Europe/Berlin"};

  // The numbers all differ and are not derived from each other (-90 is not 1.275 times 95.5), so a
  // swapped or recomputed field shows up.
  static GyroNotification turn() {
    GyroNotification turn;
    turn.fill(TURN_COMPLETE, kSummerTime, 95.5, -90, 180, 0.75f);
    turn.elapsedTime = 2.5;
    turn.turnRate = -36;
    return turn;
  }

  // Default records are stamped 2000, which lets a test tell an untouched timestamp from one
  // parsed as 0.
  helpers::VirtualClock clock_{2000.0};
};

TEST_F(GyroNotificationTest, LogTextRoundTrip) {
  const GyroNotification written = turn();
  ASSERT_EQ(written.toStringLog(), "[2,2020-06-01 12:15:02.250,180,0:02.500,-90,-36,0.75]");

  const GyroNotification back = GyroNotification::parseFromLogString(written.toStringLog());
  EXPECT_EQ(back.type, TURN_COMPLETE);
  EXPECT_DOUBLE_EQ(back.timestamp, kSummerTime);
  EXPECT_EQ(back.startHeading, 180);
  EXPECT_DOUBLE_EQ(back.elapsedTime, 2.5);
  EXPECT_EQ(back.turnAngleNormalized, -90);
  EXPECT_EQ(back.turnRate, -36);
  EXPECT_EQ(back.confidenceFactor, 0.75f);
  // The log text leaves the measured angle out, so 95.5 does not survive the round trip.
  EXPECT_EQ(back.turnAngleMeasured, 0);
}

TEST_F(GyroNotificationTest, ZeroTimeIsWrittenAsEmptyAndReadBackAsZero) {
  GyroNotification written = turn();
  written.timestamp = 0;
  ASSERT_EQ(written.toStringLog(), "[2,empty,180,0:02.500,-90,-36,0.75]");
  EXPECT_EQ(GyroNotification::parseFromLogString(written.toStringLog()).timestamp, 0);
}

TEST_F(GyroNotificationTest, Texts) {
  const GyroNotification written = turn();
  const std::string text = "TURN_COMPLETE,timestamp=2020-06-01 12:15:02.250,elapsedTime=0:02.500,"
                           "startHeading180.0°,turnAngleMeasured=95.50°,turnAngleNormalized=-90.0°,"
                           "turnRate=-36.0°/sec,confidenceFactor=0.75";
  EXPECT_EQ(written.toString(), text);

  // The capture has to exist before log() runs to receive its line.
  helpers::DiagnosticCapture capture;
  written.log();
  EXPECT_EQ(capture.text(), "GyroNotification: " + text + "\n");
}

// A type read from a log may be any number; its text must not index past the names.
TEST_F(GyroNotificationTest, UnknownTypeFromALogPrintsItsNumber) {
  const GyroNotification read =
      GyroNotification::parseFromLogString(std::string("[7,empty,0,0:00.000,0,0,0]"));
  EXPECT_EQ(static_cast<int>(read.type), 7);
  EXPECT_EQ(read.toString().substr(0, 10), "UNKNOWN_7,");
  // With no comma in the text, the first field runs to the end as "-1]", and the number is still
  // read as -1.
  const GyroNotification negative = GyroNotification::parseFromLogString(std::string("[-1]"));
  EXPECT_EQ(negative.toString().substr(0, 11), "UNKNOWN_-1,");
}

TEST_F(GyroNotificationTest, FillCopyAndClearness) {
  GyroNotification notification;
  EXPECT_EQ(notification.timestamp, 2000.0);
  EXPECT_TRUE(notification.isClear());
  notification.elapsedTime = 4;
  notification.turnRate = 10;
  // Confidence 0 with a turn type shows that the type alone makes a record not clear; the STANDING
  // fill below shows the same for confidence alone.
  notification.fill(TURN_STARTING, 5, 20, 15, 90, 0);
  EXPECT_EQ(notification.elapsedTime, 4);
  EXPECT_EQ(notification.turnRate, 10);
  EXPECT_FALSE(notification.isClear());
  notification.fill(STANDING, 5, 20, 15, 90, 0.1f);
  EXPECT_FALSE(notification.isClear());

  GyroNotification copy;
  copy.copyValuesFrom(&notification);
  EXPECT_EQ(copy.toStringLog(), notification.toStringLog());
  // Checked separately because equal log texts say nothing about the measured angle.
  EXPECT_EQ(copy.turnAngleMeasured, 20);
  copy.copyValuesFrom(nullptr);
  EXPECT_EQ(copy.toStringLog(), notification.toStringLog());
}

TEST_F(GyroNotificationTest, SignificantTurnIsMoreThanOneDegree) {
  // Covers the limit from both sides and in both directions; exactly 1.0 is not significant.
  const struct {
    double normalized;
    bool significant;
  } cases[] = {{0, false}, {1.0, false}, {-1.0, false}, {1.001, true}, {-1.5, true}, {90, true}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.normalized);
    GyroNotification notification;
    notification.turnAngleNormalized = c.normalized;
    EXPECT_EQ(notification.isSignificantGyroEvent(), c.significant);
  }
}

TEST_F(GyroNotificationTest, ShortTextsKeepWhatTheyLack) {
  // An expected timestamp of 2000 means the field was absent, and 0 means it was "empty" or
  // incomplete, as in "2020-06-01 12:15". A last field without its comma or bracket is still read,
  // and "x" or "y" in place of a number gives 0 without disturbing the later fields.
  const struct {
    const char *text;
    int type;
    double timestamp, startHeading, elapsedTime, turnAngleNormalized, turnRate;
    float confidenceFactor;
  } cases[] = {
      {"", 0, 2000, 0, 0, 0, 0, 0},
      {"[", 0, 2000, 0, 0, 0, 0, 0},
      {"[2", 2, 2000, 0, 0, 0, 0, 0},
      {"[2,empty", 2, 0, 0, 0, 0, 0, 0},
      {"[2,2020-06-01 12:15:02.250,180", 2, kSummerTime, 180, 0, 0, 0, 0},
      {"[2,2020-06-01 12:15", 2, 0, 0, 0, 0, 0, 0},
      {"[1,empty,180,0:02.500,-90", 1, 0, 180, 2.5, -90, 0, 0},
      {"[1,empty,180,0:02.500,-90,-36,0.7", 1, 0, 180, 2.5, -90, -36, 0.7f},
      {"[x,empty,y,0:02.500,-90,-36,0.7]", 0, 0, 0, 2.5, -90, -36, 0.7f},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.text);
    const GyroNotification read = GyroNotification::parseFromLogString(std::string(c.text));
    EXPECT_EQ(static_cast<int>(read.type), c.type);
    EXPECT_DOUBLE_EQ(read.timestamp, c.timestamp);
    EXPECT_EQ(read.startHeading, c.startHeading);
    EXPECT_DOUBLE_EQ(read.elapsedTime, c.elapsedTime);
    EXPECT_EQ(read.turnAngleNormalized, c.turnAngleNormalized);
    EXPECT_EQ(read.turnRate, c.turnRate);
    EXPECT_EQ(read.confidenceFactor, c.confidenceFactor);
  }
}

// Every prefix of a log text, in a buffer of exactly its length, so a read past the end is caught.
TEST_F(GyroNotificationTest, EveryPrefixStaysInsideItsText) {
  const std::string full = turn().toStringLog();
  wrentest::expectEveryPrefixParsesInBounds<GyroNotification>(full);
}

TEST_F(GyroNotificationTest, CursorStopsAfterTheRecord) {
  // The line needs a name of its own because the cursor points into it and is compared after
  // parsing.
  const std::string line = turn().toStringLog() + "\t[0,0]";
  std::string_view cursor = line;
  EXPECT_EQ(GyroNotification::parseFromLogString(cursor).type, TURN_COMPLETE);
  // The closing bracket is consumed, but the tab after it is left for the caller.
  EXPECT_EQ(cursor, "\t[0,0]");
}

} // namespace
} // namespace algorithm::gyroscope

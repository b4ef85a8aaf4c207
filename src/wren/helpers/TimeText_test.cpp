/*
 * Checks that time stamps and time spans survive the trip to text and back to the millisecond.
 * Tests whose result depends on local time run in a fixture that pins the zone, so the expected
 * strings hold on any machine. Tables of inputs and expected texts cover the forms, and two sweeps
 * send values to text and back. Where "now" matters, a VirtualClock in scope sets the time that
 * the engine clock gives.
 */
#include "wren/helpers/TimeText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>

#include "wren/helpers/Clock.h"
#include "wrentest/ScopedTimeZone.h"

namespace algorithm::helpers {
namespace {

// Pins the local time zone for the test and restores the previous one.
class TimeStampInBerlin : public ::testing::Test {
protected:
  wrentest::ScopedTimeZone zone_{"Europe/Berlin"};
};

constexpr double kWinter = 1768476896; // 2026-01-15 12:34:56 CET
constexpr double kSummer = 1784111696; // 2026-07-15 12:34:56 CEST

TEST_F(TimeStampInBerlin, TimeStampTextsInWinterAndSummer) {
  struct Case {
    double t;
    const char *stamp;
    const char *milli;
  };
  // 1768518000 is midnight in Berlin, 41104 s after kWinter. 0.4 ms less therefore still cuts to
  // 23:59:59 as whole seconds, while the rounded milliseconds land on the next day.
  const Case cases[] = {
      {kWinter, "2026-01-15 12:34:56", "2026-01-15 12:34:56.000"},
      {kWinter + 0.123, "2026-01-15 12:34:56", "2026-01-15 12:34:56.123"},
      {kSummer + 0.5, "2026-07-15 12:34:56", "2026-07-15 12:34:56.500"},
      {kSummer + 0.007, "2026-07-15 12:34:56", "2026-07-15 12:34:56.007"},
      // The nearest millisecond carries into the seconds, across midnight too.
      {kWinter + 0.9996, "2026-01-15 12:34:56", "2026-01-15 12:34:57.000"},
      {1768518000 - 0.0004, "2026-01-15 23:59:59", "2026-01-16 00:00:00.000"},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(toString_TimeStamp(c.t), c.stamp) << c.milli;
    EXPECT_EQ(toString_TimeStampMilli(c.t), c.milli);
    // The text carries whole milliseconds only, so the parsed value is compared with the input
    // rounded the same way: kWinter + 0.9996 comes back as kWinter + 1.
    EXPECT_DOUBLE_EQ(parseTimeStampFromText(c.milli), std::round(c.t * 1000) / 1000) << c.milli;
  }
}

TEST_F(TimeStampInBerlin, EveryMillisecondReadsBackExactly) {
  for (const double base : {kWinter, kSummer}) {
    for (int ms = 0; ms < 1000; ++ms) {
      const double t = base + ms / 1000.0;
      const std::string text = toString_TimeStampMilli(t);
      const double back = parseTimeStampFromText(text);
      // Compared as integer milliseconds, because a double cannot hold most thousandths exactly.
      ASSERT_EQ(std::llround(back * 1000), static_cast<std::int64_t>(base) * 1000 + ms) << text;
      // Formatting the parsed value again must give the same text, so repeated conversion does not
      // drift.
      ASSERT_EQ(toString_TimeStampMilli(back), text);
    }
  }
}

TEST_F(TimeStampInBerlin, WholeSecondTextReadsBackWithoutMilliseconds) {
  EXPECT_DOUBLE_EQ(parseTimeStampFromText("2026-01-15 12:34:56"), kWinter);
  EXPECT_DOUBLE_EQ(parseTimeStampFromText("2026-07-15 12:34:56"), kSummer);
}

TEST_F(TimeStampInBerlin, EmptyTime) {
  EXPECT_EQ(toString_TimeStamp(0), "empty");
  EXPECT_EQ(toString_TimeStampMilli(0), "empty");
  EXPECT_EQ(parseTimeStampFromText("empty"), 0);
}

TEST(TimeStampText, TextOfAnotherShapeReadsAsZero) {
  // The ".250" case makes sure that a fraction without a date gives 0 and not 0.25.
  for (const char *text : {"", "yesterday", "2026-01-15", ".250"}) {
    EXPECT_EQ(parseTimeStampFromText(text), 0) << text;
  }
}

TEST_F(TimeStampInBerlin, NowTextsUseTheEngineClock) {
  VirtualClock clock(kSummer + 0.25);
  EXPECT_EQ(nowString(), "2026-07-15 12:34:56");
  EXPECT_EQ(nowStringMilli(), "2026-07-15 12:34:56.250");
}

TEST(TimeSpanText, Forms) {
  struct Case {
    double seconds;
    const char *span;
    const char *milli;
  };
  // 3725 is 3600 + 2 * 60 + 5, and 90000 is 86400 + 3600, which leaves one hour. 12.3456 shows
  // that the plain form cuts while the millisecond form rounds.
  const Case cases[] = {
      {0, "0:00", "0:00.000"},
      {5, "0:05", "0:05.000"},
      {65, "01:05", "01:05.000"},
      {3725, "01:02:05", "01:02:05.000"},
      {3725.25, "01:02:05", "01:02:05.250"},
      {90000, "01:00:00", "01:00:00.000"}, // whole days are dropped
      {12.3456, "0:12", "0:12.346"},
      {59.9996, "0:59", "01:00.000"}, // the rounded millisecond carries into the minute
      {999, "16:39", "16:39.000"},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(toString_TimeSpan(c.seconds), c.span) << c.seconds;
    EXPECT_EQ(toString_TimeSpanMilli(c.seconds), c.milli) << c.seconds;
  }
}

TEST(TimeSpanText, Parsing) {
  struct Case {
    const char *text;
    double seconds;
  };
  // Text without a colon reads as plain seconds, and an empty text as 0.
  const Case cases[] = {
      {"01:02:05.250", 3725.25}, {"01:02:05", 3725}, {"01:05", 65},      {"0:05", 5},
      {"0:05.007", 5.007},       {"42", 42},         {"16:39.000", 999}, {"", 0},
  };
  for (const Case &c : cases) {
    EXPECT_DOUBLE_EQ(parseTimeSpanFromText(c.text), c.seconds) << c.text;
  }
}

TEST(TimeSpanText, MilliTextReadsBackForSpansUnderADay) {
  // The values touch each form: below a minute, with minutes, and with hours just short of 86400
  // s.
  for (const double seconds : {0.001, 0.999, 7.077, 61.5, 3599.999, 86399.123}) {
    const double back = parseTimeSpanFromText(toString_TimeSpanMilli(seconds));
    EXPECT_EQ(std::llround(back * 1000), std::llround(seconds * 1000)) << seconds;
  }
}

TEST(TimeSpanText, SecondsSince) {
  EXPECT_EQ(secondsSinceNow(100, 130), 30);
  {
    // The block ends the virtual clock before the loop below, which passes a now of 0 as well.
    VirtualClock clock(1000);
    EXPECT_EQ(secondsSinceNow(990), 10);
    EXPECT_EQ(spanStringSince(925), "01:15");
    EXPECT_EQ(spanStringSinceMilli(999.5), "0:00.500");
  }
  // A time never set is a day ago, whatever now is, and so prints as no time at all.
  for (const double now : {0.0, 5.0, 1e9}) {
    EXPECT_EQ(secondsSinceNow(0, now), 86400);
    // 86400 s is exactly one day, which the span text drops, leaving 0:00.
    EXPECT_EQ(spanStringSince(0, now), "0:00");
  }
}

} // namespace
} // namespace algorithm::helpers

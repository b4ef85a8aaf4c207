/*
 * Pins down how heading records are built, printed and parsed, under a virtual clock that makes
 * the time stamps exact. The parser is tried with a full round trip, a cursor that has more text
 * behind the record, short or odd texts, and every prefix of a record.
 */
#include "wren/compass/CompassData.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "wren/helpers/Clock.h"
#include "wrentest/PrefixParsing.h"

namespace algorithm::compass {
namespace {

TEST(CompassDataTest, ConstructionAndClear) {
  helpers::VirtualClock clock(1000.0);
  const CompassData heading(90);
  EXPECT_EQ(heading.toStringLog(), "[90,90,1]");
  EXPECT_EQ(heading.toString(), "[compassHeadingRaw=90.00°,compassHeadingCooked=90.00°,confidenceFactor=1]");
  EXPECT_EQ(heading.timestamp, 1000.0);

  // Time moves on so that each new stamp can be told from the one before.
  clock.advance(1);
  CompassData cleared;
  EXPECT_EQ(cleared.toStringLog(), "[-999,-999,0]");
  EXPECT_EQ(cleared.toString(), "[compassHeadingRaw=?°,compassHeadingCooked=?°,confidenceFactor=0]");
  EXPECT_EQ(cleared.timestamp, 1001.0);

  CompassData changed(45);
  clock.advance(1);
  changed.clear();
  EXPECT_EQ(changed.toStringLog(), cleared.toStringLog());
  EXPECT_EQ(changed.timestamp, 1002.0);
}

TEST(CompassDataTest, LogTextRoundTripKeepsThreeDigits) {
  helpers::VirtualClock clock(1000.0);
  CompassData data;
  data.compassHeadingRaw = 123.456;
  data.compassHeadingCooked = 7.25;
  data.confidenceFactor = 0.75f;
  // This stamp is not part of the log text, so the parsed record below shows the clock's 1003
  // instead of 5.
  data.timestamp = 5;
  ASSERT_EQ(data.toStringLog(), "[123,7.25,0.75]");

  clock.advance(3);
  const CompassData back = CompassData::parseFromLogString(data.toStringLog());
  // Three significant digits cut 123.456 to 123, while 7.25 and 0.75 fit and come back exact.
  EXPECT_EQ(back.compassHeadingRaw, 123);
  EXPECT_EQ(back.compassHeadingCooked, 7.25);
  EXPECT_EQ(back.confidenceFactor, 0.75f);
  EXPECT_EQ(back.timestamp, 1003.0);
}

TEST(CompassDataTest, CursorStopsAfterTheRecord) {
  // The tab and the second record must still be in the cursor after the first one is read.
  std::string_view cursor = "[1,2,0.5]\t[next]";
  const CompassData data = CompassData::parseFromLogString(cursor);
  EXPECT_EQ(data.confidenceFactor, 0.5f);
  EXPECT_EQ(cursor, "\t[next]");
}

TEST(CompassDataTest, ShortTextsKeepWhatTheyLack) {
  // Missing fields keep their cleared values, a fourth field changes nothing, and the unreadable
  // "x" becomes 0 rather than unknown.
  const struct {
    const char *text;
    double raw, cooked;
    float factor;
  } cases[] = {
      {"", -999, -999, 0},
      {"[", -999, -999, 0},
      {"[90", 90, -999, 0},
      {"[90,", 90, -999, 0},
      {"[90,45", 90, 45, 0},
      {"[90,45,0.5", 90, 45, 0.5f},
      {"[90,45,0.5,9]", 90, 45, 0.5f},
      {"[x,45,1]", 0, 45, 1},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.text);
    const CompassData data = CompassData::parseFromLogString(std::string(c.text));
    EXPECT_EQ(data.compassHeadingRaw, c.raw);
    EXPECT_EQ(data.compassHeadingCooked, c.cooked);
    EXPECT_EQ(data.confidenceFactor, c.factor);
  }
}

// Every prefix of a log text, in a buffer of exactly its length, so a read past the end is caught.
TEST(CompassDataTest, EveryPrefixStaysInsideItsText) {
  const std::string full = "[-999,182,0.333]";
  wrentest::expectEveryPrefixParsesInBounds<CompassData>(full);
}

} // namespace
} // namespace algorithm::compass

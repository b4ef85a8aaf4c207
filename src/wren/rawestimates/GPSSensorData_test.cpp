/*
 * Pins the log text format of GPS records in both directions. Written text is compared literally
 * and parsed back, with and without the accuracy field, and cut short at various points. The
 * cursor overload is also checked for where it stops, since a caller reads on from there.
 * Timestamps appear as local time in the text, so the fixture fixes both the time zone and the
 * clock.
 */
#include "wren/rawestimates/GPSSensorData.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "wren/helpers/Clock.h"
#include "wrentest/BerlinFix.h"
#include "wrentest/PrefixParsing.h"
#include "wrentest/ScopedTimeZone.h"

namespace algorithm {
namespace {

using wrentest::kFixLog;
using wrentest::kSummerText;
using wrentest::kSummerTime;

class GPSSensorDataTest : public ::testing::Test {
protected:
  wrentest::ScopedTimeZone zone_{"Europe/Berlin"};

  helpers::VirtualClock clock_{2000.0};
};

TEST_F(GPSSensorDataTest, GpsLogTextRoundTrip) {
  GPSSensorData written;
  written.location = wrentest::berlinFix();
  written.horizontalAccuracy = 4.5f;
  ASSERT_EQ(written.toStringLog(), "[" + kFixLog + ",4.5]");
  EXPECT_EQ(written.toString(), "[[52.5200066,13.404954,3],4.5]");

  const GPSSensorData back = GPSSensorData::parseFromLogString(written.toStringLog());
  wrentest::expectBerlinFix(back.location);
  // The log text carries no provider, so a parsed location comes back as None.
  EXPECT_EQ(back.location.provider, settings::None);
  EXPECT_EQ(back.horizontalAccuracy, 4.5f);
}

TEST_F(GPSSensorDataTest, GpsWithoutAccuracyTakesTheConfidenceFactor) {
  std::string_view cursor;
  const std::string text = "[" + kFixLog + "]\tnext";
  cursor = text;
  const GPSSensorData read = GPSSensorData::parseFromLogString(cursor);
  wrentest::expectBerlinFix(read.location);
  // The fix has a confidence factor of 0.9, which stands in for the absent accuracy.
  EXPECT_EQ(read.horizontalAccuracy, 0.9f);
  EXPECT_EQ(cursor, "\tnext");

  const std::string withAccuracy = "[" + kFixLog + ",12]\tnext";
  cursor = withAccuracy;
  EXPECT_EQ(GPSSensorData::parseFromLogString(cursor).horizontalAccuracy, 12.0f);
  EXPECT_EQ(cursor, "\tnext");

  // Without the outer bracket the location's own bracket is taken for it; the accuracy still reads.
  EXPECT_EQ(GPSSensorData::parseFromLogString(kFixLog + ",7]").horizontalAccuracy, 7.0f);
}

TEST_F(GPSSensorDataTest, ClearedGpsPrintsAccuracy999) {
  GPSSensorData data;
  data.location = wrentest::berlinFix();
  data.horizontalAccuracy = 3;
  data.clear();
  EXPECT_EQ(data.location.provider, settings::GPS);
  EXPECT_EQ(data.location.description, "cleared");
  EXPECT_EQ(data.toString(), "[[LOCATION_UNKNOWN],999]");
  // The clock stands at 2000 s, which is 00:33:20 UTC; Berlin is one hour ahead in January 1970,
  // hence 01:33:20.
  EXPECT_EQ(data.toStringLog(), "[[0,0,-1,-1,0,3,10,1970-01-01 01:33:20.000],999]");
  EXPECT_EQ(GPSSensorData().toString(), data.toString());
}

TEST_F(GPSSensorDataTest, GpsShortTexts) {
  // Texts that break off early. Without a comma after the location, the accuracy repeats the
  // confidence factor, which is 0 until the fifth location field has been read, as with 0.8 here.
  // Once that comma is present the cleared 999 remains, unless digits follow.
  const struct {
    std::string text;
    double latitude;
    float accuracy;
  } cases[] = {
      {"", 0, 0},
      {"[", 0, 0},
      {"[[52.5", 52.5, 0},
      {"[[52.5,13.4,3,1,0.8", 52.5, 0.8f},
      {"[" + kFixLog, 52.5200066, 0.9f},
      {"[" + kFixLog + ",", 52.5200066, 999},
      {"[" + kFixLog + ",2.5", 52.5200066, 2.5f},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.text);
    const GPSSensorData read = GPSSensorData::parseFromLogString(c.text);
    EXPECT_DOUBLE_EQ(read.location.latitude, c.latitude);
    EXPECT_EQ(read.horizontalAccuracy, c.accuracy);
  }
  wrentest::expectEveryPrefixParsesInBounds<GPSSensorData>("[" + kFixLog + ",4.5]");
}

} // namespace
} // namespace algorithm

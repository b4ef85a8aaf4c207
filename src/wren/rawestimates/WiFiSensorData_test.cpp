/*
 * Checks that a Wi-Fi record survives the trip through its log text, including empty texts, a zero
 * time and lines cut short. The location part is compared with a shared sample fix and its known
 * log text, so these tests look mainly at the fields around it.
 */
#include "wren/rawestimates/WiFiSensorData.h"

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

class WiFiSensorDataTest : public ::testing::Test {
protected:
  // Times are written as local text, so the zone is pinned to make the expected strings hold on
  // any machine.
  wrentest::ScopedTimeZone zone_{"Europe/Berlin"};

  helpers::VirtualClock clock_{2000.0};
};

// The numbers are chosen to print briefly and read back exactly: -67.5 and 0.25 have exact binary
// forms, which allows plain equality checks.
WiFiSensorData wifiFix() {
  WiFiSensorData data;
  data.firstText = "aa:bb:cc:dd:ee:ff";
  data.secondText = "Office 5G";
  data.location = graph::IndoorLocation(52.5200066, 13.404954, 3, 1, settings::WiFi);
  data.location.confidenceFactor = 0.9f;
  data.location.confidenceRadius = 2.8f;
  data.location.confidenceDistance = 3;
  data.location.timestamp = kSummerTime;
  data.doubleValue = -67.5;
  data.timestamp = kSummerTime;
  data.floatValue = 0.25f;
  return data;
}

TEST_F(WiFiSensorDataTest, WifiLogTextRoundTrip) {
  const WiFiSensorData written = wifiFix();
  ASSERT_EQ(written.toStringLog(),
            "['aa:bb:cc:dd:ee:ff','Office 5G'," + kFixLog + ",-67.5," + kSummerText + ",0.25]");

  // The extra tail shows where reading stops: the cursor must be left right after the closing
  // bracket.
  const std::string line = written.toStringLog() + "\tnext";
  std::string_view cursor = line;
  const WiFiSensorData back = WiFiSensorData::parseFromLogString(cursor);
  EXPECT_EQ(back.firstText, "aa:bb:cc:dd:ee:ff");
  EXPECT_EQ(back.secondText, "Office 5G");
  wrentest::expectBerlinFix(back.location);
  EXPECT_EQ(back.doubleValue, -67.5);
  EXPECT_DOUBLE_EQ(back.timestamp, kSummerTime);
  EXPECT_EQ(back.floatValue, 0.25f);
  EXPECT_EQ(cursor, "\tnext");
}

// Zero stands for no time. It is written as the word empty, not as a date in 1970, and the reader
// turns that word back into zero.
TEST_F(WiFiSensorDataTest, WifiZeroTimeIsWrittenAsEmpty) {
  WiFiSensorData written = wifiFix();
  written.timestamp = 0;
  const std::string log = written.toStringLog();
  EXPECT_NE(log.find(",-67.5,empty,0.25]"), std::string::npos) << log;
  const WiFiSensorData back = WiFiSensorData::parseFromLogString(log);
  EXPECT_EQ(back.timestamp, 0);
  EXPECT_EQ(back.floatValue, 0.25f);
}

// A cleared record has empty texts; they must not swallow the fields after them.
TEST_F(WiFiSensorDataTest, WifiEmptyTextsKeepTheirPlace) {
  WiFiSensorData written;
  written.location = wrentest::berlinFix();
  written.doubleValue = 1.5;
  written.floatValue = 2;
  ASSERT_EQ(written.toStringLog(), "['',''," + kFixLog + ",1.5,empty,2]");
  const WiFiSensorData back = WiFiSensorData::parseFromLogString(written.toStringLog());
  EXPECT_EQ(back.firstText, "");
  EXPECT_EQ(back.secondText, "");
  wrentest::expectBerlinFix(back.location);
  EXPECT_EQ(back.doubleValue, 1.5);
  EXPECT_EQ(back.floatValue, 2.0f);

  // With one text filled and the other empty, a reader that skipped empty texts would put the
  // second text into the first field.
  written.secondText = "lobby";
  const WiFiSensorData second = WiFiSensorData::parseFromLogString(written.toStringLog());
  EXPECT_EQ(second.firstText, "");
  EXPECT_EQ(second.secondText, "lobby");
  wrentest::expectBerlinFix(second.location);
}

TEST_F(WiFiSensorDataTest, WifiClear) {
  WiFiSensorData data = wifiFix();
  data.clear();
  EXPECT_EQ(data.firstText, "");
  EXPECT_EQ(data.secondText, "");
  EXPECT_EQ(data.location.provider, settings::None);
  EXPECT_EQ(data.location.latitude, 0);
  EXPECT_EQ(data.doubleValue, 0);
  EXPECT_EQ(data.timestamp, 0);
  EXPECT_EQ(data.floatValue, 0);
}

TEST_F(WiFiSensorDataTest, WifiShortTexts) {
  const struct {
    std::string text;
    const char *first;
    const char *second;
    double latitude, doubleValue;
  } cases[] = {
      {"", "", "", 0, 0},
      {"['", "", "", 0, 0},
      {"['ab", "ab", "", 0, 0},
      {"['ab','c", "ab", "c", 0, 0},
      {"['ab','cd',", "ab", "cd", 0, 0},
      {"['ab','cd',[52.5,13", "ab", "cd", 52.5, 0},
      {"['ab','cd'," + kFixLog, "ab", "cd", 52.5200066, 0},
      {"['ab','cd'," + kFixLog + ",-70", "ab", "cd", 52.5200066, -70},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.text);
    const WiFiSensorData read = WiFiSensorData::parseFromLogString(c.text);
    EXPECT_EQ(read.firstText, c.first);
    EXPECT_EQ(read.secondText, c.second);
    EXPECT_DOUBLE_EQ(read.location.latitude, c.latitude);
    EXPECT_EQ(read.doubleValue, c.doubleValue);
  }
  // The table covers chosen breaks; this goes through the prefixes of a full record to check that
  // reading stays within the text.
  wrentest::expectEveryPrefixParsesInBounds<WiFiSensorData>(wifiFix().toStringLog());
}

} // namespace
} // namespace algorithm

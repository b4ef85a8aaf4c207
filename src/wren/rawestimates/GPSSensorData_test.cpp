#include "wren/rawestimates/GPSSensorData.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "wren/helpers/Clock.h"
#include "wrentest/PrefixParsing.h"
#include "wrentest/ScopedTimeZone.h"

namespace algorithm {
namespace {

// 2020-06-01 12:15:02.250 in Berlin.
constexpr double kSummerTime = 1591006502.25;
constexpr const char *kSummerText = "2020-06-01 12:15:02.250";

class GPSSensorDataTest : public ::testing::Test {
protected:
  wrentest::ScopedTimeZone zone_{"Europe/Berlin"};

  static graph::IndoorLocation fix() {
    graph::IndoorLocation location(52.5200066, 13.404954, 3, 1, settings::GPS);
    location.confidenceFactor = 0.9f;
    location.confidenceRadius = 2.8f;
    location.confidenceDistance = 3;
    location.timestamp = kSummerTime;
    return location;
  }

  static void expectFix(const graph::IndoorLocation &location) {
    EXPECT_DOUBLE_EQ(location.latitude, 52.5200066);
    EXPECT_DOUBLE_EQ(location.longitude, 13.404954);
    EXPECT_EQ(location.floorId, 3);
    EXPECT_EQ(location.floorLevel, 1);
    EXPECT_EQ(location.confidenceFactor, 0.9f);
    EXPECT_EQ(location.confidenceRadius, 2.8f);
    EXPECT_EQ(location.confidenceDistance, 3.0f);
    EXPECT_DOUBLE_EQ(location.timestamp, kSummerTime);
  }

  helpers::VirtualClock clock_{2000.0};
};

const std::string kFixLog = std::string("[52.5200066,13.404954,3,1,0.9,2.8,3,") + kSummerText + "]";

TEST_F(GPSSensorDataTest, GpsLogTextRoundTrip) {
  GPSSensorData written;
  written.location = fix();
  written.horizontalAccuracy = 4.5f;
  ASSERT_EQ(written.toStringLog(), "[" + kFixLog + ",4.5]");
  EXPECT_EQ(written.toString(), "[[52.5200066,13.404954,3],4.5]");

  const GPSSensorData back = GPSSensorData::parseFromLogString(written.toStringLog());
  expectFix(back.location);
  EXPECT_EQ(back.location.provider, settings::None);
  EXPECT_EQ(back.horizontalAccuracy, 4.5f);
}

TEST_F(GPSSensorDataTest, GpsWithoutAccuracyTakesTheConfidenceFactor) {
  std::string_view cursor;
  const std::string text = "[" + kFixLog + "]\tnext";
  cursor = text;
  const GPSSensorData read = GPSSensorData::parseFromLogString(cursor);
  expectFix(read.location);
  EXPECT_EQ(read.horizontalAccuracy, 0.9f);
  EXPECT_EQ(cursor, "\tnext");

  const std::string withAccuracy = "[" + kFixLog + ",12]\tnext";
  cursor = withAccuracy;
  EXPECT_EQ(GPSSensorData::parseFromLogString(cursor).horizontalAccuracy, 12.0f);
  EXPECT_EQ(cursor, "\tnext");

  // The outer bracket is optional.
  EXPECT_EQ(GPSSensorData::parseFromLogString(kFixLog + ",7]").horizontalAccuracy, 7.0f);
}

TEST_F(GPSSensorDataTest, ClearedGpsPrintsAccuracy999) {
  GPSSensorData data;
  data.location = fix();
  data.horizontalAccuracy = 3;
  data.clear();
  EXPECT_EQ(data.location.provider, settings::GPS);
  EXPECT_EQ(data.location.description, "cleared");
  EXPECT_EQ(data.toString(), "[[LOCATION_UNKNOWN],999]");
  EXPECT_EQ(data.toStringLog(), "[[0,0,-1,-1,0,3,10,1970-01-01 01:33:20.000],999]");
  EXPECT_EQ(GPSSensorData().toString(), data.toString());
}

TEST_F(GPSSensorDataTest, GpsShortTexts) {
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

/*
 * Checks a single beacon reading: how it is built and cleared, how its signal strength is
 * corrected, and how it is turned into text and read back. The log format gets most of the
 * attention, since its parser must return a reading for cut-off or malformed text and must stay
 * within the view it is given. Tests that look at timestamps first install a virtual clock,
 * because readings take their time from it when they are built or cleared. Ids may be given as
 * numbers or as text, and the expected strings show which form is kept.
 */
#include "wren/beacons/BeaconReading.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "wren/helpers/Clock.h"
#include "wren/settings/Settings.h"
#include "wrentest/PrefixParsing.h"

namespace algorithm::beacons {
namespace {

// In upper case because that is how a reading returns its UUID, even when it was built from lower
// case.
const std::string kUuid = "F7826DA6-4FA2-4E98-8024-BC5B71E0893E";

// Sets the four corners of the correction curve, in ascending order from low to high, and the
// boost that applies between the two middle ones.
settings::Settings &normalization(settings::Settings &s, float low, float midLow, float midHigh, float high,
                                  float boost) {
  s.bluetooth.valLow = low;
  s.bluetooth.valMidLow = midLow;
  s.bluetooth.valMidHigh = midHigh;
  s.bluetooth.valHigh = high;
  s.bluetooth.valBoost = boost;
  return s;
}

struct CorrectionCase {
  float rssi;
  float expected;
};

// The correction rises from 0 at -100 to 4 at -90, stays there up to -60 and falls back to 0 at
// -50. Halfway up a slope it is half the boost: -95 gains 2 and becomes -93, and -55 becomes -53.
// Outside the corners the rssi stays as it was.
TEST(BeaconReadingCorrection, TrapezoidOverTheSignalRange) {
  settings::Settings s;
  normalization(s, -100, -90, -60, -50, 4);
  const std::vector<CorrectionCase> cases = {
      {-120, -120}, {-100, -100}, {-95, -93}, {-90, -86}, {-70, -66},
      {-60, -56},   {-55, -53},   {-50, -50}, {-40, -40}, {0, 0},
  };
  for (const CorrectionCase &c : cases) {
    BeaconReading reading(kUuid, "1", "1", c.rssi, -1.0f);
    reading.normalizeBeaconChirp(s);
    EXPECT_FLOAT_EQ(reading.rssi, c.expected) << "rssi " << c.rssi;
  }
}

TEST(BeaconReadingCorrection, BoostEverywhereWithoutRange) {
  settings::Settings s;
  // With low and high both 0 there is no range, and the boost applies to any strength; the middle
  // corners set here have no effect.
  normalization(s, 0, -90, -60, 0, 3);
  for (const float rssi : {-110.0f, -70.0f, -20.0f}) {
    EXPECT_FLOAT_EQ(BeaconReading::rssiCorrectionForHardwareModel(rssi, s), 3.0f) << rssi;
  }
}

TEST(BeaconReadingCorrection, DefaultSettingsChangeNothing) {
  const settings::Settings s;
  BeaconReading reading(kUuid, "1", "1", -77.5f, -1.0f);
  reading.normalizeBeaconChirp(s);
  EXPECT_FLOAT_EQ(reading.rssi, -77.5f);
}

TEST(BeaconReading, EveryFormStartsCleared) {
  // Has to exist before the first reading, whose timestamp is taken from it.
  helpers::VirtualClock clock(1000.0);
  const BeaconReading cleared;
  EXPECT_TRUE(cleared.isClear());
  EXPECT_TRUE(cleared.identification.isUnknownLatLon());
  EXPECT_FLOAT_EQ(cleared.accuracy, -1.0f);
  EXPECT_EQ(cleared.proximity, settings::BPT_Unknown);
  EXPECT_DOUBLE_EQ(cleared.timestamp, 1000.0);

  clock.advance(2.5);
  // Numeric ids are stored as four-digit hexadecimal text, so 100 becomes 0x0064 and 7 becomes
  // 0x0007.
  const BeaconReading bridge("f7826da6-4fa2-4e98-8024-bc5b71e0893e", 100, 7, -70.0f, 2.5f,
                             settings::BPT_Near);
  EXPECT_EQ(bridge.identification.getUuid(), kUuid);
  EXPECT_EQ(bridge.identification.getId2(), "0x0064");
  EXPECT_EQ(bridge.proximity, settings::BPT_Near);
  EXPECT_FLOAT_EQ(bridge.accuracy, 2.5f);
  EXPECT_FLOAT_EQ(bridge.chirpsPerSecond, 0.0f);
  EXPECT_EQ(bridge.chirpCount, 0);
  EXPECT_DOUBLE_EQ(bridge.timestamp, 1002.5);
  EXPECT_EQ(bridge.toLogString(), "(" + kUuid + ",0x0064,0x0007,-70|0)\t");

  const BeaconReading logForm(kUuid, "1", "2", -60.0f, -1.0f, 4.5f, settings::BPT_Far);
  EXPECT_FLOAT_EQ(logForm.chirpsPerSecond, 4.5f);
  EXPECT_EQ(logForm.proximity, settings::BPT_Far);
}

TEST(BeaconReading, ClearAndClone) {
  helpers::VirtualClock clock(50.0);
  BeaconReading reading(kUuid, "1", "2", -60.0f, 3.0f, 4.5f, settings::BPT_Far);
  reading.chirpCount = 1;
  EXPECT_TRUE(reading.isMarginal());

  // Cloned before the clear, so the last check can show that the copy shares no state with the
  // original: it still has -60 after the original was reset.
  const auto copy = reading.clone();
  ASSERT_NE(copy, nullptr);
  EXPECT_TRUE(copy->identification == reading.identification);
  EXPECT_FLOAT_EQ(copy->chirpsPerSecond, 4.5f);
  EXPECT_EQ(copy->chirpCount, 1);

  clock.advance(3.0);
  reading.clear();
  EXPECT_TRUE(reading.isClear());
  EXPECT_FALSE(reading.isMarginal());
  // Clearing stamps the reading with the current time, 50 + 3, and does not keep the time of
  // construction.
  EXPECT_DOUBLE_EQ(reading.timestamp, 53.0);
  EXPECT_FLOAT_EQ(copy->rssi, -60.0f);
}

TEST(BeaconReading, Texts) {
  // Ids of both notations show how each text treats them: toString() prints text and decimal value
  // of both, as in 0x00C8/200, while toDumpString() adds the number only for the last id. The rate
  // of 2/3 appears as 0.667 in one text and 0.66667 in the log.
  BeaconReading reading("abc", "0x00C8", "12", -71.25f, -1.0f, 2.0f / 3.0f, settings::BPT_Unknown);
  EXPECT_EQ(reading.toString(), "[('ABC',0x00C8/200,12/12),-71.25 rssi | 0.667 cps]");
  EXPECT_EQ(reading.toDumpString(), "ABC,0x00C8,12(12),-71.25");
  EXPECT_EQ(reading.toLogString(), "(ABC,0x00C8,12,-71.25|0.66667)\t");

  EXPECT_EQ(reading.flagsToString(), "");
  reading.flags = BeaconReading::kPlaceholderFlag;
  EXPECT_EQ(reading.flagsToString(), "p");
  reading.flags = BeaconReading::kMarkedFlag;
  EXPECT_EQ(reading.flagsToString(), "m");
  reading.flags = BeaconReading::kPlaceholderFlag | BeaconReading::kMarkedFlag;
  EXPECT_EQ(reading.flagsToString(), "pm");
}

// The log text holds only the ids, the rssi and the chirp rate. Accuracy and proximity therefore
// come back as their cleared values, and the timestamp is the time of parsing, 2000, not the
// original 5. Numbers are written with five significant digits, so -83.123456 returns as -83.123.
TEST(BeaconReadingLog, RoundTrip) {
  helpers::VirtualClock clock(2000.0);
  BeaconReading original(kUuid, 100, 42, -83.123456f, 1.5f, settings::BPT_Immediate);
  original.chirpsPerSecond = 9.876543f;
  original.timestamp = 5.0;
  const auto parsed = BeaconReading::parseFromLogString(original.toLogString());
  ASSERT_NE(parsed, nullptr);
  EXPECT_EQ(parsed->identification.getUuid(), kUuid);
  EXPECT_EQ(parsed->identification.getId2(), "0x0064");
  EXPECT_EQ(parsed->identification.getId3(), "0x002A");
  EXPECT_FLOAT_EQ(parsed->rssi, -83.123f);
  EXPECT_FLOAT_EQ(parsed->chirpsPerSecond, 9.8765f);
  EXPECT_FLOAT_EQ(parsed->accuracy, -1.0f);
  EXPECT_EQ(parsed->proximity, settings::BPT_Unknown);
  EXPECT_DOUBLE_EQ(parsed->timestamp, 2000.0);
}

// Because a run of commas separates only once, an empty field cannot be expressed: the next
// non-empty field takes its place.
TEST(BeaconReadingLog, RunsOfDelimitersCountAsOne) {
  const auto parsed = BeaconReading::parseFromLogString("(abc,,0x0001,,,2,-70|1.5)");
  EXPECT_EQ(parsed->identification.getUuid(), "ABC");
  EXPECT_EQ(parsed->identification.getId2(), "0x0001");
  EXPECT_EQ(parsed->identification.getId3(), "2");
  EXPECT_FLOAT_EQ(parsed->rssi, -70.0f);
  EXPECT_FLOAT_EQ(parsed->chirpsPerSecond, 1.5f);
}

// A text and the fields expected from it; what the text does not reach stays empty or 0.
struct ShortTextCase {
  std::string text;
  std::string uuid;
  std::string id2;
  std::string id3;
  float rssi;
  float chirpsPerSecond;
};

// Parsing never answers with null here. Fields before the cut are kept, a field that is not a
// number reads as 0, as with "x|y", and a text of delimiters alone gives empty ids.
TEST(BeaconReadingLog, ShortTextsGiveWhatCouldBeRead) {
  const std::vector<ShortTextCase> cases = {
      {"", "", "", "", 0, 0},
      {"(", "", "", "", 0, 0},
      {"(abc", "ABC", "", "", 0, 0},
      {"(abc,1", "ABC", "1", "", 0, 0},
      {"(abc,1,2", "ABC", "1", "2", 0, 0},
      {"(abc,1,2,-70", "ABC", "1", "2", -70, 0},
      {"(abc,1,2,-70|", "ABC", "1", "2", -70, 0},
      {"(abc,1,2,-70|3", "ABC", "1", "2", -70, 3},
      {"(abc,1,2,x|y)", "ABC", "1", "2", 0, 0},
      {"(,,,,,", "", "", "", 0, 0},
  };
  for (const ShortTextCase &c : cases) {
    const auto parsed = BeaconReading::parseFromLogString(c.text);
    ASSERT_NE(parsed, nullptr) << c.text;
    EXPECT_EQ(parsed->identification.getUuid(), c.uuid) << c.text;
    EXPECT_EQ(parsed->identification.getId2(), c.id2) << c.text;
    EXPECT_EQ(parsed->identification.getId3(), c.id3) << c.text;
    EXPECT_FLOAT_EQ(parsed->rssi, c.rssi) << c.text;
    EXPECT_FLOAT_EQ(parsed->chirpsPerSecond, c.chirpsPerSecond) << c.text;
  }
}

TEST(BeaconReadingLog, EveryPrefixIsReadInBounds) {
  wrentest::expectEveryPrefixParsesInBounds<BeaconReading>("(abc,1,2,-70|3)\t");
}

TEST(BeaconReadingLog, CursorStopsAfterEachReading) {
  const std::string record = "(AAA,1,2,-70|1)\t(BBB,3,4,-80|2)\t";
  std::string_view cursor = record;
  // Parsing moves the cursor just past the closing bracket. The tab that ends each record is left
  // in place, and the caller steps over it before reading the next one.
  const auto first = BeaconReading::parseFromLogString(cursor);
  EXPECT_EQ(first->identification.getUuid(), "AAA");
  EXPECT_EQ(cursor, "\t(BBB,3,4,-80|2)\t");
  cursor.remove_prefix(1);
  const auto second = BeaconReading::parseFromLogString(cursor);
  EXPECT_EQ(second->identification.getUuid(), "BBB");
  EXPECT_FLOAT_EQ(second->rssi, -80.0f);
  EXPECT_EQ(cursor, "\t");

  // A view that stops short of the text behind it is read only up to its end.
  const std::string longer = "(CCC,5,6,-90|3)";
  std::string_view truncated(longer.data(), 8); // "(CCC,5,6"
  const auto third = BeaconReading::parseFromLogString(truncated);
  EXPECT_EQ(third->identification.getId3(), "6");
  EXPECT_FLOAT_EQ(third->rssi, 0.0f);
  EXPECT_TRUE(truncated.empty());
}

// The two readings are ordered differently by different fields: the weak one comes first by rssi
// and by its third id, the strong one by UUID and by its second id. A comparator that looked at
// the wrong one of these would often give the opposite answer.
TEST(BeaconReading, Comparators) {
  const BeaconReading weak("B", "2", "10", -90.0f, -1.0f);
  const BeaconReading strong("A", "10", "9", -50.0f, -1.0f);
  EXPECT_TRUE(BeaconReading::compareByRssiAscendingP(&weak, &strong));
  EXPECT_FALSE(BeaconReading::compareByRssiAscendingP(&strong, &weak));
  EXPECT_TRUE(BeaconReading::compareByRssiDescending(strong, weak));
  // Comparing a reading with itself must give false, as the standard sort algorithms require of
  // their ordering.
  EXPECT_FALSE(BeaconReading::compareByRssiDescending(weak, weak));
  // The id texts sort byte-wise, not as numbers.
  EXPECT_TRUE(BeaconReading::compareById2P(&strong, &weak)); // "10" < "2"
  EXPECT_TRUE(BeaconReading::compareById3P(&weak, &strong)); // "10" < "9"
  EXPECT_TRUE(BeaconReading::compareByUuidP(&strong, &weak));
}

} // namespace
} // namespace algorithm::beacons

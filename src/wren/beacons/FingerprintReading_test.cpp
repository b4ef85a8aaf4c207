/*
 * Checks how a reading is filled from text, from values and from another reading. The
 * parameterised cases run one beacon and position through the accepted column layouts, and further
 * tests cover other shapes, the empty line and text that is not numeric. A comparison of three
 * venue files then ties the layouts to each other row by row. Tests that depend on the current
 * time install a virtual clock first.
 */
#include "wren/beacons/FingerprintReading.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "wren/helpers/Clock.h"

namespace algorithm::beacons {
namespace {

// Upper case on purpose: the "six" case supplies the same UUID in lower case, so comparing with
// this text also checks that the case is normalised.
constexpr const char *kUuid = "5A4BCFCE-174E-4BAC-A814-092E77F6B7E5";

struct LineCase {
  const char *name;
  const char *line;
  std::uint16_t major;
  std::uint16_t minor;
  float rssi;
  double heading;
  std::int64_t chirpCount;
  float auxValue;
};

class FingerprintLineTest : public testing::TestWithParam<LineCase> {};

// Position, major and accuracy are the same in the cases below, which is why some expectations are
// literals instead of fields of the case.
TEST_P(FingerprintLineTest, FillsTheFieldsOfItsLayout) {
  const LineCase &c = GetParam();
  const FingerprintReading r{std::string(c.line)};
  EXPECT_EQ(r.reading.identification.getUuid(), kUuid);
  EXPECT_EQ(r.reading.identification.getId2int(), c.major);
  EXPECT_EQ(r.reading.identification.getId3int(), c.minor);
  // 100 is 0x64, padded to four digits. The parser turns the column into a number first, so the
  // spelling in the line, "100" or "0x64", does not survive.
  EXPECT_EQ(r.reading.identification.getId2(), "0x0064"); // ids are kept in their hexadecimal text
  EXPECT_FLOAT_EQ(r.reading.rssi, c.rssi);
  EXPECT_FLOAT_EQ(r.reading.accuracy, -1.0f);
  EXPECT_EQ(r.reading.proximity, settings::BPT_Unknown);
  EXPECT_EQ(r.reading.chirpCount, c.chirpCount);
  EXPECT_DOUBLE_EQ(r.heading, c.heading);
  EXPECT_DOUBLE_EQ(r.location.heading, c.heading);
  EXPECT_DOUBLE_EQ(r.location.latitude, 52.52);
  EXPECT_DOUBLE_EQ(r.location.longitude, 13.4051);
  EXPECT_EQ(r.location.floorId, 0);
  EXPECT_EQ(r.location.floorLevel, 0);
  EXPECT_EQ(r.location.provider, settings::None);
  EXPECT_FLOAT_EQ(r.auxValue, c.auxValue);
}

// The first case casts its expected heading through float because the six-column layout narrows
// it; the longer layouts keep 90.1 as a double. The longer layouts have no chirp count and expect
// 0, while the six-column one has no auxValue and expects 0.
INSTANTIATE_TEST_SUITE_P(
    Layouts, FingerprintLineTest,
    testing::Values(
        // The dotted identification column, lower-case UUID and hexadecimal major.
        LineCase{"six", "-62, 90.1 ,12,5a4bcfce-174e-4bac-a814-092e77f6b7e5.0x64.26,52.52,13.4051", 100, 26,
                 -62.0f, static_cast<float>(90.1), 12, 0.0f},
        LineCase{"sixCarriageReturn",
                 "-62,90,12,5A4BCFCE-174E-4BAC-A814-092E77F6B7E5.100.0x1A,52.52,13.4051\r", 100, 26, -62.0f,
                 90.0, 12, 0.0f},
        LineCase{"ten", "x,52.52,13.4051,90.1,5A4BCFCE-174E-4BAC-A814-092E77F6B7E5,100,26,-62,-61.5,ignored",
                 100, 26, -62.0f, 90.1, 0, -61.5f},
        LineCase{"eleven",
                 "1,x,52.52,13.4051,90.1,5A4BCFCE-174E-4BAC-A814-092E77F6B7E5,0x0064,0x1A,-62,-61.5,y", 100,
                 26, -62.0f, 90.1, 0, -61.5f},
        // Leading zero reads as octal: 032 is 26.
        LineCase{"elevenOctal",
                 "1,x,52.52,13.4051,90.1,5A4BCFCE-174E-4BAC-A814-092E77F6B7E5,100,032,-62,-61.5,y", 100, 26,
                 -62.0f, 90.1, 0, -61.5f}),
    [](const testing::TestParamInfo<LineCase> &info) { return std::string(info.param.name); });

TEST(FingerprintLine, OtherShapesGiveTheZeroReading) {
  // These split into 8, 1, 7 and 2 fields, none of them a known layout. The seven-field line shows
  // that a valid six-column start is not enough.
  for (const char *line : {"a,b,c,d,e,f,g,h", "-62", "-62,90,12,u.1.2,52.5,13.4,7", ","}) {
    const FingerprintReading r{std::string(line)};
    EXPECT_EQ(r.reading.identification.getUuid(), "") << line;
    EXPECT_EQ(r.reading.identification.getId2int(), 0) << line;
    EXPECT_EQ(r.reading.identification.getId3int(), 0) << line;
    EXPECT_FLOAT_EQ(r.reading.rssi, 0.0f) << line;
    // The accuracy tells the zero reading from a cleared one, which has -1.
    EXPECT_FLOAT_EQ(r.reading.accuracy, 0.0f) << line;
    EXPECT_DOUBLE_EQ(r.location.latitude, 0.0) << line;
    EXPECT_DOUBLE_EQ(r.location.longitude, 0.0) << line;
  }
}

TEST(FingerprintLine, EmptyLineIsCleared) {
  const FingerprintReading r{std::string()};
  EXPECT_TRUE(r.reading.identification.isUnknownLatLon());
  EXPECT_FLOAT_EQ(r.reading.accuracy, -1.0f);
  EXPECT_EQ(r.location.description, "cleared");
}

TEST(FingerprintLine, TextThatIsNotANumberReadsAsZero) {
  // Six fields, so the six-column layout is used although no number can be read; the layout
  // depends on the count, not on the content.
  const FingerprintReading r{std::string("loud,north,many,U.x.y,here,there")};
  EXPECT_EQ(r.reading.identification.getUuid(), "U");
  EXPECT_EQ(r.reading.identification.getId2int(), 0);
  EXPECT_FLOAT_EQ(r.reading.rssi, 0.0f);
  EXPECT_EQ(r.reading.chirpCount, 0);
  EXPECT_DOUBLE_EQ(r.location.latitude, 0.0);
}

// The first line is dropped as the header. A file that cannot be opened gives an empty vector
// rather than an error, so callers have to check the size.
std::vector<FingerprintReading> readCsv(const std::string &name) {
  std::ifstream file(std::string(WREN_TESTDATA_DIR "/venue/") + name);
  std::vector<FingerprintReading> readings;
  std::string line;
  std::getline(file, line); // header
  while (std::getline(file, line)) {
    readings.emplace_back(line);
  }
  return readings;
}

TEST(FingerprintLine, TheThreeVenueLayoutsGiveTheSameReadings) {
  const auto six = readCsv("floor101-reference-6col.csv");
  const auto ten = readCsv("floor101-reference-10col.csv");
  const auto eleven = readCsv("floor101-reference-11col.csv");
  // The sizes are asserted, not just expected, because the loop indexes all three vectors with the
  // same `i` and would run past the end of a shorter one.
  ASSERT_EQ(six.size(), 6u);
  ASSERT_EQ(ten.size(), six.size());
  ASSERT_EQ(eleven.size(), six.size());
  for (std::size_t i = 0; i < six.size(); ++i) {
    for (const auto *other : {&ten[i], &eleven[i]}) {
      EXPECT_EQ(other->reading.identification, six[i].reading.identification) << i;
      EXPECT_FLOAT_EQ(other->reading.rssi, six[i].reading.rssi) << i;
      // The six-column heading went through float, so this holds only for headings that single
      // precision represents exactly, such as 90 or 45.5; 90.1 in the files would fail.
      EXPECT_DOUBLE_EQ(other->heading, six[i].heading) << i;
      EXPECT_DOUBLE_EQ(other->location.latitude, six[i].location.latitude) << i;
      EXPECT_DOUBLE_EQ(other->location.longitude, six[i].location.longitude) << i;
      // The longer files carry auxValue as the rssi plus 0.5, for example -61.5 beside -62. The
      // six-column file has no such column, so its rssi serves as the base.
      EXPECT_FLOAT_EQ(other->auxValue, six[i].reading.rssi + 0.5f) << i;
    }
  }
  EXPECT_EQ(six[0].reading.chirpCount, 12);
  EXPECT_EQ(six[5].reading.identification.getId3int(), 4);
  EXPECT_FLOAT_EQ(six[5].reading.rssi, -77.0f);
}

TEST(FingerprintReading, ConstructorsCopyWhatTheyAreGiven) {
  // Fixes the current time, so the timestamp set by clear() can be compared exactly.
  helpers::VirtualClock clock(5000.0);
  const FingerprintReading cleared;
  EXPECT_DOUBLE_EQ(cleared.timestamp, 5000.0);
  EXPECT_DOUBLE_EQ(cleared.heading, 0.0);

  graph::IndoorLocation at(52.5, 13.4, 101, 1, settings::Corvo);
  // Set on the location only; the reading's own heading of 45 below shows that the constructor
  // takes it from there.
  at.heading = 45.0;
  const FingerprintReading fromValues(BeaconReading(kUuid, 100, 1, -70.0f, -1.0f, settings::BPT_Unknown), at);
  EXPECT_DOUBLE_EQ(fromValues.heading, 45.0);
  EXPECT_EQ(fromValues.location.floorId, 101);

  const FingerprintReading copied(&fromValues);
  EXPECT_EQ(copied.reading.identification, fromValues.reading.identification);
  EXPECT_DOUBLE_EQ(copied.heading, 45.0);
  const FingerprintReading fromNull(static_cast<const FingerprintReading *>(nullptr));
  EXPECT_TRUE(fromNull.reading.identification.isUnknownLatLon());
}

TEST(FingerprintReading, TimeTextConstructor) {
  // The time text "empty" parses to 0, which replaces the current time that clear() put in.
  const FingerprintReading r("empty", -70.0f, 2.5f, "abc", "100", "7", 52.5, 13.4);
  EXPECT_DOUBLE_EQ(r.timestamp, 0.0);
  EXPECT_EQ(r.reading.identification.getUuid(), "ABC");
  // Given as text, the major keeps its spelling, unlike the hexadecimal form that parsed lines
  // get.
  EXPECT_EQ(r.reading.identification.getId2(), "100");
  EXPECT_FLOAT_EQ(r.reading.accuracy, 2.5f);
  EXPECT_EQ(r.location.floorId, 0);
  EXPECT_EQ(r.location.floorLevel, 0);
  EXPECT_DOUBLE_EQ(r.location.latitude, 52.5);
}

TEST(FingerprintReading, TextEndsWithALineFeed) {
  const FingerprintReading r{std::string("-62,90,12,U.100.1,52.52,13.4051")};
  const std::string text = r.toString();
  EXPECT_NE(text.find(" compassHeading=90 at ["), std::string::npos) << text;
  EXPECT_EQ(text.back(), '\n');
}

} // namespace
} // namespace algorithm::beacons

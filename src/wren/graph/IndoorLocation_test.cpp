/*
 * Checks how an indoor position is built, judged, sorted, measured, copied and turned into text
 * and back. Tests that depend on the current time put a VirtualClock in place before they create a
 * location, because constructors, clear() and rebirth() stamp the location with the clock's time.
 * Tests that write or read a calendar date use the fixture below, since that text is in local
 * time. The written log text is the contract between toStringLog() and parseFromLogString(), so a
 * change to one has to be matched in the other.
 */
#include "wren/graph/IndoorLocation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "wren/helpers/Clock.h"
#include "wren/helpers/NumberFormat.h"
#include "wrentest/PrefixParsing.h"
#include "wrentest/ScopedTimeZone.h"

namespace algorithm::graph {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// Both show 12:34:56 on a Berlin clock, yet they lie 181 days less 3600 seconds apart, so code
// that applied one fixed offset would miss one of them by an hour.
constexpr double kWinter = 1768476896; // 2026-01-15 12:34:56 CET
constexpr double kSummer = 1784111696; // 2026-07-15 12:34:56 CEST

// Pins the local time zone for the log texts and restores the previous one.
class IndoorLocationText : public ::testing::Test {
protected:
  // gtest builds a new fixture for each test, so the zone is set before the test body runs and
  // given back after it.
  wrentest::ScopedTimeZone zone_{"Europe/Berlin"};
};

// The defaults are sentinels: -1 for no floor, -999 for no heading, 0 for no earlier valid time.
// The timestamp is the exception, as clearing stamps it with the current time, so the caller
// passes the time it expects.
void expectCleared(const IndoorLocation &location, double now) {
  EXPECT_EQ(location.latitude, 0);
  EXPECT_EQ(location.longitude, 0);
  EXPECT_EQ(location.floorId, -1);
  EXPECT_EQ(location.floorLevel, -1);
  EXPECT_EQ(location.confidenceFactor, 0);
  EXPECT_EQ(location.confidenceRadius, 3.0f);
  EXPECT_EQ(location.confidenceDistance, 10.0f);
  EXPECT_EQ(location.timestamp, now);
  EXPECT_EQ(location.provider, settings::None);
  EXPECT_EQ(location.previousValidTime, 0);
  EXPECT_EQ(location.heading, -999);
  EXPECT_EQ(location.description, "cleared");
  EXPECT_EQ(location.score, 0);
  EXPECT_EQ(location.ageLimit, 0);
}

TEST(IndoorLocation, ConstructorsStartCleared) {
  helpers::VirtualClock clock(1000);
  expectCleared(IndoorLocation(settings::None), 1000);
  expectCleared(IndoorLocation(), 1000);

  // Each field that clear() must reset gets a value other than its default first, and the clock
  // moves on 5 seconds, so a field left alone or an old timestamp of 1000 would show.
  IndoorLocation dirty(52.5, 13.4, 7, 2, 3.0f, settings::Beryl);
  dirty.heading = 90;
  dirty.description = "fix";
  dirty.score = 4;
  dirty.ageLimit = 8;
  dirty.previousValidTime = 900;
  clock.advance(5);
  dirty.clear(settings::None);
  expectCleared(dirty, 1005);

  const IndoorLocation plain(52.5, 13.4);
  EXPECT_EQ(plain.latitude, 52.5);
  EXPECT_EQ(plain.longitude, 13.4);
  EXPECT_EQ(plain.provider, settings::None);
  EXPECT_EQ(plain.floorId, -1);

  // The floor id is larger than 32 bits can hold, so a narrowing on the way in would change it.
  // Without a distance the confidence factor stays 0.
  const IndoorLocation onFloor(52.5, 13.4, 5000000000LL, -2, settings::Mist);
  EXPECT_EQ(onFloor.floorId, 5000000000LL);
  EXPECT_EQ(onFloor.floorLevel, -2);
  EXPECT_EQ(onFloor.provider, settings::Mist);
  EXPECT_EQ(onFloor.confidenceFactor, 0);
  EXPECT_EQ(onFloor.confidenceRadius, 3.0f);

  // A floor without coordinates leaves latitude and longitude at 0, which counts as no position.
  const IndoorLocation floorOnly(12, settings::Audit);
  EXPECT_EQ(floorOnly.floorId, 12);
  EXPECT_EQ(floorOnly.provider, settings::Audit);
  EXPECT_FALSE(floorOnly.isValid());
}

TEST(IndoorLocation, ConfidenceFromDistance) {
  struct Case {
    float distance;
    float stored;
    float factor;
    float radius;
  };
  // The distance is clamped to 0..10 before it is stored, and each step includes its upper bound:
  // 2 still gives factor 1.0, 2.01 already 0.9. In each row the radius equals 1 + 2 * factor, so
  // 3.5 falls in the step up to 4 and gives 0.8 and 2.6.
  const Case cases[] = {
      {-3, 0, 1.0f, 3.0f}, {0, 0, 1.0f, 3.0f},       {2, 2, 1.0f, 3.0f},   {2.01f, 2.01f, 0.9f, 2.8f},
      {3, 3, 0.9f, 2.8f},  {3.5f, 3.5f, 0.8f, 2.6f}, {4, 4, 0.8f, 2.6f},   {5, 5, 0.7f, 2.4f},
      {6, 6, 0.6f, 2.2f},  {7, 7, 0.5f, 2.0f},       {8, 8, 0.4f, 1.8f},   {8.5f, 8.5f, 0.3f, 1.6f},
      {9, 9, 0.3f, 1.6f},  {9.5f, 9.5f, 0.1f, 1.2f}, {10, 10, 0.1f, 1.2f}, {25, 10, 0.1f, 1.2f},
  };
  for (const Case &c : cases) {
    const IndoorLocation location(52.5, 13.4, 7, 2, c.distance, settings::CMX);
    EXPECT_FLOAT_EQ(location.confidenceDistance, c.stored) << c.distance;
    EXPECT_FLOAT_EQ(location.confidenceFactor, c.factor) << c.distance;
    EXPECT_FLOAT_EQ(location.confidenceRadius, c.radius) << c.distance;
  }
}

TEST(IndoorLocation, Validity) {
  struct Case {
    double latitude;
    double longitude;
    float factor;
    bool valid;
  };
  // Only both coordinates at 0 mean no position; a single 0 is a real place on the equator or the
  // prime meridian. NaN needs a row for each coordinate because it differs from 0 and would pass a
  // plain comparison. A factor of 0 is valid and so is -0.0, which is not less than 0.
  const Case cases[] = {
      {0, 0, 1.0f, false},       {0, 5, 0, true},           {5, 0, 0.5f, true},
      {52.5, kNaN, 1.0f, false}, {kNaN, 13.4, 1.0f, false}, {52.5, 13.4, -1.0f, false},
      {52.5, 13.4, -0.0f, true}, {-33.9, -151.2, 1, true},
  };
  for (const Case &c : cases) {
    IndoorLocation location(c.latitude, c.longitude);
    location.confidenceFactor = c.factor;
    EXPECT_EQ(location.isValid(), c.valid) << c.latitude << "," << c.longitude << " factor " << c.factor;
  }
}

TEST(IndoorLocation, AgeAndFreshness) {
  helpers::VirtualClock clock(1000);
  IndoorLocation location(52.5, 13.4);
  // The limit of 4 seconds is inclusive: fresh at exactly 4.0, no longer at 4.1.
  clock.advance(4.0);
  EXPECT_DOUBLE_EQ(location.age(), 4.0);
  EXPECT_TRUE(location.isGoodAndFresh());
  clock.advance(0.1);
  EXPECT_FALSE(location.isGoodAndFresh());
  location.rebirth();
  EXPECT_EQ(location.timestamp, 1004.1);
  EXPECT_TRUE(location.isGoodAndFresh());

  // A timestamp of 0 means no time is known, so the age is the fixed 999 and not the 1004.1
  // seconds since zero.
  location.timestamp = 0;
  EXPECT_EQ(location.age(), 999);
  EXPECT_FALSE(location.isGoodAndFresh());

  // This one has just been created, so only its missing position can make the answer false.
  const IndoorLocation invalid(0, 0);
  EXPECT_FALSE(invalid.isGoodAndFresh());
}

TEST(IndoorLocation, ScoreOrderKeepsEqualScoresInPlace) {
  std::vector<IndoorLocation> locations;
  // Only the first element names std::pair; the type deduced from it also applies to the braces
  // that follow.
  for (const auto &[score, name] : {std::pair{2.0, "a"}, {1.0, "b"}, {2.0, "c"}, {0.5, "d"}, {1.0, "e"}}) {
    IndoorLocation location(settings::None);
    location.score = score;
    location.description = name;
    locations.push_back(location);
  }
  // Equal scores must compare false in both directions for the sort to keep their order: b stays
  // before e and a before c, which gives d, b, e, a, c.
  std::stable_sort(locations.begin(), locations.end(), IndoorLocation::compareByScoreAscending);
  std::string order;
  for (const IndoorLocation &location : locations) {
    order += location.description;
  }
  EXPECT_EQ(order, "dbeac");
}

TEST(IndoorLocation, DistancesAreGreatCircleMetres) {
  const IndoorLocation a(10, 10);
  const IndoorLocation b(10.001, 10);
  // A thousandth of a degree is 1.74533e-5 radians, so 111.2263 m implies an earth radius near
  // 6372.8 km. With 6371 km the result would be 111.1949 and miss the tolerance.
  EXPECT_NEAR(a.distanceFrom2D(b), 111.2263, 1e-4);
  EXPECT_DOUBLE_EQ(a.distanceFrom3D(b), a.distanceFrom2D(b));
  // A location without a position yields the fixed 999, not the real distance to latitude 0,
  // longitude 0.
  EXPECT_EQ(a.distanceFrom2D(IndoorLocation(settings::None)), 999);
}

TEST(IndoorLocation, CopiesEveryField) {
  IndoorLocation source(52.5, 13.4, 5000000000LL, 3, 4.5f, settings::Zir);
  source.timestamp = 77;
  source.previousValidTime = 66;
  source.heading = 12.5;
  source.description = "source";
  source.score = 1.5;
  source.ageLimit = 9;
  IndoorLocation target(settings::None);
  target.copyValuesFrom(source);
  // The log text covers position, floor, confidence and time in one comparison; the fields it
  // leaves out are compared one by one below. Both texts use the same zone, so it need not be
  // pinned here.
  EXPECT_EQ(target.toStringLog(), source.toStringLog());
  EXPECT_EQ(target.provider, settings::Zir);
  EXPECT_EQ(target.previousValidTime, 66);
  EXPECT_EQ(target.heading, 12.5);
  EXPECT_EQ(target.description, "source");
  EXPECT_EQ(target.score, 1.5);
  EXPECT_EQ(target.ageLimit, 9);
}

TEST(IndoorLocation, ShortText) {
  EXPECT_EQ(IndoorLocation(52.5200001234, 13.405, -1, 0, settings::None).toStringShort(),
            "[52.52000012,13.405,FLOOR_ID_UNKNOWN]");
  EXPECT_EQ(IndoorLocation(52.52, 13.405, 5000000000LL, 0, settings::None).toStringShort(),
            "[52.52,13.405,5000000000]");
  // An invalid location hides its floor id too, here 7. The next one has good coordinates and is
  // unknown through its negative factor alone.
  EXPECT_EQ(IndoorLocation(0, 0, 7, 0, settings::None).toStringShort(), "[LOCATION_UNKNOWN]");
  IndoorLocation negative(52.52, 13.405);
  negative.confidenceFactor = -1;
  EXPECT_EQ(negative.toStringShort(), "[LOCATION_UNKNOWN]");
}

TEST(IndoorLocation, DebugText) {
  helpers::VirtualClock clock(1000);
  IndoorLocation location(10.0000001234, 10.0000005678, 7, 2, 3.0f, settings::Mist);
  // 1.25 is exact in binary, so the age prints as 1.250 without rounding noise.
  location.timestamp = 1000 - 1.25;
  location.description = "fix";
  // The argument is the point to measure from; as it has no position, no distance is appended.
  EXPECT_EQ(location.toString(IndoorLocation(settings::None)),
            "[10.00000012,10.00000057,7,0.9,2.8,3,ANGLE_UNKNOWN,0:01.250sec,[Mist],'fix']");

  location.heading = 123.456;
  EXPECT_EQ(location.toString(IndoorLocation(10.0010000, 10.0000005678)),
            "[10.00000012,10.00000057,7,0.9,2.8,3,123.5,0:01.250sec,[Mist],'fix',distance=111.2m]");

  // The age of 999 for a missing time prints as 16 * 60 + 39 seconds. The distance is left out
  // here because the location itself is unknown, although the argument is valid.
  IndoorLocation unknown(settings::None);
  unknown.timestamp = 0;
  EXPECT_EQ(unknown.toString(location),
            "[LOCATION_UNKNOWN,FLOOR_ID_UNKNOWN,0,3,10,ANGLE_UNKNOWN,16:39.000sec,[None],'cleared']");
}

TEST_F(IndoorLocationText, LogText) {
  IndoorLocation location(52.5200001234, 13.4050005678, 7, 2, 3.0f, settings::Mist);
  location.timestamp = kWinter + 0.123;
  EXPECT_EQ(location.toStringLog(), "[52.52000012,13.40500057,7,2,0.9,2.8,3,2026-01-15 12:34:56.123]");
  // Zero is written as a word, not as a date in 1970, so that the parser can restore it as 0.
  location.timestamp = 0;
  EXPECT_EQ(location.toStringLog(), "[52.52000012,13.40500057,7,2,0.9,2.8,3,empty]");
}

TEST_F(IndoorLocationText, EveryPrefixIsReadInBounds) {
  // A string_view carries no terminating zero, so the parser has to stop by length wherever the
  // text is cut, be it inside a number or the date.
  wrentest::expectEveryPrefixParsesInBounds<IndoorLocation>(
      "[52.52000012,13.40500057,7,2,0.9,2.8,3,2026-01-15 12:34:56.123]");
}

TEST_F(IndoorLocationText, LogTextRoundTrip) {
  struct Case {
    double latitude;
    double longitude;
    std::int64_t floorId;
    std::int32_t floorLevel;
    float factor;
    float radius;
    float distance;
    double timestamp;
  };
  // The rows include the largest 64-bit floor id and 32-bit level, both daylight saving offsets, a
  // fraction of .999 that must not carry into the next second, and a factor of -1, which makes the
  // location invalid but is still written in full.
  const Case cases[] = {
      {52.5200001234, 13.4050005678, 7, 2, 0.9f, 2.8f, 3.0f, kWinter + 0.123},
      {-33.8688197, 151.2092955, 5000000000LL, -3, 0.123456f, 1.23456f, 12.3456f, kSummer + 0.999},
      {40.7, -74.0, -1, -1, 0, 3, 10, 0}, // no time: "empty"
      {1e-7, 179.9999999, 9223372036854775807LL, 2147483647, -1, 0.001f, 1000, kSummer},
  };
  for (const Case &c : cases) {
    IndoorLocation written(c.latitude, c.longitude, c.floorId, c.floorLevel, settings::Beryl);
    // Set directly because the constructor that takes a distance would clamp 12.3456 to 10 and
    // derive factor and radius from it.
    written.confidenceFactor = c.factor;
    written.confidenceRadius = c.radius;
    written.confidenceDistance = c.distance;
    written.timestamp = c.timestamp;
    written.heading = 45;
    written.description = "written";
    const std::string text = written.toStringLog();

    const IndoorLocation read = IndoorLocation::parseFromLogString(text);
    EXPECT_EQ(helpers::formatSignificant(read.latitude, 10), helpers::formatSignificant(c.latitude, 10))
        << text;
    EXPECT_EQ(helpers::formatSignificant(read.longitude, 10), helpers::formatSignificant(c.longitude, 10))
        << text;
    EXPECT_EQ(read.floorId, c.floorId) << text;
    EXPECT_EQ(read.floorLevel, c.floorLevel) << text;
    EXPECT_EQ(helpers::formatSignificant(read.confidenceFactor, 3), helpers::formatSignificant(c.factor, 3));
    EXPECT_EQ(helpers::formatSignificant(read.confidenceRadius, 3), helpers::formatSignificant(c.radius, 3));
    EXPECT_EQ(helpers::formatSignificant(read.confidenceDistance, 3),
              helpers::formatSignificant(c.distance, 3));
    // The text holds whole milliseconds, so the times are compared after rounding to them.
    EXPECT_EQ(std::llround(read.timestamp * 1000), std::llround(c.timestamp * 1000)) << text;
    // Heading, provider and description are not part of the log text and come back as defaults,
    // not as the 45, Beryl and "written" set above.
    EXPECT_EQ(read.heading, -999);
    EXPECT_EQ(read.provider, settings::None);
    EXPECT_EQ(read.description, "cleared");
    // Precision is lost only in the first writing; writing what was read must give the same text
    // again.
    EXPECT_EQ(read.toStringLog(), text);
  }
}

TEST_F(IndoorLocationText, CursorStopsAfterTheLocation) {
  std::string_view cursor = "[47.1,8.5,5000000000,1,0.5,2,6,2026-07-15 12:34:56.250],4.5]\tnext";
  const IndoorLocation location = IndoorLocation::parseFromLogString(cursor);
  // The cursor is taken by reference and moved past the closing bracket only, so the caller can go
  // on with the comma and the fields after it.
  EXPECT_EQ(cursor, ",4.5]\tnext");
  EXPECT_EQ(location.floorId, 5000000000LL);
  EXPECT_DOUBLE_EQ(location.timestamp, kSummer + 0.25);
}

TEST(IndoorLocation, ShortLogTextKeepsWhatCouldBeRead) {
  helpers::VirtualClock clock(1000);
  struct Case {
    const char *text;
    double latitude;
    double longitude;
    std::int64_t floorId;
    float confidenceDistance;
    double timestamp;
    const char *rest;
  };
  // A missing field keeps its cleared default, so the floor id stays -1, the distance 10 and the
  // time the clock's 1000. A field that is present but unreadable differs: "x" gives floor id 0,
  // and the fields after it keep their places.
  const Case cases[] = {
      {"", 0, 0, -1, 10, 1000, ""},
      {"[", 0, 0, -1, 10, 1000, ""},
      {"[1.5", 1.5, 0, -1, 10, 1000, ""},
      {"[1.5,2.5]", 1.5, 2.5, -1, 10, 1000, ""},
      {"[1.5,2.5],9]", 1.5, 2.5, -1, 10, 1000, ",9]"}, // what follows the location is not read into it
      {"[1.5,2.5,x,3,0.5,2,7]", 1.5, 2.5, 0, 7, 1000, ""},
      {"[1.5,2.5,3,4,0.5,2,7,empty]", 1.5, 2.5, 3, 7, 0, ""},
  };
  for (const Case &c : cases) {
    std::string_view cursor = c.text;
    const IndoorLocation location = IndoorLocation::parseFromLogString(cursor);
    EXPECT_EQ(location.latitude, c.latitude) << c.text;
    EXPECT_EQ(location.longitude, c.longitude) << c.text;
    EXPECT_EQ(location.floorId, c.floorId) << c.text;
    EXPECT_EQ(location.confidenceDistance, c.confidenceDistance) << c.text;
    EXPECT_EQ(location.timestamp, c.timestamp) << c.text;
    EXPECT_EQ(cursor, c.rest) << c.text;
  }
}

TEST(IndoorLocation, TextParserReadsAtMost5000Characters) {
  // The comma sits at index 6004, beyond the limit, so the std::string overload sees only zeros
  // after 1.5 and leaves the longitude at 0.
  const std::string text = "[1.5" + std::string(6000, '0') + ",2.5]";
  EXPECT_EQ(IndoorLocation::parseFromLogString(text).longitude, 0);
  // The string_view overload that moves a cursor has no such limit and reaches the 2.5.
  std::string_view cursor = text;
  EXPECT_EQ(IndoorLocation::parseFromLogString(cursor).longitude, 2.5);
}

} // namespace
} // namespace algorithm::graph

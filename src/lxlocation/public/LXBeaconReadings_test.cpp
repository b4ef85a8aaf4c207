/*
 * Checks how beacon readings compare, print and take new values, with a brief look at heading and
 * acceleration readings. The helpers raw() and single() build readings from the same beacon
 * values, so a case spells out just what it changes. Equality is probed by changing one value at a
 * time from a base reading, while descriptions are compared as whole texts.
 */
#include <gtest/gtest.h>

#include "lxlocation/public/LXAccelerationReading.h"
#include "lxlocation/public/LXBeaconSingleReading.h"
#include "lxlocation/public/LXHeadingReading.h"
#include "lxlocation/public/LXRawBeaconReading.h"

namespace lxlocation {
namespace {

// These literals must parse, because the result is dereferenced at once. This one is in lower
// case, while the description expected below prints it in upper case.
const Uuid kUuid = *Uuid::fromString("f7826da6-4fa2-4e98-8024-bc5b71e0893e");
const Uuid kOther = *Uuid::fromString("B9407F30-F5F8-466E-AFF9-25556B57FE6D");

LXRawBeaconReading raw(double accuracy = 1.5, std::int64_t proximity = 2) {
  return LXRawBeaconReading(kUuid, 100, 7, accuracy, -70, proximity);
}

LXBeaconSingleReading single(double accuracy = 1.5, std::uint64_t floor = 3) {
  return LXBeaconSingleReading(kUuid, 100, 7, accuracy, -70, floor);
}

TEST(LXRawBeaconReading, EqualOnlyWhenEveryValueMatches) {
  const LXRawBeaconReading base = raw();
  // Doubles between 1 and 2 lie about 2.2e-16 apart, so adding four epsilons to 1.5 moves it four
  // steps and must break equality.
  const struct {
    const char *what;
    LXRawBeaconReading other;
    bool equal;
  } cases[] = {
      {"same", raw(), true},
      {"accuracy within epsilon", raw(1.5 + 2.220446049250313e-16 / 2), true},
      {"accuracy off by a few epsilons", raw(1.5 + 4 * 2.220446049250313e-16), false},
      {"proximity", raw(1.5, 3), false},
      {"uuid", LXRawBeaconReading(kOther, 100, 7, 1.5, -70, 2), false},
      {"major", LXRawBeaconReading(kUuid, 101, 7, 1.5, -70, 2), false},
      {"minor", LXRawBeaconReading(kUuid, 100, 8, 1.5, -70, 2), false},
      {"rssi", LXRawBeaconReading(kUuid, 100, 7, 1.5, -71, 2), false},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(base.isEqual(c.other), c.equal) << c.what;
    // Asked from the other side as well, since equality has to be symmetric.
    EXPECT_EQ(c.other.isEqual(base), c.equal) << c.what;
  }
  // A single reading with the same values is another kind of object.
  EXPECT_FALSE(base.isEqual(single()));
}

TEST(LXBeaconSingleReading, EqualOnlyWhenEveryValueMatches) {
  // Starting from 0.0 keeps tiny differences representable: 1e-17 is a distinct number yet still
  // counts as equal, while 1e-15 does not.
  const LXBeaconSingleReading base(kUuid, 100, 7, 0.0, -70, 3);
  EXPECT_TRUE(base.isEqual(LXBeaconSingleReading(kUuid, 100, 7, 1e-17, -70, 3)));
  EXPECT_FALSE(base.isEqual(LXBeaconSingleReading(kUuid, 100, 7, 0.0, -70, 4)));
  EXPECT_FALSE(base.isEqual(LXBeaconSingleReading(kUuid, 100, 7, 1e-15, -70, 3)));
  EXPECT_FALSE(base.isEqual(raw(0.0)));
  EXPECT_TRUE(single() == single());
}

TEST(LXRawBeaconReading, DescriptionNamesTheProximity) {
  const char *prefix =
      "UUID:F7826DA6-4FA2-4E98-8024-BC5B71E0893E major:100 minor:7 accuracy:1.500000 rssi:-70";
  const struct {
    std::int64_t proximity;
    const char *text;
  } cases[] = {{0, "unknown"}, {1, "immediate"}, {2, "near"}, {3, "far"}, {4, "(null)"}, {-1, "(null)"}};
  for (const auto &c : cases) {
    EXPECT_EQ(raw(1.5, c.proximity).description(), std::string(prefix) + " proximity:" + c.text);
  }
  // The floor, 3 here, does not show up in the text.
  EXPECT_EQ(single().description(), prefix);
}

TEST(LXReadings, PropertiesReadBackWhatWasSet) {
  LXRawBeaconReading reading = raw();
  // Setting goes through the base interface, and the raw reading must show the result. Proximity
  // is left alone, so it is still the default 2.
  LXBeaconReading &asReading = reading;
  asReading.setProximityUUID(kOther);
  asReading.setMajor(1);
  asReading.setMinor(2);
  asReading.setAccuracy(3.5);
  asReading.setRssi(-90);
  EXPECT_TRUE(reading.isEqual(LXRawBeaconReading(kOther, 1, 2, 3.5, -90, 2)));

  LXHeadingReading heading(5, 270);
  EXPECT_EQ(heading.headingAccuracy(), 5);
  EXPECT_EQ(heading.trueHeading(), 270);
  LXAccelerationReading acceleration(0.1, -0.2, 0.98);
  acceleration.setZ(1.0);
  EXPECT_EQ(acceleration.x(), 0.1);
  EXPECT_EQ(acceleration.y(), -0.2);
  EXPECT_EQ(acceleration.z(), 1.0);
}

} // namespace
} // namespace lxlocation

/*
 * Exercises a beacon record from construction through its identifier and server check to
 * archiving. UUID, major, minor, floor and last-heard time can each be absent, so many cases
 * compare a filled beacon with a partly or wholly empty one. The archive tests write into a Value
 * object, read it back and compare whole beacons.
 */
#include "lxlocation/public/LXBeacon.h"

#include <gtest/gtest.h>

namespace lxlocation {
namespace {

constexpr char kLower[] = "f7826da6-4fa2-4e98-8024-bc5b71e0893e";
constexpr char kUpper[] = "F7826DA6-4FA2-4E98-8024-BC5B71E0893E";

TEST(LXBeacon, InitializerUpperCasesTheUuid) {
  const LXBeacon beacon(kLower, 12, 34);
  EXPECT_EQ(beacon.proximityUUID(), kUpper);
  EXPECT_EQ(beacon.major(), 12);
  EXPECT_EQ(beacon.minor(), 34);
  EXPECT_FALSE(beacon.floorId());
  EXPECT_FALSE(beacon.lastHeard());
}

TEST(LXBeacon, IdentifierIsUuidMajorMinor) {
  EXPECT_EQ(LXBeacon::beaconIdStringForUUID(kLower, 12, 34), std::string(kUpper) + ".12.34");
  // A minor of 0 is a present value and prints as "0"; the beacon below, whose minor was never
  // set, prints "(null)" in that place.
  EXPECT_EQ(LXBeacon(kLower, 65535, 0).beaconIdString(), std::string(kUpper) + ".65535.0");
  // A UUID set later in lower case is upper-cased in the identifier as well.
  LXBeacon beacon;
  beacon.setProximityUUID(kLower);
  beacon.setMajor(1);
  EXPECT_EQ(beacon.beaconIdString(), std::string(kUpper) + ".1.(null)");
}

TEST(LXBeacon, ValidForServerNeedsAllFourFields) {
  LXBeacon beacon(kLower, 12, 34);
  EXPECT_FALSE(beacon.isValidForServer());
  beacon.setFloorId(105);
  EXPECT_TRUE(beacon.isValidForServer());
  // Clearing one field on a beacon that has just passed shows that validity is worked out from the
  // current fields.
  beacon.setMinor(std::nullopt);
  EXPECT_FALSE(beacon.isValidForServer());
  LXBeacon noUuid;
  noUuid.setMajor(1);
  noUuid.setMinor(2);
  noUuid.setFloorId(3);
  EXPECT_FALSE(noUuid.isValidForServer());
}

TEST(LXBeacon, Description) {
  EXPECT_EQ(LXBeacon(kLower, 12, 34).description(), "[LXBeacon with major: 12, minor: 34]");
  EXPECT_EQ(LXBeacon().description(), "[LXBeacon with major: (null), minor: (null)]");
}

TEST(LXBeacon, ArchiveKeepsAllFiveProperties) {
  LXBeacon beacon(kLower, 12, 34);
  beacon.setFloorId(105);
  // The fraction .25 is exact in binary, so the archived seconds can be compared for equality
  // without a tolerance.
  beacon.setLastHeard(dateFromSecondsSince1970(1700000000.25));
  Value archive = Value::object();
  beacon.encodeWithCoder(archive);
  EXPECT_EQ(
      archive,
      Value::parse(R"({"LXFloorIdKey": 105, "LXProximityUUIDKey": "F7826DA6-4FA2-4E98-8024-BC5B71E0893E",
                                      "LXMajorKey": 12, "LXMinorKey": 34, "LXLastHeardKey": 1700000000.25})"));
  EXPECT_EQ(LXBeacon::initWithCoder(archive), beacon);
  // Through the archive's text, as it reaches the disk.
  EXPECT_EQ(LXBeacon::initWithCoder(Value::parse(archive.dump())), beacon);
}

TEST(LXBeacon, ArchiveKeepsAbsentProperties) {
  const LXBeacon empty;
  Value archive = Value::object();
  empty.encodeWithCoder(archive);
  // Absent properties still get an entry each, so an empty beacon also writes five.
  EXPECT_EQ(archive.size(), 5u);
  EXPECT_EQ(LXBeacon::initWithCoder(archive), empty);
}

TEST(LXBeacon, UnarchivingIgnoresValuesOfAnotherKind) {
  // Nothing is converted: the string "105" does not become a floor, and 1.5 is not cut down to a
  // major of 1. Minor is well formed and survives its bad neighbours.
  const Value archive = Value::parse(R"({"LXFloorIdKey": "105", "LXProximityUUIDKey": 7, "LXMajorKey": 1.5,
                                          "LXMinorKey": 34, "LXLastHeardKey": "yesterday"})");
  const LXBeacon beacon = LXBeacon::initWithCoder(archive);
  EXPECT_FALSE(beacon.floorId());
  EXPECT_FALSE(beacon.proximityUUID());
  EXPECT_FALSE(beacon.major());
  EXPECT_EQ(beacon.minor(), 34);
  EXPECT_FALSE(beacon.lastHeard());
  // An archive that is not an object at all gives an empty beacon instead of an error.
  EXPECT_EQ(LXBeacon::initWithCoder(Value::array()), LXBeacon());
}

} // namespace
} // namespace lxlocation

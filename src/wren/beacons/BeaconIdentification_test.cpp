/*
 * Checks that a beacon's identity depends on its upper-cased UUID and its ids as 16-bit numbers,
 * not on how the ids were written. Two parameterized suites run pairs of identifications through
 * equality, hashing and ordering: one with pairs that must be the same beacon, one with pairs that
 * must sort in a given order. Single tests then cover use as a map key, the stored texts, the
 * printed forms and the unknown state.
 */
#include "wren/beacons/BeaconIdentification.h"

#include <gtest/gtest.h>

#include <string>
#include <unordered_map>

namespace algorithm::beacons {
namespace {

const std::string kUpper = "F7826DA6-4FA2-4E98-8024-BC5B71E0893E";
const std::string kLower = "f7826da6-4fa2-4e98-8024-bc5b71e0893e";

struct SameBeaconCase {
  const char *label;
  BeaconIdentification a;
  BeaconIdentification b;
};

class SameBeacon : public ::testing::TestWithParam<SameBeaconCase> {};

// Equality is tried from both sides, and the hash both directly and through std::hash, which
// unordered containers use.
TEST_P(SameBeacon, EqualAndHashAlike) {
  const SameBeaconCase &c = GetParam();
  EXPECT_TRUE(c.a == c.b);
  EXPECT_TRUE(c.b == c.a);
  EXPECT_EQ(c.a.hash(), c.b.hash());
  EXPECT_EQ(std::hash<BeaconIdentification>{}(c.a), std::hash<BeaconIdentification>{}(c.b));
}

// The class defines == and <=> separately, so their agreement on equal beacons needs a test of its
// own.
TEST_P(SameBeacon, AreEquivalentInTheOrder) {
  const SameBeaconCase &c = GetParam();
  EXPECT_TRUE((c.a <=> c.b) == 0);
  EXPECT_FALSE(c.a < c.b);
  EXPECT_FALSE(c.b < c.a);
}

// The cut to 16 bits keeps the remainder modulo 65536: 65636 - 65536 = 100, and 0x10064 loses its
// top digit to become 0x0064, also 100. With base 0 a leading zero means octal, so "010" is 8.
INSTANTIATE_TEST_SUITE_P(
    Identification, SameBeacon,
    ::testing::Values(SameBeaconCase{"DecimalAndHexIds", {kUpper, "100", "1"}, {kUpper, "0x0064", "0x0001"}},
                      SameBeaconCase{"LowerCaseUuid", {kLower, "100", "1"}, {kUpper, "0x0064", "0x0001"}},
                      SameBeaconCase{"MajorCutTo16Bits", {kUpper, "65636", "7"}, {kUpper, "100", "7"}},
                      SameBeaconCase{"MinorCutTo16Bits", {kUpper, "1", "0x10064"}, {kUpper, "1", "100"}},
                      SameBeaconCase{"NumericForm", {kLower, 200, 3}, {kUpper, "0x00C8", "3"}},
                      SameBeaconCase{"OctalText", {kUpper, "010", "1"}, {kUpper, "8", "1"}},
                      SameBeaconCase{"NotNumericReadsZero", {kUpper, "abc", "1"}, {kUpper, "0", "1"}}),
    [](const ::testing::TestParamInfo<SameBeaconCase> &info) { return std::string(info.param.label); });

// Each of the first three comparisons changes just one part of the base, so no part can be left
// out of equality unnoticed.
TEST(BeaconIdentification, DifferentBeaconsDiffer) {
  const BeaconIdentification base(kUpper, "100", "1");
  EXPECT_FALSE(base == BeaconIdentification(kUpper, "101", "1"));
  EXPECT_FALSE(base == BeaconIdentification(kUpper, "100", "2"));
  EXPECT_FALSE(base == BeaconIdentification("E2C56DB5-DFFB-48D2-B060-D0F5A71096E0", "100", "1"));
  // Major and minor are not interchangeable.
  EXPECT_FALSE(BeaconIdentification(kUpper, "1", "2") == BeaconIdentification(kUpper, "2", "1"));
}

struct OrderCase {
  const char *label;
  BeaconIdentification smaller;
  BeaconIdentification larger;
};

class IdentificationOrder : public ::testing::TestWithParam<OrderCase> {};

TEST_P(IdentificationOrder, SmallerComesFirst) {
  const OrderCase &c = GetParam();
  EXPECT_TRUE(c.smaller < c.larger);
  EXPECT_FALSE(c.larger < c.smaller);
  EXPECT_TRUE(c.larger > c.smaller);
}

// The number cases would come out the other way round as text: "0x000A" sorts before "9" and "10"
// before "2". 65537 is cut to 1, which puts it before 2.
INSTANTIATE_TEST_SUITE_P(
    Identification, IdentificationOrder,
    ::testing::Values(
        OrderCase{"UuidBeforeIds", {"A0000000-0000-0000-0000-000000000000", "9", "9"}, {kUpper, "1", "1"}},
        // Upper-cased first: 'a' sorts after 'F' but 'A' before it.
        OrderCase{"UuidIgnoresCase", {"a0000000-0000-0000-0000-000000000000", "1", "1"}, {kUpper, "1", "1"}},
        OrderCase{"MajorBeforeMinor", {kUpper, "1", "9"}, {kUpper, "2", "1"}},
        OrderCase{"MajorAsNumber", {kUpper, "9", "1"}, {kUpper, "0x000A", "1"}},
        OrderCase{"MinorAsNumber", {kUpper, "1", "2"}, {kUpper, "1", "10"}},
        OrderCase{"IdsCutTo16Bits", {kUpper, "65537", "1"}, {kUpper, "2", "1"}}),
    [](const ::testing::TestParamInfo<OrderCase> &info) { return std::string(info.param.label); });

TEST(BeaconIdentification, KeysAnUnorderedMapWhateverTheIdTexts) {
  std::unordered_map<BeaconIdentification, int> seen;
  seen[BeaconIdentification(kLower, "100", "1")] = 1;
  // Finds the entry made from the text "100", although this key stores "0x0064", and raises its
  // value from 1 to 2. A hash or equality based on the texts would give two entries.
  seen[BeaconIdentification(kUpper, 100, 1)] += 1;
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen.begin()->second, 2);
}

TEST(BeaconIdentification, ConstructorsStoreTexts) {
  const BeaconIdentification numeric(kLower, 200, 0xABCD);
  EXPECT_EQ(numeric.getUuid(), kUpper);
  EXPECT_EQ(numeric.getId2(), "0x00C8");
  EXPECT_EQ(numeric.getId3(), "0xABCD");
  EXPECT_EQ(numeric.getId2int(), 200);
  EXPECT_EQ(numeric.getId3int(), 0xABCD);

  // "0100" is octal, 1 * 64, and strtol skips the blank in " 7".
  const BeaconIdentification texts(kLower, "0100", " 7");
  EXPECT_EQ(texts.getUuid(), kUpper);
  EXPECT_EQ(texts.getId2(), "0100"); // kept as given
  EXPECT_EQ(texts.getId2int(), 64);
  EXPECT_EQ(texts.getId3int(), 7);
}

TEST(BeaconIdentification, Texts) {
  const BeaconIdentification known(kLower, "0x00C8", "12");
  EXPECT_EQ(known.toString(), "('" + kUpper + "',0x00C8/200,12/12)");
  EXPECT_EQ(known.toStringShort(), "12");
  EXPECT_FALSE(known.isUnknownLatLon());
}

TEST(BeaconIdentification, AnyEmptyTextMakesItUnknown) {
  // One case leaves everything empty and the others one text each; the ids that are present do not
  // make up for the missing one.
  for (const BeaconIdentification &unknown :
       {BeaconIdentification(), BeaconIdentification(kUpper, "100", ""),
        BeaconIdentification(kUpper, "", "1"), BeaconIdentification("", "100", "1")}) {
    EXPECT_TRUE(unknown.isUnknownLatLon());
    EXPECT_EQ(unknown.toString(), "UNKNOWN");
    EXPECT_EQ(unknown.toStringShort(), "UNKNOWN");
  }
}

TEST(BeaconIdentification, ClearEmptiesEverything) {
  BeaconIdentification identification(kUpper, 5, 6);
  identification.clear();
  EXPECT_TRUE(identification.isUnknownLatLon());
  // Equality covers only the UUID and the numbers, so the emptied texts are checked through
  // isUnknownLatLon above.
  EXPECT_TRUE(identification == BeaconIdentification());
  EXPECT_EQ(identification.getId2int(), 0);
}

} // namespace
} // namespace algorithm::beacons

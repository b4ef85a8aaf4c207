/*
 * Tests how families are added and found, and how a family prints itself. The lookup's fallback to
 * "default" runs through the cases: it must serve unknown uuids without stopping new ones from
 * being added, and a family's text must be the same whether returned or logged.
 */
#include "wren/beacons/BeaconFamilies.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "wren/helpers/DiagnosticSink.h"

namespace algorithm::beacons {
namespace {

// Sets only the uuid and the description; the description tells apart two families with the same
// uuid.
std::unique_ptr<BeaconFamily> family(const std::string &uuid, const std::string &description) {
  auto made = std::make_unique<BeaconFamily>();
  made->uuid = uuid;
  made->description = description;
  return made;
}

TEST(BeaconFamilies, TheFirstFamilyOfAUuidIsKept) {
  BeaconFamilies families;
  BeaconFamily *first = families.addBeaconFamily(family("ABC", "first"));
  ASSERT_NE(first, nullptr);
  // The caller learns which family stands for the uuid and never holds a freed one.
  BeaconFamily *kept = families.addBeaconFamily(family("ABC", "second"));
  EXPECT_EQ(kept, first);
  EXPECT_EQ(kept->description, "first");
  EXPECT_EQ(families.size(), 1u);
  EXPECT_EQ(families.addBeaconFamily(nullptr), nullptr);
}

TEST(BeaconFamilies, NewUuidIsAppendedDespiteADefault) {
  BeaconFamilies families;
  families.addBeaconFamily(family("default", "fallback"));
  // The lookup inside answers with "fallback" here, yet the new family must be appended, not taken
  // for a duplicate.
  BeaconFamily *added = families.addBeaconFamily(family("ABC", "own"));
  EXPECT_EQ(added->description, "own");
  EXPECT_EQ(families.size(), 2u);
  // The fallback's own uuid follows the same rule as others: the first one stays and the size
  // remains 2.
  EXPECT_EQ(families.addBeaconFamily(family("default", "again"))->description, "fallback");
  EXPECT_EQ(families.size(), 2u);
}

TEST(BeaconFamilies, FindFallsBackToTheLastDefault) {
  BeaconFamilies families;
  // With neither a match nor a default the answer is null, which is why the same lookup of "abc"
  // changes from null to "fallback" further down.
  EXPECT_EQ(families.findBeaconFamily("ABC"), nullptr);
  families.addBeaconFamily(family("ABC", "upper"));
  EXPECT_EQ(families.findBeaconFamily("ABC")->description, "upper");
  // Exact and case-sensitive.
  EXPECT_EQ(families.findBeaconFamily("abc"), nullptr);

  families.addBeaconFamily(family("default", "fallback"));
  EXPECT_EQ(families.findBeaconFamily("abc")->description, "fallback");
  EXPECT_EQ(families.findBeaconFamily("ABC")->description, "upper");
  // Selects the const overload, which must fall back in the same way.
  const BeaconFamilies &view = families;
  EXPECT_EQ(view.findBeaconFamily("XYZ")->description, "fallback");
}

TEST(BeaconFamily, Text) {
  // While hasSettings is unset only the heading line is printed, even though minBeaconPower
  // already has a value.
  BeaconFamily plain;
  EXPECT_DOUBLE_EQ(plain.minBeaconPower, -99.9);
  plain.uuid = "ABC";
  plain.description = "Kontakt";
  EXPECT_EQ(plain.toString(), "Beacon family 'Kontakt', uuid='ABC'\n");

  // Every threshold but minBeaconPower is now set, so the expected text also shows its default of
  // -99.9.
  plain.hasSettings = true;
  plain.beaconPortalPowerNearby = -65;
  plain.beaconPortalPowerDelta = 6.5;
  plain.maxBeaconPowerStdDev = 4;
  plain.minBeaconSamplesPerSecond = 0.25;
  plain.maxBeaconSampleBad = 0.1;
  plain.attenuation = 1.5f;
  const std::string expected = "Beacon family 'Kontakt', uuid='ABC'\n"
                               "  beaconPortalPowerNearby=-65\n"
                               "  beaconPortalPowerDelta=6.5\n"
                               "  minBeaconPower=-99.9\n"
                               "  maxBeaconPowerStdDev=4\n"
                               "  minBeaconSamplesPerSecond=0.25\n"
                               "  maxBeaconSampleBad=0.1\n"
                               "  attenuation=1.5\n";
  EXPECT_EQ(plain.toString(), expected);
  // Collects what log writes, so that it can be compared with the text of toString.
  helpers::DiagnosticCapture capture;
  plain.log();
  EXPECT_EQ(capture.text(), expected);
}

} // namespace
} // namespace algorithm::beacons

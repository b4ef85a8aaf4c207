/*
 * Checks that the ways of building a BeaconSpec agree on its identification, that clearing resets
 * the fields but keeps the family, and that the text form shows its optional parts only when they
 * apply.
 */
#include "wren/beacons/BeaconSpec.h"

#include <gtest/gtest.h>

#include "wren/beacons/BeaconFamily.h"

namespace algorithm::beacons {
namespace {

// Floor 3 and a real provider, so that clearing has visible values to replace.
const graph::IndoorLocation kSpot(52.5, 13.4, 3, 1, settings::Corvo);

TEST(BeaconSpec, ConstructorFormsBuildTheSameIdentification) {
  BeaconFamily family;
  const BeaconSpec fromTexts(1, 2.5f, kSpot, &family, "B1", "abc", "100", "1", -59.0f, 1.5f, true);
  const BeaconSpec fromNumbers(2, 2.5f, kSpot, nullptr, "B2", "ABC", 100, 1, -59.0f, 1.5f, false);
  // "0x64" is 100, so this matches the other two by value although the id is written differently.
  const BeaconSpec fromIdentification(3, 2.5f, kSpot, nullptr, "B3", BeaconIdentification("Abc", "0x64", "1"),
                                      -59.0f, 1.5f, false);
  // The uuid is stored in upper case, which is why "abc", "ABC" and "Abc" all compare equal.
  EXPECT_EQ(fromTexts.identification.getUuid(), "ABC");
  EXPECT_EQ(fromTexts.identification.getId2(), "100");
  EXPECT_EQ(fromNumbers.identification.getId2(), "0x0064");
  EXPECT_TRUE(fromTexts.equals(&fromNumbers));
  EXPECT_TRUE(fromNumbers.equals(&fromIdentification));
  EXPECT_FALSE(fromTexts.equals(nullptr));
  EXPECT_EQ(fromTexts.family, &family);
  EXPECT_FLOAT_EQ(fromTexts.deploymentHeight, 2.5f);
  EXPECT_FLOAT_EQ(fromTexts.avgRSSIAtOneMeter, -59.0f);
  EXPECT_FLOAT_EQ(fromTexts.attenuation, 1.5f);
  EXPECT_TRUE(fromTexts.isPortal);
  EXPECT_EQ(fromTexts.location.floorId, 3);

  // The copy shares the family pointer; the family itself is not duplicated.
  const BeaconSpec copy(fromTexts);
  EXPECT_EQ(copy.family, &family);
  EXPECT_EQ(copy.name, "B1");
}

TEST(BeaconSpec, ClearKeepsTheFamily) {
  BeaconFamily family;
  BeaconSpec spec(1, 2.5f, kSpot, &family, "B1", "abc", "100", "1", -59.0f, 1.5f, true);
  EXPECT_FALSE(spec.isClear());
  spec.clear();
  EXPECT_TRUE(spec.isClear());
  EXPECT_EQ(spec.id, 0);
  EXPECT_EQ(spec.name, "");
  EXPECT_FALSE(spec.isPortal);
  EXPECT_FLOAT_EQ(spec.attenuation, 0.0f);
  EXPECT_EQ(spec.location.provider, settings::None);
  EXPECT_EQ(spec.location.description, "cleared");
  // A cleared location has floor -1, not 0.
  EXPECT_EQ(spec.location.floorId, -1);
  EXPECT_EQ(spec.family, &family);

  // A default spec is clear as well, but unlike the cleared one it has no family to keep.
  const BeaconSpec fresh;
  EXPECT_TRUE(fresh.isClear());
  EXPECT_EQ(fresh.family, nullptr);
}

TEST(BeaconSpec, Text) {
  BeaconFamily family;
  family.description = "Kontakt";
  const BeaconSpec plain(7, 0.0f, kSpot, nullptr, "Lobby", "abc", "100", "1", 0.0f, 0.0f, false);
  // Ids given as text print as written, followed by their value: 100/100.
  EXPECT_EQ(plain.toString(),
            "[name='Lobby',id=7,ids=('ABC',100/100,1/1),loc=" + kSpot.toStringShort() + "]");

  // Ids given as numbers print in four-digit hexadecimal and then in decimal, so 0x10 shows as
  // 0x0010/16.
  const BeaconSpec portal(8, 0.0f, kSpot, &family, "Stairs", "abc", 0x10, 2, 0.0f, 0.0f, true);
  EXPECT_EQ(portal.toString(), "[name='Stairs',family='Kontakt',id=8,ids=('ABC',0x0010/16,0x0002/2),loc=" +
                                   kSpot.toStringShort() + ",isPortal]");
}

} // namespace
} // namespace algorithm::beacons

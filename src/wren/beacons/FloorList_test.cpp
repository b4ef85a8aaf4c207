/*
 * Checks the two lists behind the floor statistics: floors and beacons both keep the order in
 * which they were first met, and repeated readings raise counts instead of adding entries.
 */
#include "wren/beacons/FloorList.h"

#include <gtest/gtest.h>

#include <vector>

#include "wren/beacons/AuditReading.h"
#include "wren/graph/FloorIDMap.h"
#include "wren/helpers/Clock.h"

namespace algorithm::beacons {
namespace {

// Readings that differ only in `minor` come from different beacons, so a test controls the
// distinct beacon count through it.
AuditReading reading(std::int64_t floorId, std::uint16_t minor, float rssi) {
  AuditReading made;
  made.floorId = floorId;
  made.rssi = rssi;
  made.identification = BeaconIdentification("UUID", 1, minor);
  return made;
}

TEST(FloorList, KeepsFloorsInTheOrderFirstMetAndNamesThem) {
  const helpers::VirtualClock clock(1000.0);
  graph::FloorIDMap names;
  names.addFloorIdEntry("2", "2", "Mezzanine");
  FloorList list(&names);
  // Floor 30 gets two beacons at -70 and -80, hence the mean of -75. Floor 2 hears beacon 2 twice,
  // hence two chirps but one beacon. Only floor 2 is in the name map.
  for (const AuditReading &r : {reading(30, 1, -70.0f), reading(2, 2, -60.0f), reading(30, 3, -80.0f),
                                reading(7, 4, -65.0f), reading(2, 2, -62.0f)}) {
    list.bump(r);
  }
  std::vector<std::int64_t> order;
  for (const FloorEntry &entry : list) {
    order.push_back(entry.floorId);
  }
  EXPECT_EQ(order, (std::vector<std::int64_t>{30, 2, 7}));

  const FloorEntry *floor30 = list.findFloorEntry(30);
  ASSERT_NE(floor30, nullptr);
  EXPECT_EQ(floor30->chirps, 2);
  EXPECT_EQ(floor30->maxRssi, -70.0f);
  EXPECT_EQ(floor30->minRssi, -80.0f);
  EXPECT_EQ(floor30->meanRssi, -75.0f);
  EXPECT_EQ(floor30->beaconCount(), 2u);
  EXPECT_EQ(floor30->name, "");
  EXPECT_EQ(list.findFloorEntry(2)->name, "Mezzanine");
  EXPECT_EQ(list.findFloorEntry(2)->beaconCount(), 1u);
  EXPECT_EQ(list.findFloorEntry(5), nullptr);
}

TEST(BeaconCounterList, CountsInTheOrderFirstHeard) {
  const helpers::VirtualClock clock(1000.0);
  BeaconCounterList list;
  const BeaconIdentification a("UUID", 1, 9);
  const BeaconIdentification b("uuid", "1", "0x0001"); // another spelling of beacon 1/1
  list.bump(a, graph::IndoorLocation());
  list.bump(b, graph::IndoorLocation());
  list.bump(BeaconIdentification("UUID", 1, 1), graph::IndoorLocation());
  // Had the pushed count of 40 been taken over, the check for a count of 1 below would fail.
  list.push_back(BeaconCounterEntry(a, graph::IndoorLocation(), 40)); // listed already: unchanged
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list.begin()->identification, a);
  EXPECT_EQ(list.begin()->count, 1);
  // One bump came from the text spelling and one from the numeric form, and both landed in the
  // same entry.
  EXPECT_EQ(list.findBeaconCounterEntry(b)->count, 2);
  EXPECT_TRUE(list.isBeaconIDInList(a));
  list.clear(1005.0);
  EXPECT_TRUE(list.empty());
  EXPECT_FALSE(list.isBeaconIDInList(a));
  EXPECT_EQ(list.clearedTime, 1005.0);
}

} // namespace
} // namespace algorithm::beacons

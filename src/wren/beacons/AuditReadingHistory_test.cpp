/*
 * Tests the bounded window of audit readings: its limits by count and by age, its sort by signal
 * and its loaded check. Each test sets up a virtual clock before it makes a reading or a history,
 * because both take their time stamps from the engine clock when constructed. Moving that clock
 * then ages the readings without waiting, and the surviving rssi values or floor ids show which
 * readings are left and in what order.
 */
#include "wren/beacons/AuditReadingHistory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "wren/helpers/Clock.h"

namespace algorithm::beacons {
namespace {

// Stamped with the virtual clock's current time, so the moment of this call, not of the push,
// decides when the reading ages out.
AuditReading reading(float rssi) {
  AuditReading made;
  made.rssi = rssi;
  return made;
}

std::vector<float> rssis(const AuditReadingHistory &history) {
  std::vector<float> values;
  for (const AuditReading &r : history) {
    values.push_back(r.rssi);
  }
  return values;
}

TEST(AuditReadingHistory, SizeLimitDropsTheOldest) {
  const helpers::VirtualClock clock(1000.0);
  // A maximum age of 0 turns the age limit off, leaving only the count. The fourth push drops -1
  // and the fifth drops -2.
  AuditReadingHistory history(3, 0.0);
  for (float rssi : {-1.0f, -2.0f, -3.0f, -4.0f, -5.0f}) {
    history.push_back(reading(rssi));
  }
  EXPECT_EQ(rssis(history), (std::vector<float>{-3.0f, -4.0f, -5.0f}));
}

TEST(AuditReadingHistory, AgeLimitLooksAtEveryReadingEvenWhenSorted) {
  helpers::VirtualClock clock(1000.0);
  AuditReadingHistory history(0, 2.0);
  history.push_back(reading(-80.0f)); // made at 1000
  clock.set(1001.0);
  history.push_back(reading(-60.0f));
  history.push_back(reading(-70.0f));
  // Puts the oldest reading, -80, at the back, where a purge that stopped at the first young
  // reading would miss it.
  history.sortByRssiDescending();
  clock.set(1002.0);
  history.applyLimitsByAge(); // exactly 2 s old: kept
  EXPECT_EQ(history.size(), 3u);
  clock.set(1002.5);
  // The -80 reading is now 2.5 s old and goes; the other two are 1.5 s old and stay in their
  // sorted order.
  history.applyLimitsByAge();
  EXPECT_EQ(rssis(history), (std::vector<float>{-60.0f, -70.0f}));
}

// A reading may be made before it is pushed, so the newest reading is not always the youngest; the
// readings left after a drop, or pushed after a clear, must age out in their turn.
TEST(AuditReadingHistory, AgeLimitDropsReadingsMadeBeforeThoseHeld) {
  helpers::VirtualClock clock(1000.0);
  AuditReadingHistory history(0, 2.0);
  const AuditReading early = reading(-90.0f); // made at 1000
  clock.set(1001.0);
  history.push_back(reading(-60.0f));
  history.push_back(early);
  clock.set(1002.5);
  // The reading pushed last is the older one: 2.5 s against 1.5 s for -60, so the back of the
  // window is dropped and the front stays.
  history.applyLimitsByAge();
  EXPECT_EQ(rssis(history), (std::vector<float>{-60.0f}));
  clock.set(1003.5);
  history.applyLimitsByAge();
  EXPECT_TRUE(history.empty());

  history.push_back(reading(-70.0f)); // made at 1003.5
  history.clear();
  clock.set(1004.0);
  const AuditReading afterClear = reading(-80.0f);
  clock.set(1005.0);
  history.push_back(reading(-75.0f));
  history.push_back(afterClear);
  clock.set(1006.5);
  // Made at 1004 and 1005, the two readings are 2.5 s and 1.5 s old, so again the later push goes
  // first.
  history.applyLimitsByAge();
  EXPECT_EQ(rssis(history), (std::vector<float>{-75.0f}));
}

TEST(AuditReadingHistory, SortIsStableLoudestFirst) {
  const helpers::VirtualClock clock(1000.0);
  AuditReadingHistory history;
  for (int i = 0; i < 3; ++i) {
    AuditReading r = reading(-70.0f);
    // The floor id serves as a tag for the order of arrival, since the three readings are equally
    // loud and could not be told apart otherwise.
    r.floorId = i;
    history.push_back(r);
  }
  history.push_back(reading(-50.0f));
  history.sortByRssiDescending();
  ASSERT_EQ(history.size(), 4u);
  EXPECT_EQ(history.readings[0].rssi, -50.0f);
  EXPECT_EQ(history.readings[1].floorId, 0);
  EXPECT_EQ(history.readings[2].floorId, 1);
  EXPECT_EQ(history.readings[3].floorId, 2);
}

// Readings added between sorts must end up where one stable sort of the whole window puts them,
// including ties with readings sorted earlier and after age drops.
TEST(AuditReadingHistory, RepeatedSortsMatchOneStableSortOfTheWindow) {
  helpers::VirtualClock clock(1000.0);
  // With rounds half a second apart and a limit of 3 s, a reading made in round 0 is exactly 3 s
  // old in round 6 and stays, then goes in round 7 at 3.5 s.
  AuditReadingHistory history(0, 3.0);
  std::vector<AuditReading> expected;
  // A fixed seed gives the same batches on every run, so a failing round can be reproduced.
  std::mt19937 random(7);
  std::int64_t sequence = 0;
  for (int round = 0; round < 40; ++round) {
    clock.set(1000.0 + 0.5 * round);
    const int batch = static_cast<int>(random() % 6);
    for (int i = 0; i < batch; ++i) {
      AuditReading r = reading(-60.0f - static_cast<float>(random() % 4)); // few values: many ties
      // Unique across all rounds, so comparing floor ids below checks the exact order, ties
      // included, where comparing rssi would not.
      r.floorId = sequence++;
      history.push_back(r);
      expected.push_back(r);
    }
    std::erase_if(expected, [&](const AuditReading &r) { return clock.now() - r.timestamp > 3.0; });
    std::stable_sort(expected.begin(), expected.end(), AuditReading::compareByRssiDescending);
    // Needed for rounds with an empty batch, in which no push_back has applied the age limit.
    history.applyLimitsByAge();
    history.sortByRssiDescending();
    ASSERT_EQ(history.size(), expected.size()) << "round " << round;
    for (std::size_t i = 0; i < expected.size(); ++i) {
      ASSERT_EQ(history.readings[i].floorId, expected[i].floorId) << "round " << round << ", position " << i;
    }
  }
}

TEST(AuditReadingHistory, LoadedByTimeSinceClearedOrByCount) {
  helpers::VirtualClock clock(1000.0);
  // 75 percent of 4 s is 3 s since the construction at 1000: 2.9 s is too short, and exactly 3 s
  // is enough. No reading is pushed, so time alone decides.
  AuditReadingHistory timed(0, 4.0);
  clock.set(1002.9);
  EXPECT_FALSE(timed.isLoaded(75.0f));
  clock.set(1003.0);
  EXPECT_TRUE(timed.isLoaded(75.0f));
  EXPECT_FALSE(timed.isLoaded(100.0f));
  // Restarts the collection time at 1003, so no time has passed for the next check.
  timed.clear();
  EXPECT_FALSE(timed.isLoaded(75.0f));

  AuditReadingHistory counted(4, 0.0);
  counted.push_back(reading(-60.0f));
  counted.push_back(reading(-60.0f));
  // Two readings of four are exactly 50 percent, and reaching the share counts as loaded.
  EXPECT_TRUE(counted.isLoaded(50.0f));
  EXPECT_FALSE(counted.isLoaded(75.0f));
  EXPECT_TRUE(AuditReadingHistory().isLoaded(100.0f)); // no limits: always loaded
}

} // namespace
} // namespace algorithm::beacons

/*
 * Tests the list of readings held by value: the order in which readings land, the trimming by
 * count and by age, the search, the statistics, the sort and the text form. Most cases fill a list
 * with short made-up minor ids and compare the ids that remain, in order, with the expected ones.
 * Cases that depend on age run under a virtual clock, which must be created before the readings so
 * that their timestamps come from it.
 */
#include "wren/beacons/BeaconReadingList.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "wren/beacons/BeaconReadingPtrList.h"
#include "wren/helpers/Clock.h"
#include "wren/helpers/DiagnosticSink.h"
#include "wren/settings/Settings.h"

namespace algorithm::beacons {
namespace {

// The readings differ only in minor and rssi, and share UUID and major, so the minor alone
// identifies a reading in the comparisons.
BeaconReading reading(const std::string &minor, float rssi) {
  return BeaconReading("U", "1", minor, rssi, -1.0f);
}

std::vector<std::string> minors(const BeaconReadingList &list) {
  std::vector<std::string> result;
  for (const BeaconReading &r : list) {
    result.push_back(r.identification.getId3());
  }
  return result;
}

TEST(BeaconReadingList, SizeLimitDropsTheOldest) {
  // The third insertion exceeds the limit of 2 and pushes "1" out. It uses addReading to show that
  // both ways of adding are bounded.
  BeaconReadingList list(2);
  list.push_back(reading("1", -70));
  list.push_back(reading("2", -70));
  list.addReading(reading("3", -70));
  EXPECT_EQ(minors(list), (std::vector<std::string>{"2", "3"}));
}

TEST(BeaconReadingList, BatchesLandInReverseOrder) {
  BeaconReadingPtrList batch;
  std::vector<BeaconReading> held = {reading("A", -70), reading("B", -71), reading("C", -72),
                                     reading("D", -73)};
  for (BeaconReading &r : held) {
    // The batch borrows pointers into `held`, which must therefore outlive it and must not grow
    // while the batch is in use.
    batch.push_back(&r);
  }
  BeaconReadingList fromPointers(3);
  // The readings arrive as D, C, B, A. The limit of 3 is applied on each insertion, so D, the
  // first to arrive, is dropped when A comes.
  fromPointers.addReadings(batch);
  EXPECT_EQ(minors(fromPointers), (std::vector<std::string>{"C", "B", "A"}));

  BeaconReadingList values;
  for (const BeaconReading &r : held) {
    values.push_back(r);
  }
  BeaconReadingList fromValues(3);
  fromValues.addReadings(values);
  EXPECT_EQ(minors(fromValues), (std::vector<std::string>{"C", "B", "A"}));

  // Adding a list to itself doubles it, reversed at the end.
  BeaconReadingList self;
  self.push_back(reading("A", -70));
  self.push_back(reading("B", -70));
  // Reading from a copy fixes the batch at A, B, which is then appended as B, A. Without the copy
  // the loop would walk a deque that is changing under it.
  self.addReadings(self);
  EXPECT_EQ(minors(self), (std::vector<std::string>{"A", "B", "B", "A"}));
}

TEST(BeaconReadingList, AgeLimitStopsAtTheFirstYoungReading) {
  helpers::VirtualClock clock(100.0);
  BeaconReadingList list;
  list.push_back(reading("old", -70));
  clock.advance(1.5);
  list.push_back(reading("young", -70));
  clock.advance(0.5);
  // "old" is 2.0 s old, "young" 0.5 s.
  list.maxAge = 1.0;
  list.applyLimitsByAge();
  EXPECT_EQ(minors(list), (std::vector<std::string>{"young"}));

  // A reading behind a young one is not looked at, however old it is.
  BeaconReading stale = reading("stale", -70);
  stale.timestamp = 0.0;
  // The push applies the age limit too, but the scan stops at "young", which is 0.5 s old, and
  // never reaches the reading with timestamp 0.
  list.push_back(stale);
  EXPECT_EQ(minors(list), (std::vector<std::string>{"young", "stale"}));

  // Exactly maxAge old goes.
  clock.advance(0.5);
  // "young" is now exactly 1.0 s old and is dropped, after which the scan reaches "stale" and
  // drops that as well.
  list.applyLimitsByAge();
  EXPECT_TRUE(list.empty());
}

// The age in seconds of a single reading, and whether a limit of 1 s drops it.
struct AgeCase {
  double age;
  bool dropped;
};

TEST(BeaconReadingList, AgeIsComparedInSinglePrecision) {
  // maxAge 1 s: an age that rounds to 1.0f is old enough.
  const std::vector<AgeCase> cases = {{1.5, true}, {1.0, true}, {1.0 - 1e-9, true}, {0.9999, false}};
  for (const AgeCase &c : cases) {
    helpers::VirtualClock clock(1000.0);
    BeaconReadingList list;
    list.maxAge = 1.0;
    BeaconReading aged = reading("1", -70);
    aged.timestamp = 1000.0 - c.age;
    // The limit is already set, so a reading that is too old is removed by the very push that adds
    // it.
    list.push_back(aged);
    EXPECT_EQ(list.empty(), c.dropped) << "age " << c.age;
  }
}

TEST(BeaconReadingList, NoAgeLimitKeepsEverything) {
  helpers::VirtualClock clock(100.0);
  BeaconReadingList list;
  list.push_back(reading("1", -70));
  clock.advance(1e6);
  list.maxAge = 0.0;
  list.push_back(reading("2", -70));
  // A negative limit must behave like 0. If it were compared with the ages, every reading would
  // count as too old.
  list.maxAge = -1.0;
  list.applyLimitsByAge();
  EXPECT_EQ(list.size(), 2u);
}

TEST(BeaconReadingList, AtAndFind) {
  BeaconReadingList list;
  list.push_back(reading("1", -70));
  list.push_back(BeaconReading("U", "0x0001", "0x0002", -60.0f, -1.0f));
  EXPECT_FLOAT_EQ(list.at(1).rssi, -60.0f);
  EXPECT_THROW(list.at(2), std::out_of_range);

  // The identification matches although the spelling differs: "u" against "U", and "1" and "2"
  // against "0x0001" and "0x0002".
  const BeaconIdentification beacon("u", "1", "2");
  ASSERT_TRUE(list.isBeaconIDInList(beacon));
  EXPECT_EQ(list.findBeaconIDInList(beacon), &*std::next(list.begin()));
  EXPECT_EQ(list.findBeaconIDInList(BeaconIdentification("U", "1", "3")), nullptr);
}

TEST(BeaconReadingList, MeanAndSpread) {
  BeaconReadingList list;
  EXPECT_FLOAT_EQ(list.computeArithmeticMean(), 999.0f);
  // The 999 for an empty list lies far outside the rssi values used here, so it cannot be mistaken
  // for a spread or a mean.
  EXPECT_FLOAT_EQ(list.computeStandardDeviation(), 999.0f);
  list.push_back(reading("1", -70));
  EXPECT_FLOAT_EQ(list.computeArithmeticMean(), -70.0f);
  EXPECT_FLOAT_EQ(list.computeStandardDeviation(), 0.0f);
  list.push_back(reading("1", -80));
  list.push_back(reading("1", -90));
  EXPECT_FLOAT_EQ(list.computeArithmeticMean(), -80.0f);
  // The differences from the mean of -80 are 10, 0 and 10, so the squares sum to 200. Dividing by
  // the count of 3, not by 2, gives the population form.
  EXPECT_NEAR(list.computeStandardDeviation(), std::sqrt(200.0f / 3.0f), 1e-4);
}

TEST(BeaconReadingList, SortStrongestFirstKeepingTies) {
  BeaconReadingList list;
  list.push_back(reading("a", -80));
  list.push_back(reading("b", -60));
  list.push_back(reading("c", -80));
  list.push_back(reading("d", -70));
  list.sortByRssiDescending();
  // "a" and "c" tie at -80 and keep their insertion order, which an unstable sort would not
  // guarantee.
  EXPECT_EQ(minors(list), (std::vector<std::string>{"b", "d", "a", "c"}));
}

TEST(BeaconReadingList, NormalizesEveryReading) {
  settings::Settings s;
  // With the other settings at their defaults, a boost of 2 raises each rssi by 2 dB, from -70 to
  // -68 and from -80 to -78.
  s.bluetooth.valBoost = 2.0f;
  BeaconReadingList list;
  list.push_back(reading("1", -70));
  list.push_back(reading("2", -80));
  list.normalizeBeaconChirps(s);
  EXPECT_FLOAT_EQ(list.at(0).rssi, -68.0f);
  EXPECT_FLOAT_EQ(list.at(1).rssi, -78.0f);
}

TEST(BeaconReadingList, ClearAndText) {
  helpers::VirtualClock clock(10.0);
  BeaconReadingList list;
  list.push_back(BeaconReading("U", "1", "2", -70.0f, -1.0f));
  list.push_back(BeaconReading("U", "1", "3", -71.5f, -1.0f));
  const std::string expected = "size=2\n"
                               "reading[0]: [('U',1/1,2/2),-70 rssi | 0 cps]\n"
                               "reading[1]: [('U',1/1,3/3),-71.5 rssi | 0 cps]\n";
  EXPECT_EQ(list.toString(), expected);
  // The capture has to be in place before log() writes. The captured text must equal toString()
  // exactly, with no line break added.
  helpers::DiagnosticCapture capture;
  list.log();
  EXPECT_EQ(capture.text(), expected);

  clock.advance(4.0);
  list.clear();
  EXPECT_TRUE(list.empty());
  EXPECT_DOUBLE_EQ(list.clearedTime, 14.0);
  EXPECT_EQ(list.toString(), "size=0\n");
}

} // namespace
} // namespace algorithm::beacons

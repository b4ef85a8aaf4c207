/*
 * Tests the window of batches under a virtual clock, so that ages are exact and no test has to
 * wait. Batches are built with one reading per minor id, pushed into a window, and the window is
 * then checked through the minor of each batch's first reading. The cases cover the count limit,
 * both kinds of age limit, the rounding at the age boundary and the two progress figures. Since
 * push_back applies the limits itself, most cases set the limits first and let the last push do
 * the trimming.
 */
#include "wren/beacons/BeaconReadingListList.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "wren/helpers/Clock.h"

namespace algorithm::beacons {
namespace {

// A batch of one reading per minor, made now.
BeaconReadingList batch(const std::vector<std::string> &minorIds) {
  // The list has no limits of its own, so the window alone decides what is dropped unless a test
  // sets maxAge on the batch.
  BeaconReadingList list;
  for (const std::string &minor : minorIds) {
    list.push_back(BeaconReading("U", "1", minor, -70.0f, -1.0f));
  }
  return list;
}

std::vector<std::string> firstMinors(const BeaconReadingListList &window) {
  std::vector<std::string> result;
  for (const BeaconReadingList &list : window) {
    // A "-" stands for a batch without readings, so an empty batch that stays in the window shows
    // up in the comparison instead of crashing on front().
    result.push_back(list.empty() ? "-" : list.front().identification.getId3());
  }
  return result;
}

TEST(BeaconReadingListList, StartsEmptyWithoutLimits) {
  // The clock has to exist before the window, because the constructor reads the time into
  // clearedTime.
  helpers::VirtualClock clock(7.0);
  const BeaconReadingListList window;
  EXPECT_TRUE(window.empty());
  EXPECT_EQ(window.ageLimitType, settings::ALT_GROUP);
  EXPECT_EQ(window.sizeLimit, 0u);
  EXPECT_DOUBLE_EQ(window.maxAge, 0.0);
  EXPECT_DOUBLE_EQ(window.clearedTime, 7.0);
  EXPECT_DOUBLE_EQ(window.timeElapsedSinceTheOldestItemInQueue(), 0.0);
}

TEST(BeaconReadingListList, CountLimitDropsTheOldestBatch) {
  helpers::VirtualClock clock(100.0);
  BeaconReadingListList window;
  // With maxAge left at 0 only the count matters: the third push makes three batches, and "a" goes
  // from the front.
  window.sizeLimit = 2;
  window.push_back(batch({"a"}));
  window.push_back(batch({"b"}));
  window.push_back(batch({"c"}));
  EXPECT_EQ(firstMinors(window), (std::vector<std::string>{"b", "c"}));
}

TEST(BeaconReadingListList, GroupAgeDropsWholeBatches) {
  helpers::VirtualClock clock(100.0);
  BeaconReadingListList window;
  window.maxAge = 2.0;
  window.push_back(batch({"a", "a2"}));
  clock.advance(1.0);
  window.push_back(batch({"b"}));
  clock.advance(1.5);
  // "a" is 2.5 s old: its batch goes whole, "b" (1.5 s) stays.
  window.push_back(batch({"c"}));
  EXPECT_EQ(firstMinors(window), (std::vector<std::string>{"b", "c"}));
  // The front batch is now "b", which was stamped with the window's maxAge when it was pushed.
  EXPECT_DOUBLE_EQ(window[0].groupMaxAge, 2.0);
}

TEST(BeaconReadingListList, GroupAgeTrimsTheOldestBatchByItsOwnLimit) {
  helpers::VirtualClock clock(100.0);
  BeaconReadingList first = batch({"old"});
  clock.advance(3.0);
  first.push_back(BeaconReading("U", "1", "new", -70.0f, -1.0f));
  // Set only after the second push, since otherwise that push would already have dropped "old",
  // which is 3 s old by then.
  first.maxAge = 1.0;

  BeaconReadingListList window;
  window.maxAge = 10.0;
  // The window's 10 s would keep the whole batch. It is the batch's own 1 s limit, applied from
  // within the window, that removes "old" and leaves "new" as the reading the batch is aged by.
  window.push_back(first);
  ASSERT_EQ(window.size(), 1u);
  EXPECT_EQ(window[0].size(), 1u);
  EXPECT_EQ(firstMinors(window), (std::vector<std::string>{"new"}));
}

TEST(BeaconReadingListList, EmptyBatchesDoNotShieldOlderOnes) {
  helpers::VirtualClock clock(100.0);
  BeaconReadingListList window;
  window.maxAge = 2.0;
  // This empty batch is at the front as soon as it is pushed, so it is dropped at once. The next
  // empty one sits behind "a" and stays until "a" goes.
  window.push_back(BeaconReadingList());
  window.push_back(batch({"a"}));
  window.push_back(BeaconReadingList());
  window.push_back(batch({"b"}));
  clock.advance(5.0);
  // At this point "a" and "b" are 5 s old against a limit of 2 s. The loop has to pass the empty
  // batch between them to reach "b".
  window.push_back(batch({"c"}));
  EXPECT_EQ(firstMinors(window), (std::vector<std::string>{"c"}));

  // A batch emptied by its own age limit is dropped too.
  BeaconReadingList stale = batch({"s"});
  stale.maxAge = 1.0;
  clock.advance(1.5);
  BeaconReadingListList other;
  other.maxAge = 100.0;
  // The reading is 1.5 s old against the batch's limit of 1 s, so the batch is emptied and dropped
  // although the window allows 100 s.
  other.push_back(stale);
  other.push_back(batch({"d"}));
  EXPECT_EQ(firstMinors(other), (std::vector<std::string>{"d"}));
}

TEST(BeaconReadingListList, IndividualAgeUsesTheLimitStampedOnJoining) {
  helpers::VirtualClock clock(100.0);
  BeaconReadingListList window;
  window.ageLimitType = settings::ALT_INDIVIDUAL;
  window.maxAge = 10.0;
  window.push_back(batch({"long"})); // may live 10 s
  window.maxAge = 1.0;
  window.push_back(batch({"short"})); // may live 1 s
  clock.advance(2.0);
  window.applyLimitsByAge();
  // "long" is within its own 10 s, and it shields "short" behind it.
  EXPECT_EQ(firstMinors(window), (std::vector<std::string>{"long", "short"}));

  // Now 10 s have passed: "long" reaches its limit exactly and goes, which exposes "short", long
  // past its 1 s.
  clock.advance(8.0);
  window.applyLimitsByAge();
  EXPECT_TRUE(window.empty());
}

// The age in seconds of a batch's only reading, and whether a window with a limit of 1 s drops
// that batch under the given limit type.
struct BatchAgeCase {
  settings::AgeLimitType type;
  double age;
  bool dropped;
};

TEST(BeaconReadingListList, BatchAgeBoundaries) {
  // The group limit rounds the age to single precision, the individual one does not.
  const std::vector<BatchAgeCase> cases = {
      {settings::ALT_GROUP, 1.0, true},
      {settings::ALT_GROUP, 1.0 - 1e-9, true},
      {settings::ALT_GROUP, 0.9999, false},
      {settings::ALT_INDIVIDUAL, 1.0, true},
      {settings::ALT_INDIVIDUAL, 1.0 - 1e-9, false},
      {settings::ALT_INDIVIDUAL, 0.9999, false},
  };
  for (const BatchAgeCase &c : cases) {
    helpers::VirtualClock clock(1000.0);
    BeaconReadingList aged;
    BeaconReading reading("U", "1", "1", -70.0f, -1.0f);
    // Backdating the timestamp sets the age directly. The list has no age limit, so pushing the
    // old reading into it does not drop it.
    reading.timestamp = 1000.0 - c.age;
    aged.push_back(reading);
    BeaconReadingListList window;
    window.ageLimitType = c.type;
    window.maxAge = 1.0;
    window.push_back(aged);
    EXPECT_EQ(window.empty(), c.dropped) << "type " << c.type << ", age " << c.age;
  }
}

TEST(BeaconReadingListList, TimeSinceTheOldestReadingRoundsUp) {
  helpers::VirtualClock clock(100.0);
  BeaconReadingListList window;
  window.push_back(batch({"a"}));
  clock.advance(2.2);
  window.push_back(batch({"b"}));
  // The oldest reading is 2.2 s old, which rounds up to 3. The younger batch "b" has no influence.
  EXPECT_DOUBLE_EQ(window.timeElapsedSinceTheOldestItemInQueue(), 3.0);
}

TEST(BeaconReadingListList, PercentLoaded) {
  helpers::VirtualClock clock(100.0);
  BeaconReadingListList bySize;
  EXPECT_DOUBLE_EQ(bySize.percentLoaded(), 0.0);
  bySize.sizeLimit = 4;
  for (int i = 0; i < 3; ++i) {
    bySize.push_back(batch({"x"}));
  }
  EXPECT_DOUBLE_EQ(bySize.percentLoaded(), 0.75);
  bySize.push_back(batch({"x"}));
  // Four batches of four reach the target, and a progress that is not below the target gives
  // exactly 1.
  EXPECT_DOUBLE_EQ(bySize.percentLoaded(), 1.0);

  BeaconReadingListList byAge;
  byAge.maxAge = 4.0;
  // A size limit that must be ignored while an age limit is set: by count, one batch of 100 would
  // give 0.01.
  byAge.sizeLimit = 100;
  byAge.push_back(batch({"a"}));
  clock.advance(0.5);
  EXPECT_DOUBLE_EQ(byAge.percentLoaded(), 0.25); // 0.5 s rounds up to 1
  clock.advance(3.0);
  byAge.push_back(batch({"b"}));
  // "a" is 3.5 s old, so it is still in the window, but its age rounds up to 4 of 4 s and the
  // window already counts as full.
  EXPECT_DOUBLE_EQ(byAge.percentLoaded(), 1.0);
}

TEST(BeaconReadingListList, ClearDropsEverything) {
  helpers::VirtualClock clock(100.0);
  BeaconReadingListList window;
  window.push_back(batch({"a"}));
  clock.advance(1.0);
  window.clear();
  EXPECT_TRUE(window.empty());
  // Clearing stamps the time anew: 100 at construction plus the 1 s advanced.
  EXPECT_DOUBLE_EQ(window.clearedTime, 101.0);
}

} // namespace
} // namespace algorithm::beacons

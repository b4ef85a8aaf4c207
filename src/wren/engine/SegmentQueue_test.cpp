/*
 * Checks the age and count bounds of the turn history under a virtual clock that the test moves by
 * hand, which makes the entry ages exact.
 */
#include "wren/engine/SegmentQueue.h"

#include <gtest/gtest.h>

#include "wren/helpers/Clock.h"

namespace algorithm {
namespace {

SegmentEntry turn(double angle) {
  return SegmentEntry(angle, graph::IndoorLocation(settings::Algo), graph::IndoorLocation(settings::Algo));
}

TEST(SegmentQueueTest, AgesEveryEntryOlderThanTheMaximumAge) {
  helpers::VirtualClock clock(1000.0);
  SegmentQueue queue;
  queue.maxAge = 60.0;
  queue.push_back(turn(90.0));
  clock.advance(30.0);
  queue.push_back(turn(-90.0));
  clock.advance(30.0);
  queue.applyLimitsByAge(); // the first is exactly 60 s old: kept
  EXPECT_EQ(queue.size(), 2u);
  // Now 1060.5: the first entry is 60.5 s old and goes, the second is 30.5 s old and stays.
  clock.advance(0.5);
  queue.applyLimitsByAge();
  ASSERT_EQ(queue.size(), 1u);
  EXPECT_EQ(queue[0].turnAngle, -90.0);
  clock.advance(100.0);
  queue.applyLimitsByAge();
  EXPECT_TRUE(queue.empty());
}

TEST(SegmentQueueTest, SizeLimitDropsTheOldestAndZeroMeansNoLimit) {
  helpers::VirtualClock clock(1000.0);
  SegmentQueue unbounded;
  SegmentQueue bounded;
  // The third append makes three entries, so 10.0 leaves from the front. maxAge stays 0 here, so
  // age removes nothing.
  bounded.sizeLimit = 2;
  for (double angle : {10.0, 20.0, 30.0}) {
    unbounded.push_back(turn(angle));
    bounded.push_back(turn(angle));
  }
  EXPECT_EQ(unbounded.size(), 3u);
  ASSERT_EQ(bounded.size(), 2u);
  EXPECT_EQ(bounded[0].turnAngle, 20.0);
  EXPECT_EQ(bounded[1].turnAngle, 30.0);
}

} // namespace
} // namespace algorithm

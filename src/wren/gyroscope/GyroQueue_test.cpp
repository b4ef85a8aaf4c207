/*
 * Tests two bounded queues. The angle queue trims to one below its maximum, so that the push that
 * follows lands exactly on it; the notification queue holds five entries and can also drop by age.
 * The angle tests share one helper that fills a queue with predictable values, while the
 * notification tests hold the time at 500 with a virtual clock, because ages and the cleared time
 * are measured against it.
 */
#include "wren/gyroscope/GyroQueue.h"

#include <gtest/gtest.h>

#include "wren/gyroscope/GyroNotificationQueue.h"
#include "wren/helpers/Clock.h"
#include "wren/helpers/DiagnosticSink.h"

namespace algorithm::gyroscope {
namespace {

// Entry i gets angle i and timestamp 10 + i. Filling runs under a limit of 1000, so the trimming a
// caller sees comes from the last setMaxSize alone.
GyroQueue filled(int maximum, int count) {
  GyroQueue queue;
  queue.setMaxSize(1000);
  for (int i = 1; i <= count; ++i) {
    queue.pushNewValue({static_cast<double>(i), 10.0 + i});
  }
  queue.setMaxSize(maximum);
  return queue;
}

TEST(GyroQueueTest, LimitsKeepTheNewest) {
  struct Case {
    int maximum;
    int count;
    std::size_t kept; // after setMaxSize
    std::size_t afterPush;
  };
  // A maximum of 15 cuts 20 entries to 14 and the push makes 15; 0 and -2 act as 1, so only the
  // pushed value remains.
  for (const Case c : {Case{15, 20, 14, 15}, Case{3, 2, 2, 3}, Case{3, 3, 2, 3}, Case{1, 4, 0, 1},
                       Case{0, 4, 0, 1}, Case{-2, 0, 0, 1}}) {
    SCOPED_TRACE(c.maximum);
    GyroQueue queue = filled(c.maximum, c.count);
    EXPECT_EQ(queue.size(), c.kept);
    if (c.kept > 0) {
      EXPECT_EQ(queue.peekNewestValue().angle, c.count);
    }
    queue.pushNewValue({99, 99});
    EXPECT_EQ(queue.size(), c.afterPush);
    EXPECT_EQ(queue.peekNewestValue().angle, 99);
  }
}

TEST(GyroQueueTest, PopsAndPeeks) {
  GyroQueue queue = filled(10, 3);
  EXPECT_EQ(queue.peekOldestValue().angle, 1);
  EXPECT_EQ(queue[1].timestamp, 12);
  EXPECT_TRUE(queue[7].isClear());
  EXPECT_EQ(queue.popOldestValue().angle, 1);
  EXPECT_EQ(queue.popNewestValue().angle, 3);
  EXPECT_EQ(queue.popNewestValue().angle, 2);
  EXPECT_TRUE(queue.isEmpty());
  for (const GyroData &none :
       {queue.popOldestValue(), queue.popNewestValue(), queue.peekOldestValue(), queue.peekNewestValue()}) {
    EXPECT_EQ(none.angle, 0);
    EXPECT_EQ(none.timestamp, 0);
  }
}

TEST(GyroQueueTest, PrintsThroughTheSink) {
  const GyroQueue queue = filled(10, 2);
  helpers::DiagnosticCapture capture;
  queue.printQueue();
  EXPECT_EQ(capture.text(), "===\ntime=11, angle=1\ntime=12, angle=2\n");
}

TEST(GyroNotificationQueueTest, KeepsTheFiveNewest) {
  helpers::VirtualClock clock(500.0);
  GyroNotificationQueue queue;
  // Angles 0 to 6 go in and the two oldest fall out, which leaves 2 at the front.
  for (int i = 0; i < 7; ++i) {
    GyroNotification n;
    n.fill(TURN_COMPLETE, 400.0 + i, i, i, 0, 1.0f);
    queue.enqueue(n);
  }
  EXPECT_EQ(queue.size(), 5u);
  EXPECT_EQ(queue.dequeue().turnAngleMeasured, 2);
  queue.clear();
  EXPECT_FALSE(queue.hasNotification());
  EXPECT_EQ(queue.clearedTime, 500.0);
}

TEST(GyroNotificationQueueTest, AgeLimitDropsTheOldOnes) {
  helpers::VirtualClock clock(500.0);
  GyroNotificationQueue queue;
  queue.maxAge = 2.0;
  // At time 500 these are 3, 2, 1.5 and 0.5 s old.
  for (const double stamp : {497.0, 498.0, 498.5, 499.5}) {
    GyroNotification n;
    n.fill(TURN_STARTING, stamp, 0, 0, 0, 1.0f);
    queue.enqueue(n);
  }
  // 2 s old is old enough to go.
  ASSERT_EQ(queue.size(), 2u);
  EXPECT_EQ(queue.dequeue().timestamp, 498.5);
}

} // namespace
} // namespace algorithm::gyroscope

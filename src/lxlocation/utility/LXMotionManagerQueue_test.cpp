/*
 * Checks which states the queue keeps, which one it shows as oldest, when it counts as unified and
 * how it prints. Queues are mostly built by filled(), which enqueues one state at a time, so the
 * dropping of old states is part of the setup.
 */
#include "lxlocation/utility/LXMotionManagerQueue.h"

#include <gtest/gtest.h>

namespace lxlocation {
namespace {

LXMotionManagerQueue filled(std::int64_t size, const std::vector<int> &states) {
  LXMotionManagerQueue queue(size);
  for (int s : states) {
    queue.enqueue(s);
  }
  return queue;
}

TEST(LXMotionManagerQueue, KeepsTheNewestStatesUpToItsSize) {
  const auto queue = filled(2, {1, 2, 3});
  // Enqueuing 3 finds two states already held and drops the 1.
  EXPECT_EQ(queue.array(), (std::vector<int>{2, 3}));
  EXPECT_EQ(queue.peek(), 2);
}

TEST(LXMotionManagerQueue, PeekAnswersMinusOneWithoutAnOldestState) {
  EXPECT_EQ(LXMotionManagerQueue(3).peek(), -1);
  // A size of 0 still keeps the last state, but has no oldest one to show.
  const auto zero = filled(0, {1, 2});
  // The second enqueue drops the 1 before it adds the 2, so one state remains.
  EXPECT_EQ(zero.array(), (std::vector<int>{2}));
  EXPECT_EQ(zero.peek(), -1);
}

TEST(LXMotionManagerQueue, DequeueOnEmptyDoesNothing) {
  LXMotionManagerQueue queue(2);
  queue.dequeue();
  EXPECT_TRUE(queue.array().empty());
  queue.enqueue(1);
  queue.dequeue();
  EXPECT_TRUE(queue.array().empty());
}

TEST(LXMotionManagerQueue, UnifiedWhenEveryStateEqualsAKnownOldest) {
  const struct {
    std::int64_t size;
    std::vector<int> states;
    bool unified;
  } cases[] = {
      {3, {}, false},       {3, {1, 1, 1}, true}, {3, {1, 1, 0}, false},
      {3, {-1, -1}, false}, {2, {0, 1, 1}, true}, {0, {1}, false},
  };
  // The case of size 2 with 0, 1, 1 is unified because the 0 has been pushed out; the same states
  // at size 3 would not be.
  for (const auto &c : cases) {
    EXPECT_EQ(filled(c.size, c.states).isUnifiedQueue(), c.unified) << filled(c.size, c.states).description();
  }
}

TEST(LXMotionManagerQueue, DescriptionListsLettersNewestFirst) {
  EXPECT_EQ(filled(5, {0, 1, 1}).description(), "[W,W,S]");
  EXPECT_EQ(filled(5, {-1, 2}).description(), "[L,U]");
  EXPECT_EQ(filled(5, {0, 7}).description(), "[,S]");
  EXPECT_EQ(filled(5, {}).description(), "[]");
}

} // namespace
} // namespace lxlocation

/*
 * Checks the order, the times and the thread of work run in virtual time. runScript() records a
 * trace of label@elapsed seconds, which one test compares with a fixed list and another with a
 * second run. The other tests build their own VirtualTime and look at driving, handles, posts from
 * another thread, the engine's clock and the shortest repeat interval.
 */
#include "lxlocation/testing/VirtualTime.h"

#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "wren/helpers/Clock.h"
#include "wren/helpers/NumberFormat.h"

namespace lxlocation::testing {
namespace {

// Runs one script of posts, delayed calls, a cancelled call and a repeating timer, and answers what
// ran, when.
std::vector<std::string> runScript() {
  VirtualTime time(1000.0);
  auto loop = time.mainLoop();
  std::vector<std::string> trace;
  auto note = [&](const std::string &what) {
    trace.push_back(what + "@" + algorithm::helpers::formatFixed(time.now() - 1000.0, 2));
  };
  loop->post([&] { note("post1"); });
  loop->postAfter(1.5, [&] { note("delayed1.5"); });
  auto cancelled = loop->postAfter(1.0, [&] { note("cancelled"); });
  loop->post([&] { note("post2"); });
  int ticks = 0;
  // Declared ahead of the callback, which captures it by reference to stop itself. The callback
  // first runs in advance(), when the handle has long been assigned.
  std::shared_ptr<RunLoopTimer> timer;
  timer = loop->scheduleRepeating(0.5, [&] {
    note("tick" + std::to_string(++ticks));
    // Stops the timer from inside its own firing at 2.0 s; otherwise ticks at 2.5 and 3.0 would
    // join the trace.
    if (ticks == 4) {
      timer->invalidate();
    }
  });
  // Due at the same moment as the first tick but posted after it, so it must come second.
  loop->postAfter(0.5, [&] { note("delayed0.5"); });
  cancelled->invalidate();
  time.advance(3.0);
  note("end");
  return trace;
}

TEST(VirtualTimeTest, RunsPostsDelayedCallsAndTimersInOrderAtTheirTimes) {
  // At 1.5 s the delayed call, posted at the start, runs before the timer's third firing, which was
  // armed at 1.0 s; the cancelled call never runs.
  const std::vector<std::string> expected = {"post1@0.00",      "post2@0.00", "tick1@0.50",
                                             "delayed0.5@0.50", "tick2@1.00", "delayed1.5@1.50",
                                             "tick3@1.50",      "tick4@2.00", "end@3.00"};
  EXPECT_EQ(runScript(), expected);
}

// Each call destroys its VirtualTime before it returns, so two never live at once within this
// expression.
TEST(VirtualTimeTest, TheSameScriptGivesTheSameTrace) { EXPECT_EQ(runScript(), runScript()); }

TEST(VirtualTimeTest, NothingRunsUntilDriven) {
  VirtualTime time;
  int runs = 0;
  time.mainLoop()->post([&] { ++runs; });
  time.mainLoop()->postAfter(1.0, [&] { ++runs; });
  EXPECT_EQ(runs, 0);
  // Leaves the clock where it is, so only the plain post runs and the call due in one second
  // waits.
  time.runUntilIdle();
  EXPECT_EQ(runs, 1);
  // Stops one millisecond short of the due time; the next step lands on it, which shows that a
  // task due exactly at the end still runs.
  time.advance(0.999);
  EXPECT_EQ(runs, 1);
  time.advance(0.001);
  EXPECT_EQ(runs, 2);
}

TEST(VirtualTimeTest, HandlesTellWhetherTheCallIsStillToCome) {
  VirtualTime time;
  auto once = time.mainLoop()->postAfter(1.0, [] {});
  auto repeating = time.mainLoop()->scheduleRepeating(1.0, [] {});
  EXPECT_TRUE(once->isValid());
  // The single call has run and its handle turns invalid, while the repeating one stays valid
  // until it is invalidated.
  time.advance(1.0);
  EXPECT_FALSE(once->isValid());
  EXPECT_TRUE(repeating->isValid());
  repeating->invalidate();
  EXPECT_FALSE(repeating->isValid());
}

TEST(VirtualTimeTest, APostFromAnotherThreadRunsOnTheDrivingThreadInOrder) {
  VirtualTime time;
  std::vector<int> order;
  std::thread::id ranOn;
  time.mainLoop()->post([&] { order.push_back(1); });
  std::thread other([&] {
    time.mainLoop()->post([&] {
      order.push_back(2);
      ranOn = std::this_thread::get_id();
    });
  });
  // Joining before the next post fixes the posting order as 1, 2, 3.
  other.join();
  time.mainLoop()->post([&] { order.push_back(3); });
  time.runUntilIdle();
  EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(ranOn, std::this_thread::get_id());
}

TEST(VirtualTimeTest, QueuesTheEngineClockAndTheCurrentLoopFollowIt) {
  VirtualTime time(5000.0);
  EXPECT_EQ(algorithm::helpers::doubletime(), 5000.0);
  EXPECT_EQ(time.clock()->mediaTime(), 1000.0);
  double engineAtTask = 0.0;
  RunLoop *current = nullptr;
  auto queue = time.makeQueue("work");
  // The inner task is posted at 5002 and is due at once, so it sees 5002 on the engine's clock
  // although the advance goes on to 5010.
  time.mainLoop()->postAfter(2.0, [&] {
    queue->async([&] {
      engineAtTask = algorithm::helpers::doubletime();
      current = RunLoop::current();
    });
  });
  time.advance(10.0);
  EXPECT_EQ(engineAtTask, 5002.0);
  // A queue's task sees the main loop as current too, because advance() sets it for the whole
  // drive.
  EXPECT_EQ(current, time.mainLoop().get());
  EXPECT_EQ(secondsSince1970(time.clock()->now()), 5010.0);
  EXPECT_EQ(time.clock()->mediaTime(), 1010.0);
  // The scope ended with advance(), so no loop is current between drives.
  EXPECT_EQ(RunLoop::current(), nullptr);
}

TEST(VirtualTimeTest, ATimerOfZeroIntervalCannotSpinTheLoop) {
  VirtualTime time;
  int ticks = 0;
  time.mainLoop()->scheduleRepeating(0.0, [&] { ++ticks; });
  time.advance(0.001);
  // The interval is raised to 0.0001 s, and 0.001 s holds ten of those.
  EXPECT_EQ(ticks, 10);
}

} // namespace
} // namespace lxlocation::testing

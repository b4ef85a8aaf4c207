/*
 * These tests drive the guard from one thread and from competing threads, then compare the breach
 * count and the printed diagnostics. The fixture's settings have no engine attached, so each error
 * is printed and can be read from the capture. Latches fix the order in which threads enter and
 * leave, which keeps the expected counts exact.
 */
#include "wren/engine/ThreadGuard.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <latch>
#include <string>
#include <thread>

#include "wren/helpers/DiagnosticSink.h"
#include "wren/settings/Settings.h"

namespace algorithm::helpers {
namespace {

// Counts matches that do not overlap by resuming after each one. `part` must not be empty, or the
// search would stay in place forever.
std::size_t occurrences(const std::string &text, const std::string &part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) {
    ++count;
  }
  return count;
}

// What a breach prints in place of a listener call, without the line end.
const std::string errorLine = "[EST_ERROR] errorCode=5 description='Wren must be single-threaded!'";

// Enters on another thread at once (no wait for tries), reporting whether it got the guard.
bool enterAndExitElsewhere(settings::Settings *settings) {
  // The async policy forces a separate thread; a deferred call would run on the caller and test
  // re-entry instead.
  return std::async(std::launch::async,
                    [settings] {
                      const bool entered = enterCriticalSection(settings);
                      exitCriticalSection(settings);
                      return entered;
                    })
      .get();
}

class ThreadGuard : public ::testing::Test {
protected:
  void SetUp() override {
    // The reset keeps the breach count, which runs on across tests, so each test measures from the
    // value stored next.
    resetCriticalSectionState();
    before = getStrangeThreadBehavior();
  }
  void TearDown() override { resetCriticalSectionState(); }

  int breaches() const { return getStrangeThreadBehavior() - before; }

  settings::Settings settings; // no Algorithm attached
  int before = 0;
};

TEST_F(ThreadGuard, OneThreadEntersAndExitsWithoutABreach) {
  DiagnosticCapture capture;
  for (int step = 0; step < 3; ++step) {
    EXPECT_TRUE(enterCriticalSection(&settings));
    exitCriticalSection(&settings);
  }
  EXPECT_EQ(breaches(), 0);
  EXPECT_EQ(capture.text(), "");
}

TEST_F(ThreadGuard, SecondThreadIsReportedTwiceAndTheGuardKeepsWorking) {
  DiagnosticCapture capture;
  // `held` makes sure the holder is inside before this thread tries; `secondDone` keeps it there
  // until the failed entry has been closed.
  std::latch held(1);
  std::latch secondDone(1);
  std::thread holder([&] {
    EXPECT_TRUE(enterCriticalSection(&settings));
    held.count_down();
    secondDone.wait();
    exitCriticalSection(&settings);
  });
  held.wait();
  const auto started = std::chrono::steady_clock::now();
  EXPECT_FALSE(enterCriticalSection(&settings));
  // Ten pauses of 200 ms give 2000 ms; the bound leaves 100 ms of slack.
  EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(1900));
  // Closing the failed step neither releases nor resets the holder's state.
  exitCriticalSection(&settings);
  // One breach for finding the count at 1 before the tries, one for running out of tries. The
  // closing exit adds none.
  EXPECT_EQ(breaches(), 2);
  secondDone.count_down();
  holder.join();
  EXPECT_EQ(breaches(), 2);

  const std::string text = capture.text();
  EXPECT_EQ(occurrences(text,
                        "enterCriticalSection(): CRITICAL SECTION strange behavior! lockCount=1 and 1 but "
                        "should be 0.\n"),
            1u);
  EXPECT_EQ(occurrences(text,
                        "enterCriticalSection(): CRITICAL SECTION already locked by a different thread. "
                        "Tried for 2 seconds\n"),
            1u);
  EXPECT_EQ(occurrences(text, errorLine), 2u);
  // Neither the exit that closed the failed entry nor the holder's own exit printed a line.
  EXPECT_EQ(text.find("exitCriticalSection"), std::string::npos);

  // With the holder gone, this thread and a new one can both enter without a report, so no count
  // or flag was left behind.
  capture.clear();
  EXPECT_TRUE(enterCriticalSection(&settings));
  exitCriticalSection(&settings);
  EXPECT_TRUE(enterAndExitElsewhere(&settings));
  EXPECT_EQ(breaches(), 2);
  EXPECT_EQ(capture.text(), "");
}

TEST_F(ThreadGuard, ReentryOnTheHoldingThreadIsABreachThatNeedsItsOwnExit) {
  DiagnosticCapture capture;
  ASSERT_TRUE(enterCriticalSection(&settings));
  // Null settings take the printing path too, and the nested entry still succeeds.
  EXPECT_TRUE(enterCriticalSection(nullptr));
  EXPECT_EQ(breaches(), 1);
  EXPECT_NE(capture.text().find("re-entered by the thread that holds it"), std::string::npos);
  EXPECT_EQ(occurrences(capture.text(), errorLine), 1u);
  // The first exit only closes the nested entry; the second releases the mutex. Exits are matched
  // by count, not by the settings passed.
  exitCriticalSection(nullptr);
  exitCriticalSection(&settings);
  EXPECT_EQ(breaches(), 1);
  // Released: another thread gets the guard at its first try.
  EXPECT_TRUE(enterAndExitElsewhere(&settings));
  EXPECT_EQ(breaches(), 1);
}

TEST_F(ThreadGuard, ExitWithoutEntryIsABreachThatChangesNothing) {
  DiagnosticCapture capture;
  // The reset cleared this thread's failed-entry flag, so the exit has nothing to close.
  exitCriticalSection(&settings);
  EXPECT_EQ(breaches(), 1);
  EXPECT_EQ(capture.text(),
            "exitCriticalSection(): CRITICAL SECTION strange behavior! lockCount=0 but should be 1.\n" +
                errorLine + "\n");
  capture.clear();
  // A stray exit that lowered the count to -1 or unlocked the mutex would show up as a breach
  // here.
  EXPECT_TRUE(enterCriticalSection(&settings));
  exitCriticalSection(&settings);
  EXPECT_EQ(breaches(), 1);
  EXPECT_EQ(capture.text(), "");
}

TEST_F(ThreadGuard, ExitByAThreadThatNeverEnteredLeavesTheHolderAlone) {
  DiagnosticCapture capture;
  std::latch held(1);
  std::latch strayExitDone(1);
  std::thread holder([&] {
    EXPECT_TRUE(enterCriticalSection(&settings));
    held.count_down();
    strayExitDone.wait();
    exitCriticalSection(&settings);
  });
  held.wait();
  // This thread neither holds the guard nor has a failed entry to close. The message shows the
  // holder's count, hence the odd "lockCount=1 but should be 1.".
  exitCriticalSection(&settings);
  EXPECT_EQ(breaches(), 1);
  EXPECT_NE(capture.text().find("lockCount=1 but should be 1."), std::string::npos);
  strayExitDone.count_down();
  holder.join();
  // The holder's own exit found its count intact.
  EXPECT_EQ(breaches(), 1);
  // Gets the guard only if the holder's exit really unlocked the mutex.
  EXPECT_TRUE(enterAndExitElsewhere(&settings));
  EXPECT_EQ(breaches(), 1);
}

TEST(ThreadId, IdentifiesTheCallingThread) {
  const std::size_t mine = getThreadId();
  EXPECT_EQ(getThreadId(), mine);
  // Both threads are alive when the second id is taken, so the ids cannot be the same one reused.
  EXPECT_NE(std::async(std::launch::async, [] { return getThreadId(); }).get(), mine);
}

} // namespace
} // namespace algorithm::helpers

#pragma once

#include <atomic>
#include <memory>
#include <string>

#include "lxlocation/platform/Clock.h"
#include "lxlocation/platform/Executor.h"
#include "lxlocation/platform/RunLoop.h"
#include "lxlocation/platform/ScheduledTasks.h"
#include "wren/helpers/Clock.h"

namespace lxlocation::testing {

// One virtual time for a test: the main run loop, its timers, every queue made here and the engine's
// clock (helpers::doubletime) all follow it, and nothing runs until the test drives it. Tasks run on
// the driving thread, one at a time, in the order of their due times and then of their posting, so the
// same script gives the same trace every time. Posting from other threads is safe.
//
// Only one may live at a time (it holds the engine's virtual clock).
class VirtualTime {
public:
  // `start`: the wall time at the start, in seconds since 1970.
  explicit VirtualTime(double start = 1700000000.0);
  ~VirtualTime();
  VirtualTime(const VirtualTime &) = delete;
  VirtualTime &operator=(const VirtualTime &) = delete;

  std::shared_ptr<RunLoop> mainLoop() const;
  std::shared_ptr<Clock> clock() const { return clock_; }
  // A queue whose tasks run in virtual time, as soon as the test drives it (serial or not, they run one
  // at a time on the driving thread).
  std::shared_ptr<Executor> makeQueue(const std::string &label = "virtual");

  // Seconds since 1970 at the moment.
  double now() const { return now_.load(); }
  // Runs, in order, every task that falls due within `seconds`, the clock stepping to each task's time;
  // ends with the clock `seconds` later.
  void advance(double seconds);
  // Runs every task due now, including those they post for now.
  void runUntilIdle();
  // Drops every pending task (a test's end, when work left must not run).
  void clear() { tasks_.clear(); }

private:
  class Loop;
  class Queue;
  class VirtualClockSource;
  void moveTo(double time);

  std::atomic<double> now_;
  double start_;
  algorithm::helpers::VirtualClock engineClock_;
  ScheduledTasks tasks_;
  std::shared_ptr<Loop> loop_;
  std::shared_ptr<Clock> clock_;
};

} // namespace lxlocation::testing

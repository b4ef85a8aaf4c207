/*
 * Runs timed tasks on the thread that calls run or runFor. Every way of adding work ends in
 * schedule, which stores the task and wakes the loop; runUntil runs whatever is due, then sleeps
 * until the next due time, the deadline or a wake-up.
 */
#include "lxlocation/platform/desktop/DesktopRunLoop.h"

#include <algorithm>
#include <chrono>
#include <limits>
#include <utility>

namespace lxlocation::desktop {

double DesktopRunLoop::monotonicNow() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

std::shared_ptr<RunLoopTimer> DesktopRunLoop::schedule(double delay, Task task, double interval) {
  auto timer = tasks_.add(monotonicNow() + std::max(delay, 0.0), std::move(task), interval);
  { std::lock_guard lock(mutex_); }
  // runUntil reads the next due time under mutex_ and gives the lock up only by waiting. Taking
  // the lock once after the add therefore ensures this notification is not lost between that read
  // and the wait.
  wake_.notify_all();
  return timer;
}

void DesktopRunLoop::post(Task task) { schedule(0.0, std::move(task), 0.0); }

std::shared_ptr<RunLoopTimer> DesktopRunLoop::postAfter(double delay, Task task) {
  return schedule(delay, std::move(task), 0.0);
}

std::shared_ptr<RunLoopTimer> DesktopRunLoop::scheduleRepeating(double interval, Task task) {
  // Keeps a request for 0 from becoming the 0.0 that marks a task without repeat.
  interval = std::max(interval, 1e-4);
  return schedule(interval, std::move(task), interval);
}

void DesktopRunLoop::run() { runUntil(std::numeric_limits<double>::infinity()); }

void DesktopRunLoop::runFor(double seconds) { runUntil(monotonicNow() + seconds); }

void DesktopRunLoop::stop() {
  {
    std::lock_guard lock(mutex_);
    stopped_ = true;
  }
  wake_.notify_all();
}

void DesktopRunLoop::runUntil(double deadline) {
  const CurrentScope scope(this);
  while (true) {
    while (tasks_.runNext(monotonicNow())) {
      std::lock_guard lock(mutex_);
      if (stopped_) {
        break;
      }
    }
    std::unique_lock lock(mutex_);
    if (stopped_) {
      // Clearing the flag lets the loop be run again.
      stopped_ = false;
      return;
    }
    const double now = monotonicNow();
    if (now >= deadline) {
      return;
    }
    const double until =
        std::min(deadline, tasks_.nextDue().value_or(std::numeric_limits<double>::infinity()));
    if (until > now) {
      // An infinite wait would not fit the clock's integer duration, so the sleep is cut to an
      // hour and the loop looks again.
      const auto wait = std::chrono::duration<double>(std::min(until - now, 3600.0));
      wake_.wait_for(lock, wait);
    }
  }
}

} // namespace lxlocation::desktop

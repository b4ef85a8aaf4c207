/*
 * Keeps timed tasks in a heap under one mutex and runs at most one per runNext call, on the
 * caller's thread. Cancelled entries stay in the heap until they reach the top, where nextDue and
 * runNext discard them.
 */
#include "lxlocation/platform/ScheduledTasks.h"

#include "lxlocation/foundation/GuardedCall.h"

#include <cmath>
#include <utility>

namespace lxlocation {

std::shared_ptr<RunLoopTimer> ScheduledTasks::add(double due, Task task, double interval) {
  auto timer = std::make_shared<RunLoopTimer>();
  std::lock_guard lock(mutex_);
  entries_.push({due, sequence_++, interval, std::make_shared<Task>(std::move(task)), timer});
  return timer;
}

// The caller must hold mutex_.
void ScheduledTasks::dropInvalidLocked() {
  while (!entries_.empty() && !entries_.top().timer->isValid()) {
    entries_.pop();
  }
}

std::optional<double> ScheduledTasks::nextDue() {
  std::lock_guard lock(mutex_);
  dropInvalidLocked();
  if (entries_.empty()) {
    return std::nullopt;
  }
  return entries_.top().due;
}

bool ScheduledTasks::runNext(double now, const std::function<void(double)> &onDue) {
  // The entry is copied out so that onDue and the task run unlocked and may call add or clear
  // without deadlock.
  Entry entry;
  {
    std::lock_guard lock(mutex_);
    dropInvalidLocked();
    if (entries_.empty() || entries_.top().due > now) {
      return false;
    }
    entry = entries_.top();
    entries_.pop();
    if (entry.interval > 0.0) {
      // Re-armed before it runs, so the task itself may invalidate its timer.
      double next = entry.due + entry.interval;
      if (skipMissedFirings_ && next <= now) {
        // Picks the first multiple of the interval strictly after now: due 10, interval 2 and now
        // 15 give 16.
        next = entry.due + entry.interval * (std::floor((now - entry.due) / entry.interval) + 1.0);
      }
      entries_.push({next, sequence_++, entry.interval, entry.task, entry.timer});
    }
  }
  // A one-shot handle already reads as invalid while its task runs.
  if (entry.interval <= 0.0) {
    entry.timer->invalidate();
  }
  if (onDue) {
    onDue(entry.due);
  }
  if (*entry.task) {
    // A task's own failure is reported; the loop and a repeating task's later firings go on.
    callGuarded("a task of a run loop", *entry.task);
  }
  return true;
}

void ScheduledTasks::clear() {
  std::lock_guard lock(mutex_);
  entries_ = {};
}

} // namespace lxlocation

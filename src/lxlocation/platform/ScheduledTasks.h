#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <queue>
#include <vector>

#include "lxlocation/platform/RunLoop.h"

namespace lxlocation {

// The timeline behind a run loop, whatever its clock: tasks ordered by due time, then by the order
// they were added. Thread-safe. A repeating task is put back one interval after its due time when it
// has run, so its firings never drift. An exception that escapes a task is reported (GuardedCall.h)
// and goes no further.
class ScheduledTasks {
public:
  using Task = std::function<void()>;

  // With `skipMissedFirings`, a repeating task that fell more than an interval behind `now` (a loop
  // kept busy on a real clock) skips the firings it missed instead of running them in a burst. A
  // virtual clock, which is always on time, keeps every firing.
  explicit ScheduledTasks(bool skipMissedFirings = false) : skipMissedFirings_(skipMissedFirings) {}

  // Adds a task due at `due` (seconds on the owner's clock); with an interval above 0 it repeats.
  std::shared_ptr<RunLoopTimer> add(double due, Task task, double interval = 0.0);

  // The earliest due time of a task still valid, if any.
  std::optional<double> nextDue();

  // Runs the earliest task due at or before `now`; false when there is none. `onDue` sees the task's
  // due time just before it runs (a virtual clock moves there).
  bool runNext(double now, const std::function<void(double)> &onDue = {});

  // Drops every task.
  void clear();

private:
  struct Entry {
    double due;
    std::uint64_t sequence;
    double interval;
    std::shared_ptr<Task> task;
    std::shared_ptr<RunLoopTimer> timer;
  };
  struct Later {
    bool operator()(const Entry &a, const Entry &b) const {
      return a.due != b.due ? a.due > b.due : a.sequence > b.sequence;
    }
  };
  void dropInvalidLocked();

  std::mutex mutex_; // guards entries_ and sequence_
  std::priority_queue<Entry, std::vector<Entry>, Later> entries_;
  std::uint64_t sequence_ = 0;
  bool skipMissedFirings_;
};

} // namespace lxlocation

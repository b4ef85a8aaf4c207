#pragma once

#include <condition_variable>
#include <mutex>

#include "lxlocation/platform/RunLoop.h"
#include "lxlocation/platform/ScheduledTasks.h"

namespace lxlocation::desktop {

// A run loop on the monotonic clock. The host runs it on its main thread with `run()` until `stop()`.
class DesktopRunLoop : public RunLoop {
public:
  void post(Task task) override;
  std::shared_ptr<RunLoopTimer> postAfter(double delay, Task task) override;
  std::shared_ptr<RunLoopTimer> scheduleRepeating(double interval, Task task) override;

  // Runs tasks as they fall due until `stop()` is called (from a task or another thread).
  void run();
  // Runs what falls due within `seconds`, then returns.
  void runFor(double seconds);
  void stop();

private:
  std::shared_ptr<RunLoopTimer> schedule(double delay, Task task, double interval);
  void runUntil(double deadline);
  static double monotonicNow();

  ScheduledTasks tasks_{true};
  std::mutex mutex_; // guards stopped_ and wakes the loop
  std::condition_variable wake_;
  bool stopped_ = false;
};

} // namespace lxlocation::desktop

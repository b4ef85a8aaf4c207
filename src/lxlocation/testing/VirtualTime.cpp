/*
 * Runs posted work on a simulated clock. Loop and Queue put their tasks, stamped with a due time,
 * into one shared list, and advance() or runUntilIdle() takes them out on the calling thread.
 * moveTo() keeps the wall time and the engine's clock in step. The loops, queues and clock handed
 * out refer back to their VirtualTime by plain reference, so they must not be used after it is
 * destroyed.
 */
#include "lxlocation/testing/VirtualTime.h"

#include <algorithm>
#include <utility>

namespace lxlocation::testing {

class VirtualTime::Loop : public RunLoop {
public:
  explicit Loop(VirtualTime &time) : time_(time) {}
  void post(Task task) override { time_.tasks_.add(time_.now(), std::move(task)); }
  std::shared_ptr<RunLoopTimer> postAfter(double delay, Task task) override {
    // A negative delay counts as zero, so a task is not stamped earlier than the present.
    return time_.tasks_.add(time_.now() + std::max(delay, 0.0), std::move(task));
  }
  std::shared_ptr<RunLoopTimer> scheduleRepeating(double interval, Task task) override {
    // Without a floor, an interval of zero would fall due again at the same instant and advance()
    // would never reach its end.
    interval = std::max(interval, 1e-4);
    return time_.tasks_.add(time_.now() + interval, std::move(task), interval);
  }
  // Makes this the driving thread's current loop while tasks run.
  struct Scope : CurrentScope {
    explicit Scope(Loop *loop) : CurrentScope(loop) {}
  };

private:
  VirtualTime &time_;
};

class VirtualTime::Queue : public Executor {
public:
  explicit Queue(VirtualTime &time) : time_(time) {}
  void async(Task task) override { time_.tasks_.add(time_.now(), std::move(task)); }

private:
  VirtualTime &time_;
};

class VirtualTime::VirtualClockSource : public Clock {
public:
  explicit VirtualClockSource(const VirtualTime &time) : time_(time) {}
  Date now() const override { return dateFromSecondsSince1970(time_.now()); }
  // Media time starts at 1000 s, so it never reads as a calendar date.
  double mediaTime() const override { return time_.now() - time_.start_ + 1000.0; }

private:
  const VirtualTime &time_;
};

VirtualTime::VirtualTime(double start)
    : now_(start), start_(start), engineClock_(start), loop_(std::make_shared<Loop>(*this)),
      clock_(std::make_shared<VirtualClockSource>(*this)) {}

// Releases the tasks and their captures while loop_ and clock_ still exist; by member order alone
// those two would go first.
VirtualTime::~VirtualTime() { tasks_.clear(); }

std::shared_ptr<RunLoop> VirtualTime::mainLoop() const { return loop_; }

std::shared_ptr<Executor> VirtualTime::makeQueue(const std::string &) {
  return std::make_shared<Queue>(*this);
}

// Time only moves forward: a due time at or before the present leaves both clocks as they are.
void VirtualTime::moveTo(double time) {
  if (time > now_.load()) {
    now_.store(time);
    engineClock_.set(time);
  }
}

// The end is fixed before anything runs, and tasks posted on the way run too if they fall due by
// then. From 5000, advance(10) steps to a task due at 5002, runs what that task posts for 5002,
// and ends at 5010. Negative seconds count as zero.
void VirtualTime::advance(double seconds) {
  const Loop::Scope scope(loop_.get());
  const double end = now() + std::max(seconds, 0.0);
  while (tasks_.runNext(end, [this](double due) { moveTo(due); })) {
  }
  // The last task may be due before the end, or there may be none, so the remaining time is added
  // here.
  moveTo(end);
}

// The clock stands still here, so a delayed call or a timer's next firing waits for advance().
void VirtualTime::runUntilIdle() {
  const Loop::Scope scope(loop_.get());
  while (tasks_.runNext(now())) {
  }
}

} // namespace lxlocation::testing

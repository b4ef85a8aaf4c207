#pragma once

#include <atomic>
#include <functional>
#include <memory>

namespace lxlocation {

// The handle of a delayed call or a repeating timer. A delayed call stops being valid when it has run;
// a repeating timer stays valid until invalidated. Invalidating is thread-safe and takes effect at
// once: a call not yet run never runs.
class RunLoopTimer {
public:
  void invalidate() { valid_.store(false); }
  bool isValid() const { return valid_.load(); }

private:
  std::atomic<bool> valid_{true};
};

// A queue of work run by one thread: posts in order, calls after a delay, repeating timers. The main
// queue of the SDK is one; "the calling thread's run loop" is `current()`. Every operation may be called
// from any thread.
class RunLoop {
public:
  using Task = std::function<void()>;

  virtual ~RunLoop() = default;

  // Runs the task after every task posted before it.
  virtual void post(Task task) = 0;
  // Runs the task once, `delay` seconds from now (at once for a delay of 0 or less, after the posts
  // before it). The handle cancels it.
  virtual std::shared_ptr<RunLoopTimer> postAfter(double delay, Task task) = 0;
  // Runs the task every `interval` seconds (the first time one interval from now), until the handle is
  // invalidated. An interval of 0 or less is taken as 0.1 ms, so a timer can never spin the loop.
  virtual std::shared_ptr<RunLoopTimer> scheduleRepeating(double interval, Task task) = 0;

  // The loop that runs on the calling thread at the moment, or nullptr.
  static RunLoop *current();

protected:
  // Makes `loop` the calling thread's current loop while it lives.
  class CurrentScope {
  public:
    explicit CurrentScope(RunLoop *loop);
    ~CurrentScope();
    CurrentScope(const CurrentScope &) = delete;
    CurrentScope &operator=(const CurrentScope &) = delete;

  private:
    RunLoop *previous_;
  };
};

} // namespace lxlocation

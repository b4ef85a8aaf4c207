/*
 * Runs queued tasks on a fixed set of threads that share one locked queue. `async()` appends and
 * wakes one worker; each worker takes a task from the front and runs it outside the lock.
 * Destruction raises a flag, and the workers leave once the queue is empty too.
 */
#include "lxlocation/platform/desktop/ThreadExecutor.h"

#include <algorithm>
#include <utility>

#include "lxlocation/foundation/GuardedCall.h"

namespace lxlocation::desktop {

// A count of zero or less still gives one thread, without which queued tasks would not run.
ThreadExecutor::ThreadExecutor(std::string label, int threads) : label_(std::move(label)) {
  const int count = std::max(threads, 1);
  threads_.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    // Captures the shared state and a ready-made string, not `this`, so a worker can go on after
    // the executor is gone.
    threads_.emplace_back(
        [state = state_, context = "a task of the " + label_ + " queue"] { work(state, context); });
  }
}

ThreadExecutor::~ThreadExecutor() {
  {
    std::lock_guard lock(state_->mutex);
    // Set under the mutex, so that a worker cannot miss it between testing its condition and going
    // to sleep.
    state_->stopping = true;
  }
  state_->ready.notify_all();
  for (auto &thread : threads_) {
    // The last owner may be one of the queue's own tasks. A thread cannot join itself, so it is
    // detached and finishes on its share of the state.
    if (thread.get_id() == std::this_thread::get_id()) {
      thread.detach();
    } else {
      thread.join();
    }
  }
}

void ThreadExecutor::async(Task task) {
  {
    std::lock_guard lock(state_->mutex);
    state_->tasks.push_back(std::move(task));
  }
  state_->ready.notify_one();
}

void ThreadExecutor::work(const std::shared_ptr<State> &state, const std::string &context) {
  while (true) {
    Task task;
    {
      std::unique_lock lock(state->mutex);
      state->ready.wait(lock, [&] { return state->stopping || !state->tasks.empty(); });
      // Woken with nothing queued means stopping. While tasks remain they are run first, even
      // after the flag is set.
      if (state->tasks.empty()) {
        return;
      }
      // Moved out so that it runs without the lock: a task may itself call `async()`, and other
      // workers can proceed.
      task = std::move(state->tasks.front());
      state->tasks.pop_front();
    }
    if (task) {
      // A task's own failure is reported; the thread goes on serving the queue.
      callGuarded(context, task);
    }
  }
}

} // namespace lxlocation::desktop

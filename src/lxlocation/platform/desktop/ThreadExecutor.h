#pragma once

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "lxlocation/platform/Executor.h"

namespace lxlocation::desktop {

// A queue served by its own threads: one thread makes it serial, more let tasks run side by side.
// Destruction runs the tasks already queued, then joins the threads. An exception that escapes a task is
// reported (GuardedCall.h) and never ends the process.
class ThreadExecutor : public Executor {
public:
  ThreadExecutor(std::string label, int threads);
  ~ThreadExecutor() override;
  ThreadExecutor(const ThreadExecutor &) = delete;
  ThreadExecutor &operator=(const ThreadExecutor &) = delete;

  void async(Task task) override;
  const std::string &label() const { return label_; }

private:
  // Shared with the threads, so a thread that outlives the executor (destroyed from one of its own
  // tasks) still has it.
  struct State {
    std::mutex mutex; // guards tasks and stopping
    std::condition_variable ready;
    std::deque<Task> tasks;
    bool stopping = false;
  };
  static void work(const std::shared_ptr<State> &state, const std::string &context);

  std::string label_;
  std::shared_ptr<State> state_ = std::make_shared<State>();
  std::vector<std::thread> threads_;
};

} // namespace lxlocation::desktop

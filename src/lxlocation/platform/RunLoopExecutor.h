#pragma once

#include <memory>
#include <utility>

#include "lxlocation/platform/Executor.h"
#include "lxlocation/platform/RunLoop.h"

namespace lxlocation {

// A run loop seen as a serial queue: the main operation queue is the main run loop.
class RunLoopExecutor : public Executor {
public:
  explicit RunLoopExecutor(std::shared_ptr<RunLoop> loop) : loop_(std::move(loop)) {}
  void async(Task task) override { loop_->post(std::move(task)); }

private:
  std::shared_ptr<RunLoop> loop_;
};

} // namespace lxlocation

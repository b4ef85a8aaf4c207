#pragma once

#include <functional>

namespace lxlocation {

// A dispatch or operation queue: runs tasks off the caller's thread. A serial executor runs one task at
// a time in order; a concurrent one may run several at once.
class Executor {
public:
  using Task = std::function<void()>;
  virtual ~Executor() = default;
  virtual void async(Task task) = 0;
};

} // namespace lxlocation

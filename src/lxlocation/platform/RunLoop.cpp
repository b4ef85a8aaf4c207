/*
 * Tracks the current loop separately for each thread; nested scopes put back the loop they
 * replaced, so they must end in reverse order.
 */
#include "lxlocation/platform/RunLoop.h"

namespace lxlocation {
namespace {
thread_local RunLoop *currentLoop = nullptr;
} // namespace

RunLoop *RunLoop::current() { return currentLoop; }

RunLoop::CurrentScope::CurrentScope(RunLoop *loop) : previous_(currentLoop) { currentLoop = loop; }

RunLoop::CurrentScope::~CurrentScope() { currentLoop = previous_; }

} // namespace lxlocation

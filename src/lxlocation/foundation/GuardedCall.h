#pragma once

#include <exception>
#include <string_view>
#include <utility>

namespace lxlocation {

// Where an exception that escaped a task is reported, as one line ("Exception escaped <context>:
// <what it said>"): the core logger installs itself; until then, and when none is installed, standard
// error. A reporter must not throw.
using EscapedExceptionReporter = void (*)(std::string_view message);
void setEscapedExceptionReporter(EscapedExceptionReporter reporter);
void reportEscapedException(std::string_view context, const std::exception_ptr &exception) noexcept;

// Runs `work`; an exception escaping it is reported and goes no further, so a task on a queue never
// ends the process. True when `work` finished without one.
template <typename Work> bool callGuarded(std::string_view context, Work &&work) noexcept {
  try {
    std::forward<Work>(work)();
    return true;
  } catch (...) {
    reportEscapedException(context, std::current_exception());
    return false;
  }
}

} // namespace lxlocation

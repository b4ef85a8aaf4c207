#pragma once

#include <cstddef>
#include <iosfwd>
#include <string>

namespace wrenreplay {

// The warnings of one replay, one line each: the first ones as they come, then only how many more
// there were, so that a badly damaged log cannot bury the rest of the output.
class ReplayWarnings {
public:
  static constexpr std::size_t kShown = 20;

  explicit ReplayWarnings(std::ostream &out) : out_(out) {}
  ReplayWarnings(const ReplayWarnings &) = delete;
  ReplayWarnings &operator=(const ReplayWarnings &) = delete;

  void warn(const std::string &line);
  // Tells how many warnings were not shown, if any; the count starts again.
  void finish();

  std::size_t count() const { return count_; }

private:
  std::ostream &out_;
  std::size_t count_ = 0;
};

} // namespace wrenreplay

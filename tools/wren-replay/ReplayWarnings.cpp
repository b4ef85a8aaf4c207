/*
 * Prints the first kShown warnings and counts the rest: after 23 calls to warn(), finish() reports
 * 3 more.
 */
#include "wren-replay/ReplayWarnings.h"

#include <ostream>

namespace wrenreplay {

void ReplayWarnings::warn(const std::string &line) {
  if (++count_ <= kShown) {
    out_ << line << '\n';
  }
}

void ReplayWarnings::finish() {
  if (count_ > kShown) {
    out_ << "wren-replay: " << count_ - kShown << " more warnings not shown (" << count_ << " in all)\n";
  }
  count_ = 0;
}

} // namespace wrenreplay

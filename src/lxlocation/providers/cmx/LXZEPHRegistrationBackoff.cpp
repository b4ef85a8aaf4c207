/*
 * Settles the registration in flight and works out when the next may go.
 */
#include "lxlocation/providers/cmx/LXZEPHRegistrationBackoff.h"

#include <algorithm>

namespace lxlocation {

void LXZEPHRegistrationBackoff::registrationStored() {
  inFlight_ = false;
  failures_ = 0;
  retryAt_ = 0.0;
}

void LXZEPHRegistrationBackoff::registrationFailed(double now) {
  inFlight_ = false;
  ++failures_;
  retryAt_ = now + delayAfterFailures(failures_);
}

// Seven failures double 2 up to 64, which min cuts to 60; stopping there keeps long runs of
// failures from growing further.
double LXZEPHRegistrationBackoff::delayAfterFailures(int failures) {
  double delay = 0.0;
  for (int i = 0; i < failures && delay < kLongestDelay; ++i) {
    delay = delay == 0.0 ? kFirstDelay : delay * 2.0;
  }
  return std::min(delay, kLongestDelay);
}

} // namespace lxlocation

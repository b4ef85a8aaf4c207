#pragma once

namespace lxlocation {

// Spaces the ZEPH registrations: never two at once, and after a registration that brought no address
// the next one waits 2 s, then 4 s, 8 s, ... up to 60 s, until one brings an address again. Times are
// seconds on any one clock. Not thread-safe: its owner guards it.
class LXZEPHRegistrationBackoff {
public:
  static constexpr double kFirstDelay = 2.0;
  static constexpr double kLongestDelay = 60.0;

  bool mayRegister(double now) const { return !inFlight_ && now >= retryAt_; }
  void registrationSent() { inFlight_ = true; }
  // The registration stored an address: the next may go at once.
  void registrationStored();
  // The registration brought no address.
  void registrationFailed(double now);

  // Seconds the next registration waits after `failures` failures in a row (0 for none).
  static double delayAfterFailures(int failures);

private:
  bool inFlight_ = false;
  int failures_ = 0;
  double retryAt_ = 0.0;
};

} // namespace lxlocation

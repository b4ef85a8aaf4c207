#pragma once

namespace algorithm::helpers {

// The engine clock: seconds since 1970 with microsecond resolution. Every engine time stamp comes
// from here; by default it reads the wall clock.
double doubletime();

// Replaces the process-wide engine clock with a virtual one for as long as it lives, so tests and
// simulations run in their own time. Only one should be alive at a time; its destruction restores the
// wall clock.
class VirtualClock {
public:
  explicit VirtualClock(double start);
  ~VirtualClock();
  VirtualClock(const VirtualClock &) = delete;
  VirtualClock &operator=(const VirtualClock &) = delete;

  void set(double seconds);
  void advance(double seconds);
  double now() const;
};

} // namespace algorithm::helpers

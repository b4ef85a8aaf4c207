/*
 * Serves the current time from the system clock or from a virtual value, chosen by a process-wide
 * flag. Both flag and value are atomics, so threads can read the time while another moves it.
 */
#include "wren/helpers/Clock.h"

#include <atomic>
#include <chrono>

namespace algorithm::helpers {
namespace {

std::atomic<bool> virtualClockActive{false};
std::atomic<double> virtualNow{0.0};

double wallClockNow() {
  const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(
                          std::chrono::system_clock::now().time_since_epoch())
                          .count();
  return static_cast<double>(micros / 1000000) + static_cast<double>(micros % 1000000) / 1e6;
}

} // namespace

double doubletime() { return virtualClockActive.load() ? virtualNow.load() : wallClockNow(); }

VirtualClock::VirtualClock(double start) {
  // The start time is stored before the flag, so a reader that sees the flag never gets a stale
  // time.
  virtualNow.store(start);
  virtualClockActive.store(true);
}

VirtualClock::~VirtualClock() { virtualClockActive.store(false); }

void VirtualClock::set(double seconds) { virtualNow.store(seconds); }

void VirtualClock::advance(double seconds) {
  double current = virtualNow.load();
  // A failed exchange reloads `current`, so concurrent advances add up instead of overwriting each
  // other.
  while (!virtualNow.compare_exchange_weak(current, current + seconds)) {
  }
}

double VirtualClock::now() const { return virtualNow.load(); }

} // namespace algorithm::helpers

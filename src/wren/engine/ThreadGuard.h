#pragma once

#include <cstddef>

namespace algorithm::settings {
class Settings;
}

namespace algorithm::helpers {

// The process-wide guard that keeps the engine single-threaded. It detects and reports a breach; it
// does not make the engine thread-safe. Every breach prints a diagnostic line, adds to the breach
// count and raises error 5 through the Algorithm attached to the settings (without one, or without
// settings, the error is printed instead).

// Call at the start of every guarded step. Returns whether the calling thread holds the guard: false
// when another thread kept it for about 2 s of tries. Entering again on the thread that holds it is
// a breach; it returns true and needs its own exitCriticalSection.
bool enterCriticalSection(settings::Settings *settings);
// Call at the end of every guarded step, whether the entry succeeded or not. Only the holding thread
// releases the guard; an exit that closes a failed entry changes nothing; any other exit by a thread
// that does not hold the guard is a breach and changes nothing either.
void exitCriticalSection(settings::Settings *settings);

// Holds the guard for one engine step: enters on construction, exits on destruction.
class ScopedCriticalSection {
public:
  explicit ScopedCriticalSection(settings::Settings *settings) : settings_(settings) {
    enterCriticalSection(settings_);
  }
  ~ScopedCriticalSection() { exitCriticalSection(settings_); }
  ScopedCriticalSection(const ScopedCriticalSection &) = delete;
  ScopedCriticalSection &operator=(const ScopedCriticalSection &) = delete;

private:
  settings::Settings *settings_;
};

// Breaches seen since the process started; it only grows.
int getStrangeThreadBehavior();
// A number identifying the calling thread.
std::size_t getThreadId();

// Tests: forgets the holder and the lock count so the next entry starts clean. Only call while no
// other thread is inside the guard; releases the guard when the calling thread holds it. The breach
// count is kept.
void resetCriticalSectionState();

} // namespace algorithm::helpers

/*
 * One mutex, a lock count and the holder's id, all in a single process-wide state, decide whether
 * an entry or exit is legitimate. An entry first checks whether the caller already holds the
 * mutex, then polls for it and records the holder before raising the count; an exit takes these
 * back in reverse order. A failed entry leaves a thread-local flag that its closing exit consumes.
 * Irregular calls go through one reporting path, and standard exceptions thrown there are caught
 * so that the result still matches who owns the mutex.
 */
#include "wren/engine/ThreadGuard.h"

#include <atomic>
#include <chrono>
#include <exception>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "wren/helpers/DiagnosticSink.h"
#include "wren/helpers/NameTables.h"
#include "wren/settings/Settings.h"

namespace algorithm::helpers {
namespace {

// The pause follows each failed try, so a full failure takes 10 * 200 ms = 2 s, the figure its
// message computes from these two constants.
constexpr int maxTries = 10;
constexpr auto pauseBetweenTries = std::chrono::milliseconds(200);

struct GuardState {
  std::mutex mtx;
  std::atomic<int> lockCount{0};
  std::atomic<int> strangeThreadBehavior{0};
  // The thread holding mtx; only that thread writes its own id here, so reading one's own id is proof.
  std::atomic<std::thread::id> holder{};
  // Entries again on the holding thread that are still open; touched by the holder only.
  std::atomic<int> nested{0};
};

// A function-local static is built on first use, and the language makes that construction
// thread-safe.
GuardState &state() {
  static GuardState guard;
  return guard;
}

// Whether this thread's last entry failed, so its closing exit is expected and already reported.
thread_local bool entryFailed = false;

// A free guard stores the default id, which no running thread has, so it never matches.
bool holdsGuard() { return state().holder.load() == std::this_thread::get_id(); }

// Counts first, so the breach is on record even if building or printing the text throws. The
// engine pointer is tested here because the settings' forward silently drops the error without
// one.
void breach(settings::Settings *settings, const std::string &message) {
  state().strangeThreadBehavior.fetch_add(1);
  diagnosticLine(message);
  if (settings != nullptr && settings->algo != nullptr) {
    settings->notifyListenerError(settings::EST_ERROR, settings::EC_NOT_SINGLE_THREADED);
  } else {
    diagnosticLine(errorSeverityTypeToString(settings::EST_ERROR) +
                   " errorCode=" + std::to_string(settings::EC_NOT_SINGLE_THREADED) + " description='" +
                   errorCodeTypeToString(settings::EC_NOT_SINGLE_THREADED) + "'");
  }
}

void takeOver() {
  state().holder.store(std::this_thread::get_id());
  state().nested.store(0);
}

// The holder is cleared before the unlock; afterwards the next thread may already have stored its
// own id, which this would wipe out.
void release() {
  state().nested.store(0);
  state().holder.store(std::thread::id{});
  state().mtx.unlock();
}

} // namespace

bool enterCriticalSection(settings::Settings *settings) {
  GuardState &guard = state();
  if (holdsGuard()) {
    // A non-recursive mutex must not be taken again by its holder.
    guard.nested.fetch_add(1);
    // The nested entry is already counted, so a throwing report must not turn it into a failure:
    // its exit will still come.
    try {
      breach(settings, "enterCriticalSection(): CRITICAL SECTION strange behavior! re-entered by the thread "
                       "that holds it, lockCount=" +
                           std::to_string(guard.lockCount.load()));
    } catch (const std::exception &exception) {
      guard.strangeThreadBehavior.fetch_add(1);
      diagnosticLine(std::string("enterCriticalSection(): exception but GOT lock - ") + exception.what());
    }
    return true;
  }
  bool locked = false;
  try {
    // Read before any try: a count of 1 means another step is still open. That is one breach even
    // if the mutex comes free during the tries.
    const int count = guard.lockCount.load();
    if (count > 0) {
      breach(settings, "enterCriticalSection(): CRITICAL SECTION strange behavior! lockCount=" +
                           std::to_string(count) + " and " + std::to_string(count) + " but should be 0.");
    }
    for (int attempt = 0; attempt < maxTries && !locked; ++attempt) {
      if (guard.mtx.try_lock()) {
        locked = true;
        takeOver();
      } else {
        std::this_thread::sleep_for(pauseBetweenTries);
      }
    }
    if (locked) {
      // Drops the flag of an earlier failed entry that was never closed, so that it cannot hide a
      // later stray exit.
      entryFailed = false;
      // Exits zero the count before unlocking, so a new holder expects to raise it from 0 to 1.
      // Another value is reported, but the entry stands.
      const int before = guard.lockCount.fetch_add(1);
      if (before != 0) {
        breach(settings, "enterCriticalSection(): CRITICAL SECTION strange behavior! lockCount=" +
                             std::to_string(before + 1) + " but should be 1.");
      }
      return true;
    }
  } catch (const std::exception &exception) {
    guard.strangeThreadBehavior.fetch_add(1);
    // The mutex is already owned here; returning false would misstate that to the caller.
    if (locked) {
      diagnosticLine(std::string("enterCriticalSection(): exception but GOT lock - ") + exception.what());
      return true;
    }
    diagnosticLine(std::string("enterCriticalSection(): exception but NO lock - ") + exception.what());
  }
  // Set before reporting, so the closing exit stays silent even if the report throws.
  entryFailed = true;
  try {
    breach(settings,
           "enterCriticalSection(): CRITICAL SECTION already locked by a different thread. Tried for " +
               std::to_string(maxTries * pauseBetweenTries.count() / 1000) + " seconds");
  } catch (const std::exception &exception) {
    guard.strangeThreadBehavior.fetch_add(1);
    diagnosticLine(std::string("enterCriticalSection(): exception but NO lock - ") + exception.what());
  }
  return false;
}

void exitCriticalSection(settings::Settings *settings) {
  GuardState &guard = state();
  // Filled in now and reported last, so that on the holder's path the listener is called after the
  // guard is released.
  std::string problem;
  if (holdsGuard()) {
    if (guard.nested.load() > 0) {
      guard.nested.fetch_sub(1);
      return;
    }
    // Reads and zeroes the count while the mutex is still held, so the next holder starts from 0.
    const int count = guard.lockCount.exchange(0);
    release();
    if (count != 1) {
      problem =
          "exitCriticalSection(): CRITICAL SECTION strange behavior! lockCount=" + std::to_string(count) +
          " but should be 1.";
    }
  } else if (entryFailed) {
    entryFailed = false;
  } else {
    // The count is only read, as it may belong to another thread's step. With such a holder the
    // text says lockCount=1.
    problem = "exitCriticalSection(): CRITICAL SECTION strange behavior! lockCount=" +
              std::to_string(guard.lockCount.load()) + " but should be 1.";
  }
  if (problem.empty()) {
    return;
  }
  // The scoped guard calls this from its destructor, where an escaping exception would end the
  // process.
  try {
    breach(settings, problem);
  } catch (const std::exception &exception) {
    guard.strangeThreadBehavior.fetch_add(1);
    diagnosticLine(std::string("exitCriticalSection(): exception - ") + exception.what());
  }
}

int getStrangeThreadBehavior() { return state().strangeThreadBehavior.load(); }

// Hashes of different ids can in principle coincide, so the guard itself compares the ids.
std::size_t getThreadId() { return std::hash<std::thread::id>{}(std::this_thread::get_id()); }

void resetCriticalSectionState() {
  GuardState &guard = state();
  // Only the owner may unlock a mutex, so one held elsewhere stays locked. The failed-entry flag
  // below is cleared for the calling thread only.
  if (holdsGuard()) {
    release();
  }
  guard.lockCount.store(0);
  guard.nested.store(0);
  entryFailed = false;
}

} // namespace algorithm::helpers

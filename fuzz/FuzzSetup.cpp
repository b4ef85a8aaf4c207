// Shared start-up of every fuzz target: the engine's diagnostic text goes to a stream that discards
// it, so the readers still format their messages (and get fuzzed doing so) without flooding the
// terminal, and local time is pinned so that time texts read the same on every machine.
#include <cstdlib>
#include <ctime>
#include <ostream>

#include "wren/helpers/DiagnosticSink.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  static std::ostream discarded(nullptr);
  algorithm::helpers::setDiagnosticStream(&discarded);
  setenv("TZ", "UTC", 1);
  tzset();
  return 0;
}

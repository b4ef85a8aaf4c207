/*
 * Turns an exception caught by callGuarded into one line of text and hands it to a process-wide
 * reporter, held in an atomic so it can be replaced while other threads report.
 */
#include "lxlocation/foundation/GuardedCall.h"

#include <atomic>
#include <cstdio>
#include <string>

namespace lxlocation {
namespace {

void reportToStandardError(std::string_view message) {
  std::fprintf(stderr, "%.*s\n", static_cast<int>(message.size()), message.data());
}

std::atomic<EscapedExceptionReporter> &reporter() {
  static std::atomic<EscapedExceptionReporter> installed{&reportToStandardError};
  return installed;
}

} // namespace

void setEscapedExceptionReporter(EscapedExceptionReporter installed) {
  // Null restores standard error, so the stored pointer is always callable.
  reporter().store(installed != nullptr ? installed : &reportToStandardError);
}

void reportEscapedException(std::string_view context, const std::exception_ptr &exception) noexcept {
  try {
    std::string description = "an exception of unknown type";
    try {
      // Rethrowing is the only way to look inside an exception_ptr; types not derived from
      // std::exception keep the default text.
      std::rethrow_exception(exception);
    } catch (const std::exception &caught) {
      description = caught.what();
    } catch (...) {
    }
    reporter().load()("Exception escaped " + std::string(context) + ": " + description);
  } catch (...) {
    // Nothing more can be said without risking the process.
  }
}

} // namespace lxlocation

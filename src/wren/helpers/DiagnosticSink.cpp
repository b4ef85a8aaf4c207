#include "wren/helpers/DiagnosticSink.h"

#include <atomic>
#include <iostream>
#include <mutex>

namespace algorithm::helpers {
namespace {

// The sink may be written from two threads when the single-thread guard reports a breach; the mutex
// keeps such lines whole.
std::mutex &sinkMutex() {
  static std::mutex mutex;
  return mutex;
}

std::ostream *currentStream = &std::cout;
// Mirrors currentStream != nullptr, read without the lock on the hot path.
std::atomic<bool> streamSet{true};

void writeToSink(std::string_view text, bool endLine) {
  std::lock_guard lock(sinkMutex());
  if (currentStream != nullptr) {
    currentStream->write(text.data(), static_cast<std::streamsize>(text.size()));
    if (endLine) {
      currentStream->put('\n');
    }
    currentStream->flush();
  }
}

} // namespace

bool diagnosticEnabled() { return streamSet.load(std::memory_order_relaxed); }

void diagnosticWrite(std::string_view text) { writeToSink(text, false); }

void diagnosticLine(std::string_view line) { writeToSink(line, true); }

std::ostream *setDiagnosticStream(std::ostream *stream) {
  std::lock_guard lock(sinkMutex());
  std::ostream *previous = currentStream;
  currentStream = stream;
  streamSet.store(stream != nullptr, std::memory_order_relaxed);
  return previous;
}

DiagnosticCapture::DiagnosticCapture() : previous_(setDiagnosticStream(&captured_)) {}

DiagnosticCapture::~DiagnosticCapture() { setDiagnosticStream(previous_); }

std::string DiagnosticCapture::text() const {
  std::lock_guard lock(sinkMutex());
  return captured_.str();
}

void DiagnosticCapture::clear() {
  std::lock_guard lock(sinkMutex());
  captured_.str({});
}

} // namespace algorithm::helpers

// The factory that reads one engine log line into its record; what it builds is written back and
// cloned.
#include "FuzzInput.h"
#include "wren/diagnostic/LogRecord.h"

using algorithm::diagnostic::LogRecord;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  if (const auto record = LogRecord::LogRecordFactory(wrenfuzz::text(data, size))) {
    record->toStringLog();
    record->clone()->toStringLog();
  }
  return 0;
}

// The factory that reads one engine log line into its record. What it builds is written back, and
// its clone, a deep copy, must write the same line.
#include "FuzzInput.h"
#include "wren/diagnostic/LogRecord.h"

using algorithm::diagnostic::LogRecord;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  const std::string line = wrenfuzz::text(data, size);
  const auto record = LogRecord::LogRecordFactory(line);
  if (!record) {
    return 0;
  }
  if (record->toStringLog() != record->clone()->toStringLog()) {
    __builtin_trap();
  }
  return 0;
}

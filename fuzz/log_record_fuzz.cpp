// The factory that reads one engine log line into its record. What it builds is written back as one
// line, whatever texts it read; its clone, a deep copy, must write the same line, and the written line
// must read back as the same record where the log form keeps all it holds.
#include "FuzzInput.h"
#include "RecordReadsBack.h"
#include "wren/diagnostic/LogRecord.h"

using algorithm::diagnostic::LogRecord;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  const std::string line = wrenfuzz::text(data, size);
  const auto record = LogRecord::LogRecordFactory(line);
  if (!record) {
    return 0;
  }
  const std::string written = record->toStringLog();
  if (!wrenfuzz::isOneLine(written) || record->clone()->toStringLog() != written) {
    __builtin_trap();
  }
  // A log file hands the factory its lines without their line feeds.
  if (wrenfuzz::readsBack(*record, written)) {
    const auto again = LogRecord::LogRecordFactory(written.substr(0, written.size() - 1));
    if (again == nullptr || again->toStringLog() != written) {
      __builtin_trap();
    }
  }
  return 0;
}

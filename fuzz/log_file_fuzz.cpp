// The log file reader. A file of another version raises its one error by design; any other
// exception escapes and ends the run. The iterations are built and written, and a file read from a
// version line must read back from its own text as the same file, where its records keep all they
// hold.
#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "FuzzInput.h"
#include "RecordReadsBack.h"
#include "wren/diagnostic/LogFile.h"

using algorithm::diagnostic::LogFile;

namespace {

std::unique_ptr<LogFile> readFile(const std::string &contents) {
  try {
    return std::make_unique<LogFile>("fuzz.txt", contents);
  } catch (const std::runtime_error &error) {
    if (std::strcmp(error.what(), "Wrong log file version.") != 0) {
      throw;
    }
    return nullptr;
  }
}

bool everyRecordReadsBack(const LogFile &file) {
  const auto &records = *file.getLogRecords();
  return std::all_of(records.begin(), records.end(),
                     [](const auto &record) { return wrenfuzz::readsBack(*record, record->toStringLog()); });
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  const auto file = readFile(wrenfuzz::text(data, size));
  if (!file) {
    return 0;
  }
  if (const auto *iterations = file->getPlaybackIterations()) {
    for (const auto &iteration : *iterations) {
      iteration->toString();
    }
  }
  const std::string written = file->toString();
  // A text without a version line (empty, or only comments) reads as an empty file of version 0,
  // which is not one this library writes.
  if (file->getLogFileVersion() == algorithm::diagnostic::kLogFileVersion && everyRecordReadsBack(*file)) {
    const auto again = readFile(written);
    if (again == nullptr || again->toString() != written) {
      __builtin_trap();
    }
  }
  return 0;
}

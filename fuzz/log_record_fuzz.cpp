// The factory that reads one engine log line into its record. What it builds is written back; its
// clone, a deep copy, must write the same line, and the written line must read back as the same
// record, except where the log form itself loses data: a beacon line beyond the length limit or
// holding a reading with an empty text.
#include <algorithm>

#include "CompleteReading.h"
#include "FuzzInput.h"
#include "wren/diagnostic/LogRecord.h"

using algorithm::diagnostic::LogRecord;
using algorithm::diagnostic::LogRecord4Beacons;

namespace {

bool readsBack(const LogRecord &record, const std::string &written) {
  const auto *beacons = dynamic_cast<const LogRecord4Beacons *>(&record);
  if (beacons == nullptr) {
    return true;
  }
  const auto &readings = beacons->getBeaconReadingList();
  constexpr std::size_t kLongestBeaconLine = 5000;
  return written.size() <= kLongestBeaconLine &&
         std::all_of(readings.begin(), readings.end(),
                     [](auto *reading) { return wrenfuzz::hasEveryText(*reading); });
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  const std::string line = wrenfuzz::text(data, size);
  const auto record = LogRecord::LogRecordFactory(line);
  if (!record) {
    return 0;
  }
  const std::string written = record->toStringLog();
  if (record->clone()->toStringLog() != written) {
    __builtin_trap();
  }
  // A log file hands the factory its lines without their line feeds.
  if (line.find('\n') == std::string::npos && readsBack(*record, written)) {
    const auto again = LogRecord::LogRecordFactory(written.substr(0, written.size() - 1));
    if (again == nullptr || again->toStringLog() != written) {
      __builtin_trap();
    }
  }
  return 0;
}

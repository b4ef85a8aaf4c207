// The log text reader of one beacon reading. Whatever texts it read, the written text is one field of
// a log line, ended by its one TAB; a reading with all its texts must read back from it.
#include "FuzzInput.h"
#include "RecordReadsBack.h"
#include "wren/beacons/BeaconReading.h"

using algorithm::beacons::BeaconReading;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  const std::string line = wrenfuzz::text(data, size);
  if (const auto reading = BeaconReading::parseFromLogString(line)) {
    const std::string written = reading->toLogString();
    if (written.find_first_of("\r\n\t") != written.size() - 1) {
      __builtin_trap();
    }
    const auto again = BeaconReading::parseFromLogString(written);
    if (wrenfuzz::hasEveryText(*reading) && (again == nullptr || again->toLogString() != written)) {
      __builtin_trap();
    }
  }
  std::string_view cursor = line;
  BeaconReading::parseFromLogString(cursor);
  wrenfuzz::requireWithin(cursor, line);
  return 0;
}

// The log text reader of one beacon reading; a reading with all its texts must read back from its
// written text.
#include "FuzzInput.h"
#include "RecordReadsBack.h"
#include "wren/beacons/BeaconReading.h"

using algorithm::beacons::BeaconReading;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  const std::string line = wrenfuzz::text(data, size);
  if (const auto reading = BeaconReading::parseFromLogString(line)) {
    const std::string written = reading->toLogString();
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

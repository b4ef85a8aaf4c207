// The log text reader of one beacon reading. The log form has no empty fields (a run of delimiters
// counts as one), so a reading whose texts are all present must read back from its written text.
#include "FuzzInput.h"
#include "wren/beacons/BeaconReading.h"

using algorithm::beacons::BeaconReading;

namespace {

bool hasEveryText(const BeaconReading &reading) {
  const auto &identification = reading.identification;
  return !identification.getUuid().empty() && !identification.getId2().empty() &&
         !identification.getId3().empty();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  const std::string line = wrenfuzz::text(data, size);
  if (const auto reading = BeaconReading::parseFromLogString(line)) {
    const std::string written = reading->toLogString();
    const auto again = BeaconReading::parseFromLogString(written);
    if (hasEveryText(*reading) && (again == nullptr || again->toLogString() != written)) {
      __builtin_trap();
    }
  }
  std::string_view cursor = line;
  BeaconReading::parseFromLogString(cursor);
  wrenfuzz::requireWithin(cursor, line);
  return 0;
}

// The log text reader of one beacon reading.
#include "FuzzInput.h"
#include "wren/beacons/BeaconReading.h"

using algorithm::beacons::BeaconReading;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  const std::string line = wrenfuzz::text(data, size);
  if (auto reading = BeaconReading::parseFromLogString(line)) {
    reading->toLogString();
  }
  std::string_view cursor = line;
  if (auto reading = BeaconReading::parseFromLogString(cursor)) {
    reading->toLogString();
  }
  wrenfuzz::requireWithin(cursor, line);
  return 0;
}

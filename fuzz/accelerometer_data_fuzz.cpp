// The log text reader of one AccelerometerData.
#include "FuzzInput.h"
#include "wren/accelerometer/AccelerometerData.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  wrenfuzz::readLogText<algorithm::accelerometer::AccelerometerData>(data, size);
  return 0;
}

// The log text reader of one CompassData.
#include "FuzzInput.h"
#include "wren/compass/CompassData.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  wrenfuzz::readLogText<algorithm::compass::CompassData>(data, size);
  return 0;
}

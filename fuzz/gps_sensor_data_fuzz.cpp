// The log text reader of one GPSSensorData.
#include "FuzzInput.h"
#include "wren/rawestimates/GPSSensorData.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  wrenfuzz::readLogText<algorithm::GPSSensorData>(data, size);
  return 0;
}

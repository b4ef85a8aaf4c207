// The log text reader of one WiFiSensorData.
#include "FuzzInput.h"
#include "wren/rawestimates/WiFiSensorData.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  wrenfuzz::readLogText<algorithm::WiFiSensorData>(data, size);
  return 0;
}

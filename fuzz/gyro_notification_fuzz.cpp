// The log text reader of one GyroNotification.
#include "FuzzInput.h"
#include "wren/gyroscope/GyroNotification.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  wrenfuzz::readLogText<algorithm::gyroscope::GyroNotification>(data, size);
  return 0;
}

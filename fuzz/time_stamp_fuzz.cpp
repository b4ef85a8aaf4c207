// The time stamp reader, and the writer given whatever it read.
#include "FuzzInput.h"
#include "wren/helpers/TimeText.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  const double time = algorithm::helpers::parseTimeStampFromText(wrenfuzz::text(data, size));
  algorithm::helpers::toString_TimeStampMilli(time);
  return 0;
}

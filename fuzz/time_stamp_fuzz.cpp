// The time stamp reader. What it reads is written back, and a time within the years that the text
// form holds (1970 to 9999) must read back to the same millisecond.
#include "FuzzInput.h"
#include "wren/helpers/TimeText.h"

using algorithm::helpers::parseTimeStampFromText;
using algorithm::helpers::toString_TimeStampMilli;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  const double time = parseTimeStampFromText(wrenfuzz::text(data, size));
  const std::string written = toString_TimeStampMilli(time);
  constexpr double kEndOf9999 = 253402300800.0;
  if (time > 0 && time < kEndOf9999 && parseTimeStampFromText(written) != time) {
    __builtin_trap();
  }
  return 0;
}

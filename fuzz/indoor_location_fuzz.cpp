// The log text reader of one IndoorLocation.
#include "FuzzInput.h"
#include "wren/graph/IndoorLocation.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  wrenfuzz::readLogText<algorithm::graph::IndoorLocation>(data, size);
  return 0;
}

// One line of a comma-separated fingerprint reference.
#include "FuzzInput.h"
#include "wren/beacons/FingerprintReading.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  algorithm::beacons::FingerprintReading(wrenfuzz::text(data, size)).toString();
  return 0;
}

// The registered beacons reader. An element without a usable "major" raises its one error by
// design; any other exception escapes and ends the run.
#include <cstring>
#include <stdexcept>

#include "FuzzInput.h"
#include "wren/beacons/BeaconFamilies.h"
#include "wren/venue/Parser.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  static algorithm::beacons::BeaconFamilies families;
  try {
    algorithm::helpers::Parser::parseBeaconJSON(wrenfuzz::text(data, size), &families);
  } catch (const std::runtime_error &error) {
    if (std::strcmp(error.what(), "parseBeaconJSON: Mandatory property missing or wrong type.") != 0) {
      throw;
    }
  }
  return 0;
}

// The registered beacons reader. An element without a usable "major" raises its one error by
// design; any other exception escapes and ends the run. Each listed beacon must be found again by
// its identification, in the specs that the result owns.
#include <cstring>
#include <stdexcept>

#include "FuzzInput.h"
#include "wren/beacons/BeaconFamilies.h"
#include "wren/venue/Parser.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  static algorithm::beacons::BeaconFamilies families;
  try {
    const auto parsed = algorithm::helpers::Parser::parseBeaconJSON(wrenfuzz::text(data, size), &families);
    for (const auto *spec : parsed.list) {
      if (parsed.list.findBeaconSpec(spec->identification) != spec) {
        __builtin_trap();
      }
      spec->toString();
    }
  } catch (const std::runtime_error &error) {
    if (std::strcmp(error.what(), "parseBeaconJSON: Mandatory property missing or wrong type.") != 0) {
      throw;
    }
  }
  return 0;
}

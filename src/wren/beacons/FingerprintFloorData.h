#pragma once

#include <cstdint>
#include <string>

#include "wren/settings/Enumerations.h"

namespace algorithm::beacons {

// A floor's fingerprint reference as fed to the engine: the text itself or the path of its file.
class FingerprintFloorData {
public:
  std::string reference; // empty: the floor has no reference
  std::int64_t floorId;
  settings::FingerprintReferenceFormatType format;

  FingerprintFloorData(const std::string &reference, std::int64_t floorId,
                       settings::FingerprintReferenceFormatType format)
      : reference(reference), floorId(floorId), format(format) {}
};

} // namespace algorithm::beacons

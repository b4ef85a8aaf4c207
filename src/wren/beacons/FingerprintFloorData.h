#pragma once

#include <cstdint>
#include <string>

#include "wren/settings/Enumerations.h"

namespace algorithm::beacons {

class FingerprintBucketList;

// A floor's fingerprint reference as fed to the engine: the text itself or the path of its file, and
// optionally the reference already read from it, which the engine then copies instead of reading it.
class FingerprintFloorData {
public:
  std::string reference; // empty: the floor has no reference
  std::int64_t floorId;
  settings::FingerprintReferenceFormatType format;
  const FingerprintBucketList *parsed = nullptr; // not owned; null: the engine reads `reference`

  FingerprintFloorData(const std::string &reference, std::int64_t floorId,
                       settings::FingerprintReferenceFormatType format)
      : reference(reference), floorId(floorId), format(format) {}
};

} // namespace algorithm::beacons

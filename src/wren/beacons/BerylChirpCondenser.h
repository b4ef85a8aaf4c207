#pragma once

#include <cstddef>
#include <optional>

#include "wren/beacons/BeaconReadingList.h"
#include "wren/beacons/BeaconReadingListList.h"
#include "wren/beacons/RssiReadings.h"
#include "wren/settings/Enumerations.h"

namespace algorithm::beacons {

// Turns the windows of live chirps into one reading per beacon, the live side of a fingerprint match.
class BerylChirpCondenser {
public:
  // The weighted average has weights for at most this many samples; a longer window is condensed
  // from its most recent ones.
  static constexpr std::size_t kWeightedSamples = 5;

  // The RSSI that one beacon's samples condense to, or nothing when the samples the transformation
  // reads hold no in-range signal (such a beacon says nothing about where the phone is) or the type
  // is unknown. The median reads the samples in the order given: sort them first.
  static std::optional<float> condenseSamples(const RssiReadings &samples,
                                              settings::BerylChirpTransformationType type);

  // Regroups every reading of the windows per beacon (oldest batch first, no-signal readings
  // skipped), condenses each beacon by `type` into `out` (emptied first), then keeps the loudest
  // `maxReadings`, loudest first.
  static void condense(const BeaconReadingListList &windows, settings::BerylChirpTransformationType type,
                       std::size_t maxReadings, BeaconReadingList &out);
};

} // namespace algorithm::beacons

/*
 * Flattens the readings of a reference's buckets into a vector of distinct beacons, plus a map
 * from identification to vector index. Both containers grow and empty together, so a number stays
 * valid until the next build or clear.
 */
#include "wren/beacons/BerylReferenceBeacons.h"

#include <algorithm>

#include "wren/beacons/FingerprintBucketList.h"

namespace algorithm::beacons {

void BerylReferenceBeacons::build(const FingerprintBucketList &reference, double now) {
  clear();
  builtTime_ = now;
  for (const FingerprintBucket *bucket : reference) {
    for (const auto &[identification, reading] : bucket->readings) {
      const float rssi = reading->reading.rssi;
      // The candidate number is the size before insertion. Readings of -70 and then -60 for one
      // beacon give a single entry holding -60.
      const auto [position, added] = numbers_.try_emplace(identification, static_cast<int>(entries_.size()));
      if (added) {
        entries_.push_back(Entry{identification, rssi});
      } else {
        float &loudest = entries_[static_cast<std::size_t>(position->second)].loudestRssi;
        loudest = std::max(loudest, rssi);
      }
    }
  }
}

void BerylReferenceBeacons::clear() {
  entries_.clear();
  numbers_.clear();
}

int BerylReferenceBeacons::find(const BeaconIdentification &identification) const {
  const auto found = numbers_.find(identification);
  return found == numbers_.end() ? kNotListed : found->second;
}

} // namespace algorithm::beacons

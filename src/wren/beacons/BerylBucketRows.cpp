/*
 * Flattens the reference's buckets into one cell array with row offsets, and works out beforehand
 * what does not depend on a query: each cell's unheard term and each bucket's latitude cosine.
 */
#include "wren/beacons/BerylBucketRows.h"

#include <algorithm>

#include "wren/beacons/BerylReferenceBeacons.h"
#include "wren/beacons/FingerprintBucketList.h"
#include "wren/graph/Geometry.h"

namespace algorithm::beacons {

void BerylBucketRows::build(const FingerprintBucketList &reference, const BerylReferenceBeacons &beacons,
                            float unheardRssi) {
  clear();
  offsets_.reserve(reference.size() + 1);
  // Row 0 starts here; every bucket then appends its end, which is also the next row's start. An
  // empty bucket repeats the offset and so gives an empty row.
  offsets_.push_back(0);
  latitudeCosines_.reserve(reference.size());
  for (const FingerprintBucket *bucket : reference) {
    latitudeCosines_.push_back(helpers::latitudeCosine(bucket->location));
    for (const auto &[identification, reading] : bucket->readings) {
      const float rssi = reading->reading.rssi;
      const int number = beacons.find(identification);
      const std::size_t beacon =
          number == BerylReferenceBeacons::kNotListed ? beacons.size() : static_cast<std::size_t>(number);
      cells_.push_back(Cell{beacon, rssi, squaredDifference(rssi, unheardRssi)});
    }
    offsets_.push_back(static_cast<std::uint32_t>(cells_.size()));
    widest_ = std::max(widest_, bucket->readings.size());
  }
}

void BerylBucketRows::clear() {
  cells_.clear();
  offsets_.clear();
  latitudeCosines_.clear();
  widest_ = 0;
}

} // namespace algorithm::beacons

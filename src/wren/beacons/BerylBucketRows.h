#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace algorithm::beacons {

class BerylReferenceBeacons;
class FingerprintBucketList;

// Each bucket of a fingerprint reference as a row of (beacon number, RSSI) pairs, in the order the
// bucket's map walks its readings, so that a query walks plain arrays instead of maps. Rows follow
// the reference's bucket order; they are rebuilt whenever the reference is.
class BerylBucketRows {
public:
  struct Cell {
    // Number in BerylReferenceBeacons; a beacon the list does not know gets the number one past its
    // end, so that a look-up table with one spare entry serves every cell.
    std::size_t beacon;
    float rssi;
    // What the cell adds to a score when its beacon is not heard and a placeholder stands in at
    // `unheardRssi`: the same for every query, so it is worked out once.
    double unheardTerm;
  };

  // The squared difference of the two magnitudes, the difference taken in float precision.
  static double squaredDifference(float reference, float heard) {
    const float difference = std::fabs(reference) - std::fabs(heard);
    return static_cast<double>(difference) * static_cast<double>(difference);
  }

  void build(const FingerprintBucketList &reference, const BerylReferenceBeacons &beacons, float unheardRssi);
  void clear();

  std::size_t size() const { return offsets_.empty() ? 0 : offsets_.size() - 1; }
  // Cells of the largest bucket.
  std::size_t widest() const { return widest_; }
  std::span<const Cell> operator[](std::size_t bucket) const {
    return {cells_.data() + offsets_[bucket], cells_.data() + offsets_[bucket + 1]};
  }
  // The cosine of the bucket's latitude, for the distance test of every query.
  double latitudeCosine(std::size_t bucket) const { return latitudeCosines_[bucket]; }

private:
  std::vector<Cell> cells_;
  std::vector<std::uint32_t> offsets_; // row i is cells_[offsets_[i], offsets_[i + 1])
  std::vector<double> latitudeCosines_;
  std::size_t widest_ = 0;
};

} // namespace algorithm::beacons

#pragma once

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
    int beacon; // number in BerylReferenceBeacons
    float rssi;
  };

  void build(const FingerprintBucketList &reference, const BerylReferenceBeacons &beacons);
  void clear();

  std::size_t size() const { return offsets_.empty() ? 0 : offsets_.size() - 1; }
  std::span<const Cell> operator[](std::size_t bucket) const {
    return {cells_.data() + offsets_[bucket], cells_.data() + offsets_[bucket + 1]};
  }
  // Cells of the largest bucket.
  std::size_t widest() const { return widest_; }

private:
  std::vector<Cell> cells_;
  std::vector<std::uint32_t> offsets_; // row i is cells_[offsets_[i], offsets_[i + 1])
  std::size_t widest_ = 0;
};

} // namespace algorithm::beacons

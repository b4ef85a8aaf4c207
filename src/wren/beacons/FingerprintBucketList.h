#pragma once

#include <cstddef>
#include <vector>

#include "wren/beacons/FingerprintBucket.h"
#include "wren/graph/IndoorLocation.h"

namespace algorithm::beacons {

// Buckets in insertion order. The list also serves as a view of another list's buckets, so it frees
// a bucket only through scorch; whoever fills it with buckets of its own empties it with scorch.
class FingerprintBucketList {
public:
  using Storage = std::vector<FingerprintBucket *>;

  FingerprintBucketList() = default;
  FingerprintBucketList(const FingerprintBucketList &) = delete;
  FingerprintBucketList &operator=(const FingerprintBucketList &) = delete;

  void push_back(FingerprintBucket *bucket);
  // Stable, best (lowest) score first.
  void sortByScoreAscending();
  // Deletes the bucket at the position (it frees the readings it owns) and erases the position.
  void scorch(std::size_t position);
  // Deletes every bucket and empties the list.
  void scorch();
  // Appends owning copies of the other list's buckets and their readings, as a fresh read of the
  // same reference would give them (scores and exclusions at their start values).
  void appendCopiesOf(const FingerprintBucketList &other);

  void logReadings() const;
  // The first buckets with their scores; those below `marked` are starred.
  void log(int marked, const graph::IndoorLocation &reference) const;

  std::size_t size() const { return buckets_.size(); }
  bool empty() const { return buckets_.empty(); }
  FingerprintBucket *operator[](std::size_t position) const { return buckets_[position]; }
  Storage::const_iterator begin() const { return buckets_.begin(); }
  Storage::const_iterator end() const { return buckets_.end(); }

private:
  Storage buckets_;
};

} // namespace algorithm::beacons

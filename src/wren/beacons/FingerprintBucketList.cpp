/*
 * Manages a vector of bare bucket pointers, so adding and sorting move pointers and leave the
 * buckets' readings alone. Sorting or erasing changes positions, so an index taken earlier may
 * then name another bucket. Copying allocates new buckets, which the receiving list must later
 * scorch. The logging methods dereference each entry they print, so those must not be null.
 */
#include "wren/beacons/FingerprintBucketList.h"

#include <algorithm>
#include <memory>
#include <string>

#include "wren/helpers/DiagnosticSink.h"
#include "wren/helpers/NumberFormat.h"

namespace algorithm::beacons {
namespace {

constexpr std::size_t kLoggedBuckets = 7;

std::string headline(std::size_t count) {
  return "FingerprintBucketList has " + std::to_string(count) + " bucket(s).";
}

} // namespace

void FingerprintBucketList::push_back(FingerprintBucket *bucket) { buckets_.push_back(bucket); }

void FingerprintBucketList::sortByScoreAscending() {
  std::stable_sort(buckets_.begin(), buckets_.end(), FingerprintBucket::compareByScoreAscending);
}

void FingerprintBucketList::scorch(std::size_t position) {
  if (position >= buckets_.size()) {
    return;
  }
  // Frees first, while the position still holds the pointer; the erase then moves later buckets
  // down by one.
  delete buckets_[position];
  buckets_.erase(buckets_.begin() + static_cast<std::ptrdiff_t>(position));
}

void FingerprintBucketList::scorch() {
  for (FingerprintBucket *bucket : buckets_) {
    delete bucket;
  }
  buckets_.clear();
}

void FingerprintBucketList::logReadings() const {
  helpers::diagnosticLine(headline(buckets_.size()));
  for (std::size_t i = 0; i < buckets_.size(); ++i) {
    helpers::diagnosticLine("  bucket[" + std::to_string(i) + "] contains " +
                            std::to_string(buckets_[i]->readings.size()));
  }
}

void FingerprintBucketList::log(int marked, const graph::IndoorLocation &reference) const {
  helpers::diagnosticLine(headline(buckets_.size()));
  const std::size_t shown = std::min(buckets_.size(), kLoggedBuckets);
  for (std::size_t i = 0; i < shown; ++i) {
    const FingerprintBucket &bucket = *buckets_[i];
    std::string line = "  bucket[" + std::to_string(i) +
                       "] score=" + helpers::formatSignificant(bucket.score, 6) +
                       ",location=" + bucket.location.toString(reference) +
                       ",size=" + std::to_string(bucket.readings.size());
    // With marked = 3, buckets 0, 1 and 2 get a star; zero or a negative value stars none.
    if (marked != 0 && static_cast<long>(i) < marked) {
      line += "*";
    }
    helpers::diagnosticLine(line);
  }
}

void FingerprintBucketList::appendCopiesOf(const FingerprintBucketList &other) {
  // With the room reserved up front, the push_back below need not reallocate, so it cannot throw
  // and leak the bucket just released.
  buckets_.reserve(buckets_.size() + other.size());
  for (const FingerprintBucket *bucket : other) {
    auto copy = std::make_unique<FingerprintBucket>(bucket->location, true);
    for (const auto &[identification, reading] : bucket->readings) {
      auto readingCopy = std::make_unique<FingerprintReading>(*reading);
      // Ownership passes only on success; a refused duplicate stays with readingCopy and is freed
      // at the end of the iteration.
      if (copy->push_back(readingCopy.get())) {
        readingCopy.release();
      }
    }
    buckets_.push_back(copy.release());
  }
}

} // namespace algorithm::beacons

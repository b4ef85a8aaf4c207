#pragma once

#include <cstddef>
#include <unordered_map>
#include <vector>

#include "wren/beacons/BeaconIdentification.h"

namespace algorithm::beacons {

class FingerprintBucketList;

// The beacons that occur anywhere in a floor's fingerprint reference, each with the loudest RSSI
// surveyed for it, numbered in the order they were first met. The numbers let the matching compare
// beacons as small integers instead of identifications.
class BerylReferenceBeacons {
public:
  struct Entry {
    BeaconIdentification identification;
    float loudestRssi;
  };

  static constexpr int kNotListed = -1;

  // Empties the list and lists every beacon of the reference; `now` becomes the time it was built.
  void build(const FingerprintBucketList &reference, double now);
  void clear();

  // The beacon's number, or kNotListed.
  int find(const BeaconIdentification &identification) const;
  bool contains(const BeaconIdentification &identification) const {
    return find(identification) != kNotListed;
  }

  std::size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  const Entry &operator[](std::size_t number) const { return entries_[number]; }
  double builtTime() const { return builtTime_; }

private:
  std::vector<Entry> entries_;
  // Used for look-ups only; never iterated, so its order cannot reach a result.
  std::unordered_map<BeaconIdentification, int> numbers_;
  double builtTime_ = 0.0;
};

} // namespace algorithm::beacons

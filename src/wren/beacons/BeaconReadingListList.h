#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>

#include "wren/beacons/BeaconReadingList.h"
#include "wren/settings/Enumerations.h"

namespace algorithm::beacons {

// A window of whole batches of readings, oldest first, bounded by count and by age.
class BeaconReadingListList {
public:
  using Storage = std::deque<BeaconReadingList>;

  BeaconReadingListList();

  // Stamps the batch with this window's maxAge, appends a copy, then applies the size and the age
  // limit.
  void push_back(BeaconReadingList list);

  void applyLimitsBySize();
  // Ages the oldest batches out: empty batches at the front are dropped, and a batch goes once its
  // first reading is too old (maxAge, or the batch's own groupMaxAge for ALT_INDIVIDUAL).
  void applyLimitsByAge();
  void clear();

  // Whole seconds (rounded up) since the first reading of the oldest batch; 0 without one.
  double timeElapsedSinceTheOldestItemInQueue() const;
  // How full the window is against its age limit, or else its size limit: 0 to 1; 0 without limits.
  double percentLoaded() const;

  std::size_t size() const { return lists_.size(); }
  bool empty() const { return lists_.empty(); }
  const BeaconReadingList &operator[](std::size_t index) const { return lists_[index]; }
  Storage::const_iterator begin() const { return lists_.begin(); }
  Storage::const_iterator end() const { return lists_.end(); }

  settings::AgeLimitType ageLimitType = settings::ALT_GROUP;
  std::uint64_t sizeLimit = 0; // batches; 0: no limit
  double maxAge = 0.0;         // seconds; 0 or less: no limit
  double clearedTime;          // construction or last clear

private:
  Storage lists_;
};

} // namespace algorithm::beacons

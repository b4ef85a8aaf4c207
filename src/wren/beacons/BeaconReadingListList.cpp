/*
 * Holds batches in a deque and drops them from the front by count and by age. An insertion stamps
 * the batch with the current maxAge, then applies both limits; the elapsed time and the load are
 * worked out from the front batch on request, without trimming.
 */
#include "wren/beacons/BeaconReadingListList.h"

#include <cmath>
#include <utility>

#include "wren/helpers/Clock.h"

namespace algorithm::beacons {

BeaconReadingListList::BeaconReadingListList() : clearedTime(helpers::doubletime()) {}

void BeaconReadingListList::push_back(BeaconReadingList list) {
  lists_.push_back(std::move(list));
  // Later changes of maxAge do not reach this stamp, which ALT_INDIVIDUAL compares against.
  lists_.back().groupMaxAge = maxAge;
  applyLimitsBySize();
  applyLimitsByAge();
}

void BeaconReadingListList::applyLimitsBySize() {
  if (sizeLimit == 0) {
    return;
  }
  while (lists_.size() > sizeLimit) {
    lists_.pop_front();
  }
}

void BeaconReadingListList::applyLimitsByAge() {
  // Without a window age limit the batches' own age limits are not applied here either.
  if (maxAge <= 0.0) {
    return;
  }
  const double now = helpers::doubletime();
  while (!lists_.empty()) {
    BeaconReadingList &oldest = lists_.front();
    // Trimming comes first because it can change the front reading, from which the batch's age is
    // taken.
    oldest.applyLimitsByAge();
    // An empty batch says nothing about the age of those behind it.
    if (oldest.empty()) {
      lists_.pop_front();
      continue;
    }
    const double age = now - oldest.front().timestamp;
    const bool tooOld = ageLimitType == settings::ALT_INDIVIDUAL ? age >= oldest.groupMaxAge
                                                                 : static_cast<float>(age) >= maxAge;
    if (!tooOld) {
      return;
    }
    lists_.pop_front();
  }
}

void BeaconReadingListList::clear() {
  lists_.clear();
  clearedTime = helpers::doubletime();
}

double BeaconReadingListList::timeElapsedSinceTheOldestItemInQueue() const {
  if (lists_.empty() || lists_.front().empty()) {
    return 0.0;
  }
  return std::ceil(helpers::doubletime() - lists_.front().front().timestamp);
}

double BeaconReadingListList::percentLoaded() const {
  double target = 0.0;
  double progress = 0.0;
  // The age limit wins when both are set. With maxAge 4, an oldest reading of 0.5 s counts as 1 s
  // and gives 0.25.
  if (maxAge > 0.0) {
    target = maxAge;
    progress = timeElapsedSinceTheOldestItemInQueue();
  } else if (sizeLimit != 0) {
    target = static_cast<double>(sizeLimit);
    progress = static_cast<double>(lists_.size());
  } else {
    return 0.0;
  }
  return progress < target ? progress / target : 1.0;
}

} // namespace algorithm::beacons

/*
 * Counts how often each beacon is heard, with the entries in a vector in first-heard order and a
 * map from identification to index for lookups. The two must change together; entries are never
 * removed singly, so an index stays right until clear. References and pointers handed out lead
 * into the vector, so adding a beacon may invalidate them.
 */
#include "wren/beacons/BeaconCounterList.h"

#include "wren/helpers/Clock.h"

namespace algorithm::beacons {

BeaconCounterList::BeaconCounterList() : clearedTime(helpers::doubletime()) {}

BeaconCounterEntry &BeaconCounterList::bump(const BeaconIdentification &identification,
                                            const graph::IndoorLocation &location) {
  // The size before the append is the index the new entry will get. For a beacon already listed
  // the map is left alone, and the location passed in is ignored.
  const auto [position, inserted] = positions_.try_emplace(identification, entries_.size());
  if (inserted) {
    return entries_.emplace_back(identification, location, 1);
  }
  BeaconCounterEntry &entry = entries_[position->second];
  ++entry.count;
  return entry;
}

void BeaconCounterList::push_back(const BeaconCounterEntry &entry) {
  if (positions_.try_emplace(entry.identification, entries_.size()).second) {
    entries_.push_back(entry);
  }
}

BeaconCounterEntry *BeaconCounterList::findBeaconCounterEntry(const BeaconIdentification &identification) {
  const auto position = positions_.find(identification);
  return position == positions_.end() ? nullptr : &entries_[position->second];
}

const BeaconCounterEntry *
BeaconCounterList::findBeaconCounterEntry(const BeaconIdentification &identification) const {
  const auto position = positions_.find(identification);
  return position == positions_.end() ? nullptr : &entries_[position->second];
}

bool BeaconCounterList::isBeaconIDInList(const BeaconIdentification &identification) const {
  return positions_.contains(identification);
}

void BeaconCounterList::clear(double time) {
  entries_.clear();
  // An index left behind here would point past the end of the emptied vector.
  positions_.clear();
  clearedTime = time;
}

} // namespace algorithm::beacons

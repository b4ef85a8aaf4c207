/*
 * Keeps the samples of several beacons apart by finding entries by identification, and passes
 * sorting and logging on to each entry.
 */
#include "wren/beacons/RssiReadingsList.h"

namespace algorithm::beacons {

RssiReadings *RssiReadingsList::findBeacon(const BeaconIdentification &identification) {
  // The scan stops at the first match, so a second entry with an equal identification would not be
  // reached.
  for (RssiReadings &entry : entries_) {
    if (entry.identification == identification) {
      return &entry;
    }
  }
  return nullptr;
}

RssiReadings *RssiReadingsList::addBeacon(const BeaconIdentification &identification) {
  return &entries_.emplace_back(identification);
}

void RssiReadingsList::sortByRssiAscending() {
  for (RssiReadings &entry : entries_) {
    entry.sortByRssiAscending();
  }
}

void RssiReadingsList::log() const {
  for (const RssiReadings &entry : entries_) {
    entry.log();
  }
}

} // namespace algorithm::beacons

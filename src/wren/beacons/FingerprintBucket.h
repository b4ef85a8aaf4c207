#pragma once

#include <map>
#include <memory>
#include <string>

#include "wren/beacons/BeaconIdentification.h"
#include "wren/beacons/FingerprintReading.h"
#include "wren/graph/IndoorLocation.h"

namespace algorithm::beacons {

class BeaconList;

// Frees a reading only when the bucket that holds it owns its readings.
struct FingerprintReadingRelease {
  bool owns = true;
  void operator()(FingerprintReading *reading) const {
    if (owns) {
      delete reading;
    }
  }
};

// Every reading taken at one surveyed location, at most one per beacon. The readings are kept in
// identification order, so that walking a bucket gives the same sequence on every run.
class FingerprintBucket {
public:
  using ReadingPtr = std::unique_ptr<FingerprintReading, FingerprintReadingRelease>;
  using ReadingMap = std::map<BeaconIdentification, ReadingPtr>;

  ReadingMap readings;
  bool ownsReadings;
  graph::IndoorLocation location;
  double score = 999.0;  // of the last comparison; smaller is better
  bool excluded = false; // meaningful only after the comparison that set it

  FingerprintBucket(const graph::IndoorLocation &location, bool ownsReadings);
  FingerprintBucket(const FingerprintBucket &) = delete;
  FingerprintBucket &operator=(const FingerprintBucket &) = delete;
  ~FingerprintBucket();

  // Files the reading under its beacon. Returns false, and the reading stays with the caller, when
  // the bucket already holds a reading of that beacon; an owning bucket owns what it took.
  bool push_back(FingerprintReading *reading);

  FingerprintReading *findReadingForBeacon(const BeaconIdentification &identification) const;
  FingerprintReading *findReadingForBeaconUUID(const BeaconIdentification &identification) const;
  // -1000.0 when the beacon is not in the bucket.
  float findRssiForBeacon(const BeaconIdentification &identification) const;

  // Deletes the reading at the position, whoever owns it, and removes the entry. Returns the
  // position that follows.
  ReadingMap::iterator scorch(ReadingMap::iterator position);
  // Removes the entry, deleting the reading only when the bucket owns it.
  ReadingMap::iterator zap(ReadingMap::iterator position);
  void zap();
  // Drops readings of beacons missing from the list or weaker than -99.9 dBm; a bucket left with
  // fewer than 2 readings is emptied.
  void cleanup(const BeaconList *beacons);

  // Orders by score, best first; null entries go last.
  static bool compareByScoreAscending(const FingerprintBucket *a, const FingerprintBucket *b);

  void log(const BeaconList *beacons, const std::string &tag) const;
};

} // namespace algorithm::beacons

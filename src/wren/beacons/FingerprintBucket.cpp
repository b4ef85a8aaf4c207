/*
 * Keeps the readings of one surveyed location in an ordered map and decides, at removal, whether a
 * reading is deleted or merely let go. The look-ups share findReadingForBeacon, while cleanup, the
 * full zap and the destructor remove entries through the positional zap. The comparator serves
 * lists that rank buckets by score.
 */
#include "wren/beacons/FingerprintBucket.h"

#include <cstdint>

#include "wren/beacons/BeaconList.h"
#include "wren/helpers/DiagnosticSink.h"
#include "wren/helpers/NumberFormat.h"

namespace algorithm::beacons {
namespace {

constexpr double kMinUsableRssi = -99.9;

} // namespace

FingerprintBucket::FingerprintBucket(const graph::IndoorLocation &surveyed, bool owns)
    : ownsReadings(owns), location(surveyed) {}

FingerprintBucket::~FingerprintBucket() { zap(); }

bool FingerprintBucket::push_back(FingerprintReading *reading) {
  if (reading == nullptr) {
    return false;
  }
  // try_emplace builds the smart pointer only for a new key, so a refused reading is never wrapped
  // and cannot be deleted here.
  return readings
      .try_emplace(reading->reading.identification, reading, FingerprintReadingRelease{ownsReadings})
      .second;
}

FingerprintReading *
FingerprintBucket::findReadingForBeacon(const BeaconIdentification &identification) const {
  const auto found = readings.find(identification);
  return found == readings.end() ? nullptr : found->second.get();
}

FingerprintReading *
FingerprintBucket::findReadingForBeaconUUID(const BeaconIdentification &identification) const {
  return findReadingForBeacon(identification);
}

float FingerprintBucket::findRssiForBeacon(const BeaconIdentification &identification) const {
  const FingerprintReading *found = findReadingForBeacon(identification);
  return found == nullptr ? -1000.0f : found->reading.rssi;
}

FingerprintBucket::ReadingMap::iterator FingerprintBucket::scorch(ReadingMap::iterator position) {
  // Releasing first leaves a null pointer in the entry, so the erase below cannot delete the
  // reading a second time.
  delete position->second.release();
  return readings.erase(position);
}

FingerprintBucket::ReadingMap::iterator FingerprintBucket::zap(ReadingMap::iterator position) {
  // The bucket's current flag decides here. The deleter stored with each entry carries the flag
  // from the time of filing, and release() keeps it from running.
  if (ownsReadings) {
    return scorch(position);
  }
  position->second.release();
  return readings.erase(position);
}

void FingerprintBucket::zap() {
  for (auto position = readings.begin(); position != readings.end();) {
    // Erasing invalidates the iterator, so the loop continues from the returned successor.
    position = zap(position);
  }
}

void FingerprintBucket::cleanup(const BeaconList *beacons) {
  for (auto position = readings.begin(); position != readings.end();) {
    // A null list counts every reading as unlisted, which empties the bucket.
    const bool listed = beacons != nullptr && beacons->findBeaconSpec(position->first) != nullptr;
    // Compared in double precision, so a float -99.9 itself falls below the limit.
    if (!listed || static_cast<double>(position->second->reading.rssi) < kMinUsableRssi) {
      position = zap(position);
    } else {
      ++position;
    }
  }
  if (readings.size() < 2) {
    zap();
  }
}

bool FingerprintBucket::compareByScoreAscending(const FingerprintBucket *a, const FingerprintBucket *b) {
  // Testing a first makes two nulls compare as equivalent, which the strict ordering required by
  // sorting needs.
  if (a == nullptr) {
    return false;
  }
  if (b == nullptr) {
    return true;
  }
  return a->score < b->score;
}

void FingerprintBucket::log(const BeaconList * /*beacons*/, const std::string &tag) const {
  helpers::diagnosticLine("FingerprintBucket " + tag + " " +
                          std::to_string(reinterpret_cast<std::uintptr_t>(this)) + " at " +
                          helpers::formatSignificant(location.latitude, 10) + "," +
                          helpers::formatSignificant(location.longitude, 10) + " consists of " +
                          std::to_string(readings.size()) + " readings");
}

} // namespace algorithm::beacons

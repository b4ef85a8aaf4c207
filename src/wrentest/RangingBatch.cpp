/*
 * Builds the ranging input in two steps: rangedReading() makes a single stamped reading from a
 * beacon and an RSSI, and rangingBatch() sorts such readings and moves them into one owning list.
 */
#include "wrentest/RangingBatch.h"

#include <algorithm>

namespace algorithm::wrentest {
namespace {

settings::BeaconProximityType proximityFor(double metres) {
  if (metres < 0.5) {
    return settings::BPT_Immediate;
  }
  return metres < 3.0 ? settings::BPT_Near : settings::BPT_Far;
}

} // namespace

std::unique_ptr<beacons::BeaconReading> rangedReading(const RadioModel &radio, const VenueBeacon &beacon,
                                                      int rssi, double time) {
  // The zero case is settled before proximityFor() is asked, since an accuracy of -1 would count
  // as below 0.5 and come out as Immediate.
  const double accuracy = rssi == 0 ? -1.0 : radio.accuracyForRssi(rssi);
  auto reading = std::make_unique<beacons::BeaconReading>(
      beacon.uuid, beacon.major, beacon.minor, static_cast<float>(rssi), static_cast<float>(accuracy),
      rssi == 0 ? settings::BPT_Unknown : proximityFor(accuracy));
  reading->timestamp = time;
  return reading;
}

std::unique_ptr<beacons::BeaconReadingPtrList>
rangingBatch(std::vector<std::unique_ptr<beacons::BeaconReading>> readings) {
  // Unmeasured readings (RSSI 0) last, as the platform lists them.
  std::stable_sort(readings.begin(), readings.end(), [](const auto &a, const auto &b) {
    // Zero is numerically above real signals, which are negative, so it needs its own test: -70,
    // 0, -60 becomes -60, -70, 0.
    return (a->rssi != 0.0f) != (b->rssi != 0.0f) ? a->rssi != 0.0f : a->rssi > b->rssi;
  });
  auto batch = std::make_unique<beacons::BeaconReadingPtrList>(beacons::BeaconReadingPtrList::Owning);
  for (auto &reading : readings) {
    batch->push_back(std::move(reading));
  }
  return batch;
}

} // namespace algorithm::wrentest

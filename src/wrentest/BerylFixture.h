/*
 * Drives a BerylMaster with beacon data and reads its answer back. A test usually loads a
 * reference through loadGrid() or feedFloor(), feeds chirps with feedChirps() and then asks
 * query() for the location. surveyedAt() goes the other way and turns a point of the loaded
 * reference into chirps that can be fed again. The helpers use major 100 throughout and kUuid
 * unless a batch names another, so a minor alone is enough to pick a beacon.
 */
#pragma once

// Shared set-up of the Beryl master's tests: a virtual clock, settings, chirp batches and references.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "wren/beacons/BeaconReadingPtrList.h"
#include "wren/beacons/BerylMaster.h"
#include "wren/beacons/FingerprintFloorData.h"
#include "wren/helpers/Clock.h"
#include "wren/helpers/DiagnosticSink.h"
#include "wren/settings/Settings.h"

namespace wrentest {

namespace beacons = algorithm::beacons;
namespace graph = algorithm::graph;
namespace helpers = algorithm::helpers;
namespace settings = algorithm::settings;
using algorithm::BerylMaster;

inline constexpr const char *kUuid = "5A4BCFCE-174E-4BAC-A814-092E77F6B7E5";
inline constexpr std::int64_t kFloor = 101;

inline std::string testdata(const std::string &name) {
  return std::string(WREN_TESTDATA_DIR) + "/venue/" + name;
}

inline beacons::BeaconIdentification beacon(int minor) {
  return beacons::BeaconIdentification(kUuid, std::uint16_t{100}, static_cast<std::uint16_t>(minor));
}

inline algorithm::accelerometer::AccelerometerData motion(settings::MotionType type) {
  algorithm::accelerometer::AccelerometerData data;
  data.clear(type);
  return data;
}

// One ranging batch: (minor, rssi) pairs in the order heard.
inline std::unique_ptr<beacons::BeaconReadingPtrList> batch(const std::vector<std::pair<int, float>> &chirps,
                                                            const std::string &uuid = kUuid) {
  // The list is Owning because nothing else keeps the readings that are moved into it.
  auto list = std::make_unique<beacons::BeaconReadingPtrList>(beacons::BeaconReadingPtrList::Owning);
  for (const auto &[minor, rssi] : chirps) {
    list->push_back(std::make_unique<beacons::BeaconReading>(
        uuid, std::uint16_t{100}, static_cast<std::uint16_t>(minor), rssi, -1.0f, settings::BPT_Unknown));
  }
  return list;
}

// One surveyed reading of a JSON reference.
struct Survey {
  double latitude;
  double longitude;
  int minor;
  float rssi;
};

inline std::string referenceJson(const std::vector<Survey> &survey) {
  std::string json = "{\"data\": [";
  for (std::size_t i = 0; i < survey.size(); ++i) {
    const Survey &s = survey[i];
    json += (i == 0 ? "" : ",");
    // std::to_string writes six decimals, so a latitude of 52.5200066 enters the text as
    // 52.520007. A later lookup that compares coordinates exactly has to use the rounded value.
    json += "{\"rssi\": " + std::to_string(s.rssi) + ", \"beaconId\": \"" + kUuid + ".100." +
            std::to_string(s.minor) + "\", \"location\": {\"latitude\": " + std::to_string(s.latitude) +
            ", \"longitude\": " + std::to_string(s.longitude) + "}}";
  }
  return json + "]}";
}

class BerylFixture {
public:
  helpers::VirtualClock clock{1'000'000.0};
  helpers::DiagnosticCapture diagnostics;
  settings::Settings settings;
  // Declared after settings, whose address it is given, so that the master is destroyed before
  // them.
  std::unique_ptr<BerylMaster> master = std::make_unique<BerylMaster>(&settings);

  // The reference and chirps fed to the old master go with it and must be fed again, while changes
  // made to settings stay.
  void remake() { master = std::make_unique<BerylMaster>(&settings); }

  void feedFloor(const std::string &reference, settings::FingerprintReferenceFormatType format,
                 std::int64_t floor = kFloor) {
    // This object lives on the stack, so the pointer handed to the master is good only for the
    // duration of the call.
    beacons::FingerprintFloorData data(reference, floor, format);
    master->feedData(settings::FeedWithBeaconFloor, &data);
  }
  void loadGrid() { feedFloor(testdata("floor101-beryl-reference.json"), settings::FRF_JSON_FILE); }
  void feedChirps(const std::vector<std::pair<int, float>> &chirps, const std::string &uuid = kUuid) {
    const auto list = batch(chirps, uuid);
    master->feedData(settings::FeedWithBeaconChirps, list.get());
  }
  graph::IndoorLocation query() { return master->getCookedEstimatedLocation().getLocation(); }
  // The readings a surveyed point of the loaded reference holds, as chirps.
  std::vector<std::pair<int, float>> surveyedAt(double latitude, double longitude) const {
    std::vector<std::pair<int, float>> chirps;
    for (const beacons::FingerprintBucket *bucket : master->referenceBuckets) {
      // The match is exact, without a tolerance: a point that is off by the last digit yields an
      // empty list. If several buckets share the point, the readings of all of them are returned.
      if (bucket->location.latitude == latitude && bucket->location.longitude == longitude) {
        for (const auto &[identification, reading] : bucket->readings) {
          chirps.emplace_back(identification.getId3int(), reading->reading.rssi);
        }
      }
    }
    return chirps;
  }
  const beacons::BeaconReading *condensed(int minor) const {
    return master->readingsToCompute.findBeaconIDInList(beacon(minor));
  }
};

} // namespace wrentest

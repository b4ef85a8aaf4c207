#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "wren/beacons/BeaconFamily.h"
#include "wren/beacons/BeaconReading.h"
#include "wren/beacons/BeaconReadingPtrList.h"
#include "wren/helpers/TextHelpers.h"
#include "wren/settings/Settings.h"
#include "wren/venue/Parser.h"

namespace wrentest {

// The test venue's beacons (testdata/venue/beacons.json): B1, B2, B3 and the stairs portal (minors 1
// to 4) on floor 101, B5 and "6" (minors 5 and 6) on floor 102, all of one family.
inline constexpr const char *kVenueUuid = "5A4BCFCE-174E-4BAC-A814-092E77F6B7E5";
inline constexpr std::uint16_t kVenueMajor = 100;

// Settings with the venue's beacon family and the venue's beacons read against it.
struct VenueBeacons {
  algorithm::settings::Settings settings;
  algorithm::beacons::BeaconFamily *family = nullptr;
  algorithm::helpers::ParsedBeacons beacons;

  VenueBeacons() {
    auto venueFamily = std::make_unique<algorithm::beacons::BeaconFamily>();
    venueFamily->uuid = kVenueUuid;
    venueFamily->description = "venue";
    venueFamily->minBeaconPower = -95;
    venueFamily->maxBeaconPowerStdDev = 8;
    venueFamily->minBeaconSamplesPerSecond = 0.5;
    venueFamily->maxBeaconSampleBad = 0.5;
    venueFamily->beaconPortalPowerNearby = -65;
    venueFamily->beaconPortalPowerDelta = 10;
    family = settings.BeaconFamilies.addBeaconFamily(std::move(venueFamily));
    std::string json;
    algorithm::helpers::contentsOfFile(WREN_TESTDATA_DIR "/venue/beacons.json", json);
    beacons = algorithm::helpers::Parser::parseBeaconJSON(json, &settings.BeaconFamilies);
  }
};

// One chirp of the venue's beacon with that minor.
struct Chirp {
  std::uint16_t minor;
  float rssi;
};

// A ranging batch that owns its readings, as the bridge builds one.
inline std::unique_ptr<algorithm::beacons::BeaconReadingPtrList> batchOf(const std::vector<Chirp> &chirps,
                                                                         const char *uuid = kVenueUuid) {
  auto batch = std::make_unique<algorithm::beacons::BeaconReadingPtrList>(
      algorithm::beacons::BeaconReadingPtrList::Owning);
  for (const Chirp &chirp : chirps) {
    batch->push_back(std::make_unique<algorithm::beacons::BeaconReading>(
        uuid, kVenueMajor, chirp.minor, chirp.rssi, -1.0f, algorithm::settings::BPT_Unknown));
  }
  return batch;
}

} // namespace wrentest

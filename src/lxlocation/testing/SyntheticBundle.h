/*
 * Writes a synthetic venue to disk in the layout of an unpacked bundle and loads it back as a
 * Venue. write() must run first on a directory, because unpack() only hands over paths and creates
 * nothing. The two share no state except that directory and the fixed file names in it.
 */
#pragma once

// Header only: it uses the engine's synthetic venue (the wrentest library), which only the SDK's test
// programs link, not lxlocation_testing.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "lxlocation/foundation/Value.h"
#include "lxlocation/managed/venue/Venue.h"
#include "wrentest/SyntheticVenue.h"

namespace lxlocation::testing {

// The synthetic venue as an unpacked venue bundle: building.json with a Beryl section naming the
// given fingerprint floors, hardware.json, points.json, segments.json, the registered beacons
// (beaconFloorMap.json) and one fingerprint_<floor>.json per named floor.
struct SyntheticBundle {
  // Creates the directory with its parents when missing and replaces files of the same name. Other
  // files stay, so a fingerprint file from an earlier call with more floors remains on disk
  // although the new building.json no longer names its floor.
  static void write(const algorithm::wrentest::SyntheticVenue &venue, const std::filesystem::path &directory,
                    const std::vector<std::int64_t> &fingerprintFloors) {
    namespace fs = std::filesystem;
    fs::create_directories(directory);
    // The stream is a temporary, so it is flushed and closed at the end of the statement, before
    // the next file is begun.
    const auto put = [&](const std::string &name, const std::string &text) {
      std::ofstream(directory / name, std::ios::binary | std::ios::trunc) << text;
    };
    const auto family = venue.makeBeaconFamily();
    // The two arrays differ: a venue with floors 1, 2 and 3 and a request of {2} gives three
    // entries in floors, one corvoId entry in berylFloors and the single file fingerprint_2.json.
    Value floors = Value::array();
    Value berylFloors = Value::array();
    for (const auto &floor : venue.floors()) {
      floors.push_back({{"id", floor.floorId}, {"referencePoints", Value::object()}});
    }
    // Ids are taken as given, without a look at venue.floors(). A repeated id adds a second entry
    // and rewrites the same file.
    for (const std::int64_t floorId : fingerprintFloors) {
      berylFloors.push_back({{"corvoId", floorId}});
      put("fingerprint_" + std::to_string(floorId) + ".json", venue.referenceJson(floorId));
    }
    // Built after both loops, so that the two arrays are full when they go in.
    const Value building = {
        {"id", 9001},
        {"name", "Synthetic venue"},
        {"floors", floors},
        {"berylConfig", {{"confidenceFactor", 0.9}, {"floors", berylFloors}}},
        {"ios",
         {{"beaconFamilies", Value::array({{{"uuid", family->uuid},
                                            {"description", family->description},
                                            {"beaconPortalPowerNearby", family->beaconPortalPowerNearby},
                                            {"beaconPortalPowerDelta", family->beaconPortalPowerDelta},
                                            {"minBeaconPower", family->minBeaconPower},
                                            {"maxBeaconPowerStdDev", family->maxBeaconPowerStdDev},
                                            {"minBeaconSamplesPerSecond", family->minBeaconSamplesPerSecond},
                                            {"maxBeaconSampleBad", family->maxBeaconSampleBad},
                                            {"attenuation", family->attenuation}}})}}}};
    put("building.json", building.dump());
    put("hardware.json", R"({"hardware": {}})");
    put("points.json", venue.pointsJson());
    put("segments.json", venue.segmentsJson());
    put("beaconFloorMap.json", venue.beaconsJson());
  }

  // Three files are passed by their own path. The segments, the beacon map and the fingerprints
  // have no argument of their own; only the directory leads to them.
  static Venue unpack(const std::filesystem::path &directory) {
    return Venue::unpackVenue((directory / "building.json").string(), (directory / "hardware.json").string(),
                              (directory / "points.json").string(), directory.string());
  }
};

} // namespace lxlocation::testing

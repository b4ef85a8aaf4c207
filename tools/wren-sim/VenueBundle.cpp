/*
 * Writes a simulated venue as a directory of JSON files, building the building document by hand
 * and leaving the other venue documents to the wrentest helpers. The floor ids tie the files
 * together: each one appears in both floor lists of building.json and in the name of that floor's
 * fingerprint file. The radio model's path loss exponent likewise goes into both the beacon family
 * and the beacon file, so a change to the model reaches both.
 */
#include "VenueBundle.h"

#include "SimVenue.h"
#include "wren/helpers/NumberFormat.h"
#include "wrentest/VenueDocuments.h"

namespace algorithm::sim {
namespace {

std::string number(double value) { return helpers::formatSignificant(value, 6); }

} // namespace

std::string bundleBuildingDocument(const SimVenue &venue) {
  std::string floors;
  std::string berylFloors;
  for (const SimFloor &floor : venue.floors()) {
    // Taken before floors grows, so it is empty for the first floor only. Both lists share it and
    // stay in step: ids 301 and 302 give {"corvoId": 301}, {"corvoId": 302}.
    const std::string separator = floors.empty() ? "" : ", ";
    floors += separator + "{\"id\": " + std::to_string(floor.floorId) + ", \"referencePoints\": {}}";
    berylFloors += separator + "{\"corvoId\": " + std::to_string(floor.floorId) + "}";
  }
  const SimRadioOptions &radio = venue.radio().options();
  // The family's thresholds: portals heard near at -70 dBm, beacons below -100 dBm or spreading more
  // than 10 dB, or heard less than every other second, distrusted.
  const std::string family =
      std::string("{\"uuid\": \"") + SimVenue::kUuid +
      "\", \"description\": \"Simulated venue beacons\", \"beaconPortalPowerNearby\": -70, "
      "\"beaconPortalPowerDelta\": 10, \"minBeaconPower\": -100, \"maxBeaconPowerStdDev\": 10, "
      "\"minBeaconSamplesPerSecond\": 0.5, \"maxBeaconSampleBad\": 0.5, \"attenuation\": " +
      number(radio.base.pathLossExponent) + "}";
  // The name and the UUID go in unescaped, so they must hold no quotes or backslashes.
  return "{\n  \"id\": " + std::to_string(SimVenue::kBuildingId) + ",\n  \"name\": \"" + SimVenue::kName +
         "\",\n  \"organization\": \"wren-sim\",\n  \"address\": \"\",\n  \"floors\": [" + floors +
         "],\n  \"berylConfig\": {\"confidenceFactor\": 0.9, \"acceptanceRadius\": 10, \"floors\": [" +
         berylFloors + "]},\n  \"ios\": {\"beaconFamilies\": [" + family + "]}\n}\n";
}

void writeVenueBundle(const SimVenue &venue, const std::filesystem::path &directory) {
  // Creates missing parents too, and does nothing if the directory is already there.
  std::filesystem::create_directories(directory);
  const SimRadioOptions &radio = venue.radio().options();
  wrentest::writeTextFile(directory / "building.json", bundleBuildingDocument(venue));
  wrentest::writeTextFile(directory / "hardware.json", "{\"hardware\": {}}\n");
  wrentest::writeTextFile(directory / "points.json", wrentest::pointsDocument(venue.nodes()));
  wrentest::writeTextFile(directory / "segments.json", wrentest::segmentsDocument(venue.edges()));
  wrentest::writeTextFile(
      directory / "beaconFloorMap.json",
      wrentest::beaconsDocument(venue.beacons(), radio.base.rssiAtOneMeter, radio.base.pathLossExponent));
  // Each floor has its own survey, measured against the same list of beacons for the whole venue.
  for (const SimFloor &floor : venue.floors()) {
    wrentest::writeTextFile(directory / ("fingerprint_" + std::to_string(floor.floorId) + ".json"),
                            wrentest::referenceDocument(venue.beacons(), floor.survey));
  }
}

} // namespace algorithm::sim

#include "VenueBundle.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

#include "SimVenue.h"
#include "lxlocation/managed/venue/Venue.h"

namespace algorithm::sim {
namespace {

namespace fs = std::filesystem;

// The SDK reads the bundle as it reads a delivered one: identity, the Beryl section with every
// floor's fingerprint file and the registered beacons, the beacon family among the platform values.
TEST(VenueBundleTest, SdkUnpacksTheBundle) {
  SimVenueOptions options;
  options.surveySpacing = 4.0;
  const SimVenue venue(options);
  const fs::path directory = fs::temp_directory_path() / ("wren-sim-bundle-" + std::to_string(::getpid()));
  fs::remove_all(directory);
  writeVenueBundle(venue, directory);

  const lxlocation::Venue unpacked = lxlocation::Venue::unpackVenue(
      (directory / "building.json").string(), (directory / "hardware.json").string(),
      (directory / "points.json").string(), directory.string(), "TestPhone");
  EXPECT_EQ(unpacked.buildingID, SimVenue::kBuildingId);
  EXPECT_EQ(unpacked.name, SimVenue::kName);
  EXPECT_TRUE(unpacked.configBeryl_active);
  EXPECT_EQ(unpacked.configBeryl_confidenceFactor, 0.9);
  EXPECT_EQ(unpacked.configBeryl_initialFloorId, -1); // three floors: none is the first by itself
  ASSERT_EQ(unpacked.configBeryl_fingerprintJSONMapping.size(), 3u);
  for (const SimFloor &floor : venue.floors()) {
    const auto path = unpacked.configBeryl_fingerprintJSONMapping.find(floor.floorId);
    ASSERT_NE(path, unpacked.configBeryl_fingerprintJSONMapping.end()) << floor.floorId;
    EXPECT_TRUE(fs::exists(path->second));
  }
  ASSERT_TRUE(unpacked.configBeryl_beaconsFile.has_value());
  EXPECT_EQ(fs::path(*unpacked.configBeryl_beaconsFile).filename(), "beaconFloorMap.json");
  ASSERT_TRUE(unpacked.beaconFamiliesArray.has_value());
  EXPECT_EQ(unpacked.beaconFamiliesArray->size(), 1u);
  EXPECT_FALSE(unpacked.configCMX_active || unpacked.configSenion_active || unpacked.configVBLE_active ||
               unpacked.configGPS_active);
  fs::remove_all(directory);
}

} // namespace
} // namespace algorithm::sim

#pragma once

#include <filesystem>
#include <string>

namespace algorithm::sim {

class SimVenue;

// The venue as the SDK's venue bundle: building.json (identity, floors, a Beryl section naming every
// floor, the beacon family among the platform values), hardware.json (no device values),
// points.json, segments.json, beaconFloorMap.json (the registered beacons) and
// fingerprint_<floorId>.json per floor. Throws std::runtime_error when a file cannot be written.
void writeVenueBundle(const SimVenue &venue, const std::filesystem::path &directory);

std::string bundleBuildingDocument(const SimVenue &venue);

} // namespace algorithm::sim

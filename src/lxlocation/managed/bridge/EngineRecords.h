#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "lxlocation/platform/MotionService.h"
#include "wren/graph/IndoorLocation.h"
#include "wren/heading/DeviceMotionSensorData.h"
#include "wren/settings/Enumerations.h"

namespace algorithm::beacons {
class BeaconReadingPtrList;
}

namespace lxlocation {

class LXBeaconReading;
class LXIndoorLocation;

// The engine records the bridge makes of the SDK's samples and fixes.

// Device motion in the engine's 31 slots; without a sample every slot is 0.
algorithm::heading::DeviceMotionSensorData deviceMotionRecord(const std::optional<CMDeviceMotion> &motion);

// An owning batch, one engine reading per SDK reading in order, made now. The proximity is a raw
// reading's when it is immediate, near or far, else unknown.
std::unique_ptr<algorithm::beacons::BeaconReadingPtrList>
beaconReadingsRecord(const std::vector<std::shared_ptr<LXBeaconReading>> &readings);

// A provider fix as the engine location of that provider: floor level -1, the SDK's "no floor" as the
// engine's -1.
algorithm::graph::IndoorLocation
providerFixRecord(const LXIndoorLocation &fix, algorithm::settings::EstimatedLocationProviderType provider,
                  float confidenceFactor);

} // namespace lxlocation

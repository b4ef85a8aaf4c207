#pragma once

#include <cstdint>
#include <optional>

namespace algorithm::settings {

class Settings;

// What a host or a venue may give for the values the SDK's engine bridge always writes; an empty
// value takes the bridge's own.
struct BridgeHostValues {
  std::optional<int> beaconsRequiredForFloor; // the host's floor vote count
  std::optional<float> elmMovingMaxWindow;    // the venue's arbiter windows
  std::optional<float> elmStationaryMaxWindow;
};

// The venue's Beryl section as the bridge reads it; the windows are optional.
struct BridgeBerylValues {
  float confidenceFactor = 0.0f;
  std::int64_t initialFloorId = 0;
  std::optional<float> movingMaxWindow;
  std::optional<float> stationaryMaxWindow;
};

// Writes the values the bridge writes whatever the venue: the walking distance, the Audit
// thresholds and the arbiter's windows and behaviour.
void applyBridgeValues(Settings &settings, const BridgeHostValues &given = {});

// Writes the bridge's Beryl values for a venue whose Beryl section is active.
void applyBridgeBerylValues(Settings &settings, const BridgeBerylValues &venue);

} // namespace algorithm::settings

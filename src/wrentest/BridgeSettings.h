#pragma once

namespace algorithm::settings {
class Settings;
}

namespace algorithm::wrentest {

class SyntheticVenue;

// Writes into the settings what the SDK's engine bridge writes for a venue whose Beryl section is
// active (providers Audit and Beryl, no CMX, Mist, Senion or GPS), with the synthetic venue's
// values: its name, the Beryl windows and score, the Audit thresholds, the arbiter's windows and
// the beacon family. The initial Beryl floor is the lower floor; ALGORITHM_INTERVAL stays 0.5 s.
// Call it before the engine is built and before the beacons document is read.
void applyBridgeSettings(settings::Settings &settings, const SyntheticVenue &venue);

} // namespace algorithm::wrentest

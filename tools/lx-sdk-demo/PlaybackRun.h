#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "lxlocation/foundation/LXError.h"
#include "lxlocation/platform/Clock.h"

namespace lxsdkdemo {

// One location the app's delegate received.
struct DeliveredLocation {
  double receivedAt = 0; // when the delegate got it, seconds since 1970
  double time = 0;       // the location's own time
  double latitude = 0;
  double longitude = 0;
  std::int64_t floorId = -1;
  double accuracy = 0; // metres
};

struct PlaybackRunResult {
  double playbackStart = 0; // seconds since 1970 when the playback started
  double playbackEnd = 0;   // when it had delivered its last samples
  std::vector<DeliveredLocation> locations;
  std::vector<lxlocation::LXError> errors;
};

// Runs the main loop until the condition holds or `seconds` pass; answers whether it held.
using Pump = std::function<bool(const std::function<bool()> &condition, double seconds)>;

// What an app does with a recorded session: creates a managed manager for the bundle URL and, once it
// is made, plays the recording back through it (which starts it), then stops it one engine interval
// after the playback ended. Throws std::runtime_error when the manager is not made, or the playback
// does not start or does not end within `maxSeconds`.
PlaybackRunResult playRecordingThroughManager(const std::string &bundleURL,
                                              const std::vector<std::filesystem::path> &recordingFiles,
                                              const lxlocation::Clock &clock, const Pump &pump,
                                              double maxSeconds);

// The files of a recording directory, by name.
std::vector<std::filesystem::path> recordingFilesIn(const std::filesystem::path &directory);

} // namespace lxsdkdemo

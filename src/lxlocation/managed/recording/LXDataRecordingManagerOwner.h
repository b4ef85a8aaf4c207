#pragma once

#include <cstdint>
#include <vector>

#include "lxlocation/public/LXAcceleration.h"
#include "lxlocation/public/LXBeaconSingleReading.h"
#include "lxlocation/public/LXHeading.h"

namespace lxlocation {

// What the recording manager needs of the managed location manager that owns it.
//
// While a recording plays back the owner drops its live sensor samples (the recording manager's
// `isPlayingBack`); the pass operations are the played-back samples' own way in and must not be held
// by that check. The owner's stop calls the recording manager's `stopPlayback`, so a stopped manager
// leaves no playback running with its live sensors muted.
class LXDataRecordingManagerOwner {
public:
  virtual ~LXDataRecordingManagerOwner() = default;

  virtual std::int64_t buildingId() const = 0;
  // Seconds between two engine ticks; playback steps by it.
  virtual double algorithmInterval() const = 0;

  virtual void passHeading(const LXHeading &heading) = 0;
  virtual void passAcceleration(const LXAcceleration &acceleration) = 0;
  // One recorded ranging batch.
  virtual void passBeaconList(const std::vector<LXBeaconSingleReading> &readings) = 0;
};

} // namespace lxlocation

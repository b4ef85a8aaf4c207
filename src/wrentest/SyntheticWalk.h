#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "wren/accelerometer/AccelerometerSensorData.h"
#include "wren/beacons/BeaconReadingPtrList.h"
#include "wren/compass/CompassSensorData.h"
#include "wren/graph/IndoorLocation.h"
#include "wren/gyroscope/GyroSensorData.h"
#include "wren/heading/DeviceMotionSensorData.h"
#include "wren/rawestimates/FeedPayload.h"
#include "wren/settings/Enumerations.h"
#include "wrentest/LocalPoint.h"
#include "wrentest/SensorSampler.h"
#include "wrentest/WalkPath.h"

namespace algorithm::wrentest {

class SeededNoise;
class SyntheticVenue;

// One ranging batch heard at `point` at `time`: one reading per beacon of the venue whose noisy
// signal reaches the cutoff, strongest first, in the ranging bridge's form (ids as "0x%04X" texts,
// the platform's distance estimate and proximity class), time-stamped `time`. The list owns them.
std::unique_ptr<beacons::BeaconReadingPtrList>
makeChirpBatch(const SyntheticVenue &venue, const LocalPoint &point, double time, SeededNoise &noise);

struct WalkOptions : SensorOptions {
  std::uint64_t seed = 1;
  double startTime = 1700000000.0; // s since 1970; the first tick comes one interval later
  double tickInterval = 0.5;       // s; one chirp batch and one cook and run per tick
  double walkingSpeed = 1.3;       // m/s
  double turnRate = 60.0;          // degrees per second at the corners
};

// One feed for Algorithm::feedData: set the clock to `time`, then feed `type` with `payload`.
struct FeedEvent {
  double time;
  settings::DataFeedType type;
  FeedPayload payload;
};

// The inputs of one engine tick: everything sensed since the previous tick, and the truth at the
// tick. Move-only: `feeds` points into the tick's own records.
struct Tick {
  double time = 0; // cook and run at this time
  GroundTruth truth;
  std::unique_ptr<beacons::BeaconReadingPtrList> chirps; // owning; made at `time`; may be empty
  std::vector<TimedSample<accelerometer::AccelerometerSensorData>> accelerometer;
  std::vector<TimedSample<gyroscope::GyroSensorData>> gyroscope;
  std::vector<TimedSample<heading::DeviceMotionSensorData>> deviceMotion;
  std::vector<TimedSample<compass::CompassSensorData>> compass;
  // All of the above in time order (samples before the chirps at equal times).
  std::vector<FeedEvent> feeds;

  Tick() = default;
  Tick(Tick &&) noexcept = default;
  Tick &operator=(Tick &&) noexcept = default;
  Tick(const Tick &) = delete;
  Tick &operator=(const Tick &) = delete;
};

// A walk through the synthetic venue, sampled into engine ticks. Deterministic from the venue, the
// plan and the options; the venue must outlive it. The engine may change a chirp batch in place while it
// reads it (hardware normalisation): build the walk again to feed a second engine the same inputs.
class SyntheticWalk {
public:
  // Throws std::invalid_argument for a plan that does not fit the venue or options out of range.
  SyntheticWalk(const SyntheticVenue &venue, const WalkPlan &plan, const WalkOptions &options = {});

  const std::vector<Tick> &ticks() const { return ticks_; }
  double startTime() const { return options_.startTime; }
  double duration() const { return duration_; }
  // The truth at any instant from the start to the end of the walk.
  GroundTruth truthAt(double time) const;

private:
  void sample();

  const SyntheticVenue &venue_;
  WalkOptions options_;
  WalkPath path_;
  double duration_ = 0;
  std::vector<Tick> ticks_;
};

} // namespace algorithm::wrentest

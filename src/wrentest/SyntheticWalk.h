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

namespace algorithm::wrentest {

class SeededNoise;
class SyntheticVenue;

// One ranging batch heard at `point` at `time`: one reading per beacon of the venue whose noisy
// signal reaches the cutoff, strongest first, in the ranging bridge's form (ids as "0x%04X" texts,
// the platform's distance estimate and proximity class), time-stamped `time`. The list owns them.
std::unique_ptr<beacons::BeaconReadingPtrList>
makeChirpBatch(const SyntheticVenue &venue, const LocalPoint &point, double time, SeededNoise &noise);

// The route of a walk through the venue: where it starts, then legs in order. Checked against the
// venue when the walk is built.
class WalkPlan {
public:
  WalkPlan &startAt(std::int64_t nodeId);
  WalkPlan &startOnEdge(std::int64_t edgeId, double metresFromStart);
  WalkPlan &startAtSurveyPoint(std::int64_t floorId, std::size_t index);
  // The heading the user faces while standing before the first walking leg (default: that leg's
  // heading); only for a walk whose first leg stands or takes the stairs.
  WalkPlan &face(double heading);
  // Straight to a node along an edge on which the walk stands (an edge that ends at the node).
  WalkPlan &walkTo(std::int64_t nodeId);
  WalkPlan &stand(double seconds);
  // Up or down the stairs from the stair node the walk stands at to the stair node of the other
  // floor; the floor changes halfway. The user steps all the way.
  WalkPlan &takeStairs(std::int64_t nodeId, double seconds = 8.0);

  struct Leg {
    enum Kind { StartNode, StartEdge, StartSurvey, Face, Walk, Stand, Stairs } kind;
    std::int64_t id = 0;
    double value = 0;
    std::size_t index = 0;
  };
  const std::vector<Leg> &legs() const { return legs_; }

private:
  std::vector<Leg> legs_;
};

struct WalkOptions {
  std::uint64_t seed = 1;
  double startTime = 1700000000.0;   // s since 1970; the first tick comes one interval later
  double tickInterval = 0.5;         // s; one chirp batch and one cook and run per tick
  double walkingSpeed = 1.3;         // m/s
  double turnRate = 60.0;            // degrees per second at the corners
  double accelerometerRate = 100.0;  // Hz
  double gyroscopeRate = 100.0;      // Hz
  double deviceMotionRate = 100.0;   // Hz
  double compassRate = 10.0;         // Hz
  double stepFrequency = 1.8;        // Hz
  double stepAmplitude = 0.33;       // g, vertical; the engine's default speed model reads about 1.3 m/s
  double swayAmplitude = 0.1;        // g, fore and aft
  double accelerometerNoise = 0.004; // g, per axis and sample
  double gyroscopeNoise = 0.005;     // rad/s, per axis and sample
  double compassNoise = 5.0;         // degrees
  double compassAccuracy = 15.0;     // degrees, reported with every heading
  double magneticDeclination = 3.0;  // degrees: magnetic heading = true heading - declination
  double yawOffset = 0.0;            // radians: the device yaw while facing north
};

// Where the user is, and how, at one instant.
struct GroundTruth {
  graph::IndoorLocation location; // latitude, longitude, floor id and level; timestamp and heading set
  LocalPoint point;
  double heading = 0;       // degrees clockwise from north, the way the user and the phone face
  bool walking = false;     // stepping (walking a leg or on the stairs)
  std::int64_t edgeId = -1; // the edge walked or stood on; -1 on the stairs
};

template <class Sample> struct TimedSample {
  double time;
  Sample sample;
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
  struct Phase {
    enum Kind { Stand, Walk, Stairs } kind;
    double t0; // s since the start
    double t1;
    LocalPoint from;
    LocalPoint to;
    double heading; // the way the user faces when not turning
    std::int64_t edgeId;
  };
  struct Turn {
    double t0;
    double t1;
    double from;  // degrees
    double delta; // degrees, signed: positive turns clockwise
  };

  // The model takes the time elapsed since the start of the walk.
  void plan(const WalkPlan &plan);
  void sample();
  const Phase &phaseAt(double elapsed) const;
  double headingAt(double elapsed) const;
  double turnRateAt(double elapsed) const; // degrees per second, clockwise positive
  bool walkingAt(double elapsed) const;
  GroundTruth truthAfter(double elapsed, double time) const;

  const SyntheticVenue &venue_;
  WalkOptions options_;
  std::vector<Phase> phases_;
  std::vector<Turn> turns_;
  double initialHeading_ = 0;
  double duration_ = 0;
  std::vector<Tick> ticks_;
};

} // namespace algorithm::wrentest

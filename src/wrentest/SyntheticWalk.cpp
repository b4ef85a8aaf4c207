#include "wrentest/SyntheticWalk.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <optional>
#include <stdexcept>
#include <string>

#include "wrentest/SeededNoise.h"
#include "wrentest/SyntheticVenue.h"

namespace algorithm::wrentest {
namespace {

constexpr double kDegreesPerRadian = 180.0 / std::numbers::pi;
constexpr double kOnEdge = 1e-6;          // m: a point this close to an edge lies on it
constexpr double kHorizontalField = 20.0; // microtesla
constexpr double kVerticalField = -44.0;  // microtesla, seen by a phone lying face up
constexpr double kFieldCalibrationHigh = 2.0;

double normalizeHeading(double degrees) {
  const double wrapped = std::fmod(degrees, 360.0);
  return wrapped < 0 ? wrapped + 360.0 : wrapped;
}

// The signed turn from one heading to another, in (-180, 180].
double turnBetween(double from, double to) {
  const double delta = normalizeHeading(to - from);
  return delta > 180.0 ? delta - 360.0 : delta;
}

double wrapRadians(double radians) {
  const double wrapped = std::remainder(radians, 2.0 * std::numbers::pi);
  return wrapped <= -std::numbers::pi ? wrapped + 2.0 * std::numbers::pi : wrapped;
}

double distanceToSegment(const LocalPoint &p, const LocalPoint &a, const LocalPoint &b) {
  const double dx = b.x - a.x;
  const double dy = b.y - a.y;
  const double lengthSquared = dx * dx + dy * dy;
  const double t =
      lengthSquared > 0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / lengthSquared, 0.0, 1.0) : 0.0;
  return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

bool samePlace(const LocalPoint &a, const LocalPoint &b) {
  return std::hypot(a.x - b.x, a.y - b.y) < kOnEdge;
}

settings::BeaconProximityType proximityFor(double metres) {
  if (metres < 0.5) {
    return settings::BPT_Immediate;
  }
  return metres < 3.0 ? settings::BPT_Near : settings::BPT_Far;
}

// One independent noise stream per kind of input, so that changing one rate leaves the others be.
SeededNoise stream(std::uint64_t seed, std::uint64_t kind) {
  return SeededNoise(seed ^ (0x9E3779B97F4A7C15ULL * (kind + 1)));
}

void requirePositive(double value, const char *name) {
  if (!(value > 0.0) || !std::isfinite(value)) {
    throw std::invalid_argument(std::string("SyntheticWalk: ") + name + " must be positive");
  }
}

} // namespace

std::unique_ptr<beacons::BeaconReadingPtrList>
makeChirpBatch(const SyntheticVenue &venue, const LocalPoint &point, double time, SeededNoise &noise) {
  auto batch = std::make_unique<beacons::BeaconReadingPtrList>(beacons::BeaconReadingPtrList::Owning);
  std::vector<std::unique_ptr<beacons::BeaconReading>> heard;
  for (const VenueBeacon &beacon : venue.beacons()) {
    const auto rssi = venue.radio().chirpRssi(point, beacon.point, beacon.deploymentHeight, noise);
    if (!rssi) {
      continue;
    }
    const double accuracy = venue.radio().accuracyForRssi(*rssi);
    auto reading = std::make_unique<beacons::BeaconReading>(
        SyntheticVenue::kUuid, beacon.major, beacon.minor, static_cast<float>(*rssi),
        static_cast<float>(accuracy), proximityFor(accuracy));
    reading->timestamp = time;
    heard.push_back(std::move(reading));
  }
  std::stable_sort(heard.begin(), heard.end(),
                   [](const auto &a, const auto &b) { return a->rssi > b->rssi; });
  for (auto &reading : heard) {
    batch->push_back(std::move(reading));
  }
  return batch;
}

// ---- WalkPlan ----------------------------------------------------------------------------------

WalkPlan &WalkPlan::startAt(std::int64_t nodeId) {
  legs_.push_back({Leg::StartNode, nodeId});
  return *this;
}
WalkPlan &WalkPlan::startOnEdge(std::int64_t edgeId, double metresFromStart) {
  legs_.push_back({Leg::StartEdge, edgeId, metresFromStart});
  return *this;
}
WalkPlan &WalkPlan::startAtSurveyPoint(std::int64_t floorId, std::size_t index) {
  legs_.push_back({Leg::StartSurvey, floorId, 0, index});
  return *this;
}
WalkPlan &WalkPlan::face(double heading) {
  legs_.push_back({Leg::Face, 0, heading});
  return *this;
}
WalkPlan &WalkPlan::walkTo(std::int64_t nodeId) {
  legs_.push_back({Leg::Walk, nodeId});
  return *this;
}
WalkPlan &WalkPlan::stand(double seconds) {
  legs_.push_back({Leg::Stand, 0, seconds});
  return *this;
}
WalkPlan &WalkPlan::takeStairs(std::int64_t nodeId, double seconds) {
  legs_.push_back({Leg::Stairs, nodeId, seconds});
  return *this;
}

// ---- SyntheticWalk -----------------------------------------------------------------------------

SyntheticWalk::SyntheticWalk(const SyntheticVenue &venue, const WalkPlan &walkPlan,
                             const WalkOptions &options)
    : venue_(venue), options_(options) {
  requirePositive(options_.tickInterval, "tickInterval");
  requirePositive(options_.walkingSpeed, "walkingSpeed");
  requirePositive(options_.turnRate, "turnRate");
  requirePositive(options_.accelerometerRate, "accelerometerRate");
  requirePositive(options_.gyroscopeRate, "gyroscopeRate");
  requirePositive(options_.deviceMotionRate, "deviceMotionRate");
  requirePositive(options_.compassRate, "compassRate");
  plan(walkPlan);
  sample();
}

void SyntheticWalk::plan(const WalkPlan &walkPlan) {
  const auto &legs = walkPlan.legs();
  if (legs.empty() || legs.front().kind > WalkPlan::Leg::StartSurvey) {
    throw std::invalid_argument(
        "SyntheticWalk: a plan starts with startAt, startOnEdge or startAtSurveyPoint");
  }
  LocalPoint at;
  std::int64_t edgeId = -1;
  const WalkPlan::Leg &start = legs.front();
  try {
    if (start.kind == WalkPlan::Leg::StartNode) {
      const VenueNode &node = venue_.node(start.id);
      at = node.point;
      for (const VenueEdge &edge : venue_.edges()) {
        if (edge.startNodeId == node.id || edge.endNodeId == node.id) {
          edgeId = edge.id;
          break;
        }
      }
    } else if (start.kind == WalkPlan::Leg::StartEdge) {
      const VenueEdge &edge = venue_.edge(start.id);
      if (start.value < 0 || start.value > edge.length) {
        throw std::invalid_argument("SyntheticWalk: startOnEdge lies beyond the edge");
      }
      const LocalPoint &a = venue_.node(edge.startNodeId).point;
      const LocalPoint &b = venue_.node(edge.endNodeId).point;
      const double t = start.value / edge.length;
      at = {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.level};
      edgeId = edge.id;
    } else {
      const SurveyPoint &point = venue_.floor(start.id).survey.at(start.index);
      at = point.point;
      edgeId = point.edgeId;
    }
  } catch (const std::out_of_range &error) {
    throw std::invalid_argument(std::string("SyntheticWalk: ") + error.what());
  }

  double time = 0; // phases and turns keep time since the start, which is exact enough for metres
  std::optional<double> facing;
  for (std::size_t i = 1; i < legs.size(); ++i) {
    const WalkPlan::Leg &leg = legs[i];
    switch (leg.kind) {
    case WalkPlan::Leg::Face:
      if (!phases_.empty()) {
        throw std::invalid_argument("SyntheticWalk: face comes before the first leg");
      }
      facing = normalizeHeading(leg.value);
      break;
    case WalkPlan::Leg::Walk: {
      const VenueNode *target = nullptr;
      try {
        target = &venue_.node(leg.id);
      } catch (const std::out_of_range &error) {
        throw std::invalid_argument(std::string("SyntheticWalk: ") + error.what());
      }
      const VenueEdge *along = nullptr;
      for (const VenueEdge &edge : venue_.edges()) {
        if ((edge.startNodeId == target->id || edge.endNodeId == target->id) &&
            venue_.node(edge.startNodeId).point.level == at.level &&
            distanceToSegment(at, venue_.node(edge.startNodeId).point, venue_.node(edge.endNodeId).point) <
                kOnEdge) {
          along = &edge;
          break;
        }
      }
      if (along == nullptr) {
        throw std::invalid_argument("SyntheticWalk: no edge leads from the walk's position to node " +
                                    std::to_string(leg.id));
      }
      const double length = std::hypot(target->point.x - at.x, target->point.y - at.y);
      if (length > 0) {
        const double heading =
            normalizeHeading(std::atan2(target->point.x - at.x, target->point.y - at.y) * kDegreesPerRadian);
        const double t1 = time + length / options_.walkingSpeed;
        phases_.push_back({Phase::Walk, time, t1, at, target->point, heading, along->id});
        time = t1;
      }
      at = target->point;
      edgeId = along->id;
      break;
    }
    case WalkPlan::Leg::Stand:
    case WalkPlan::Leg::Stairs: {
      if (!(leg.value > 0.0)) {
        throw std::invalid_argument("SyntheticWalk: stand and takeStairs take a positive duration");
      }
      LocalPoint to = at;
      std::int64_t edge = edgeId;
      if (leg.kind == WalkPlan::Leg::Stairs) {
        const VenueNode *from = nullptr;
        for (const VenueNode &node : venue_.nodes()) {
          if (!node.portalId.empty() && node.point.level == at.level && samePlace(node.point, at)) {
            from = &node;
          }
        }
        const VenueNode *target = nullptr;
        try {
          target = &venue_.node(leg.id);
        } catch (const std::out_of_range &error) {
          throw std::invalid_argument(std::string("SyntheticWalk: ") + error.what());
        }
        if (from == nullptr || target->portalId != from->portalId || target->point.level == at.level) {
          throw std::invalid_argument(
              "SyntheticWalk: takeStairs leads from a stair node to the other floor's");
        }
        to = target->point;
        edge = -1;
        for (const VenueEdge &candidate : venue_.edges()) {
          if (candidate.startNodeId == target->id || candidate.endNodeId == target->id) {
            edgeId = candidate.id;
            break;
          }
        }
      }
      phases_.push_back({leg.kind == WalkPlan::Leg::Stand ? Phase::Stand : Phase::Stairs, time,
                         time + leg.value, at, to, 0.0, edge});
      time += leg.value;
      at = to;
      break;
    }
    default:
      throw std::invalid_argument("SyntheticWalk: a plan has one start");
    }
  }
  if (phases_.empty()) {
    throw std::invalid_argument("SyntheticWalk: the plan has no leg");
  }
  duration_ = time;

  if (facing && phases_.front().kind == Phase::Walk) {
    throw std::invalid_argument("SyntheticWalk: face is for a walk that starts standing");
  }
  // Headings: walking legs face their way; standing and the stairs keep the heading before them.
  initialHeading_ = facing.value_or(0.0);
  if (!facing) {
    for (const Phase &phase : phases_) {
      if (phase.kind == Phase::Walk) {
        initialHeading_ = phase.heading;
        break;
      }
    }
  }
  double heading = initialHeading_;
  for (Phase &phase : phases_) {
    if (phase.kind != Phase::Walk) {
      phase.heading = heading;
    }
    heading = phase.heading;
  }
  // A change of heading between two phases is a turn at the turn rate, centred on the boundary
  // and kept within half of either phase.
  for (std::size_t i = 0; i + 1 < phases_.size(); ++i) {
    const double delta = turnBetween(phases_[i].heading, phases_[i + 1].heading);
    if (std::abs(delta) < 1e-9) {
      continue;
    }
    const double boundary = phases_[i].t1;
    const double half =
        std::min({std::abs(delta) / options_.turnRate / 2.0, (phases_[i].t1 - phases_[i].t0) / 2.0,
                  (phases_[i + 1].t1 - phases_[i + 1].t0) / 2.0});
    turns_.push_back({boundary - half, boundary + half, phases_[i].heading, delta});
  }
}

const SyntheticWalk::Phase &SyntheticWalk::phaseAt(double time) const {
  for (const Phase &phase : phases_) {
    if (time < phase.t1) {
      return phase;
    }
  }
  return phases_.back();
}

double SyntheticWalk::headingAt(double time) const {
  double heading = initialHeading_;
  for (const Turn &turn : turns_) {
    if (time >= turn.t1) {
      heading = turn.from + turn.delta;
    } else {
      if (time > turn.t0) {
        heading = turn.from + turn.delta * (time - turn.t0) / (turn.t1 - turn.t0);
      }
      break;
    }
  }
  return normalizeHeading(heading);
}

double SyntheticWalk::turnRateAt(double time) const {
  for (const Turn &turn : turns_) {
    if (time > turn.t0 && time < turn.t1) {
      return turn.delta / (turn.t1 - turn.t0);
    }
  }
  return 0.0;
}

bool SyntheticWalk::walkingAt(double time) const { return phaseAt(time).kind != Phase::Stand; }

GroundTruth SyntheticWalk::truthAt(double time) const { return truthAfter(time - options_.startTime, time); }

GroundTruth SyntheticWalk::truthAfter(double elapsed, double time) const {
  const Phase &phase = phaseAt(elapsed);
  LocalPoint point = phase.from;
  if (phase.kind == Phase::Walk) {
    const double t = std::clamp((elapsed - phase.t0) / (phase.t1 - phase.t0), 0.0, 1.0);
    point = {phase.from.x + (phase.to.x - phase.from.x) * t, phase.from.y + (phase.to.y - phase.from.y) * t,
             phase.from.level};
  } else if (phase.kind == Phase::Stairs && elapsed >= (phase.t0 + phase.t1) / 2.0) {
    point = phase.to;
  }
  const double heading = headingAt(elapsed);
  graph::IndoorLocation location = venue_.locationOf(point);
  location.timestamp = time;
  location.heading = heading;
  return {location, point, heading, phase.kind != Phase::Stand, phase.edgeId};
}

void SyntheticWalk::sample() {
  SeededNoise chirpNoise = stream(options_.seed, 0);
  SeededNoise accelerometerNoise = stream(options_.seed, 1);
  SeededNoise gyroscopeNoise = stream(options_.seed, 2);
  SeededNoise compassNoise = stream(options_.seed, 3);
  const double start = options_.startTime;
  const double omega = 2.0 * std::numbers::pi * options_.stepFrequency;

  // The acceleration without noise, in g, of a phone lying face up: gravity plus the steps.
  auto acceleration = [&](double elapsed) {
    accelerometer::AccelerometerSensorData value{0.0, 0.0, -1.0};
    if (walkingAt(elapsed)) {
      const double phase = omega * elapsed;
      value.x = 0.05 * std::sin(phase / 2.0);
      value.y = options_.swayAmplitude * std::sin(phase + 1.0);
      value.z = -1.0 + options_.stepAmplitude * std::sin(phase);
    }
    return value;
  };
  // The raw magnetometer of a phone lying face up with its top toward `heading`.
  auto field = [](double heading) {
    const double radians = heading / kDegreesPerRadian;
    return std::array<double, 3>{-std::sin(radians) * kHorizontalField, std::cos(radians) * kHorizontalField,
                                 kVerticalField};
  };

  const auto tickCount = static_cast<std::size_t>(std::floor(duration_ / options_.tickInterval + 1e-9));
  ticks_.reserve(tickCount);
  for (std::size_t k = 1; k <= tickCount; ++k) {
    Tick tick;
    const double tickElapsed = static_cast<double>(k) * options_.tickInterval;
    tick.time = start + tickElapsed;
    // Samples n of a stream at `rate` with time in (previous tick, this tick].
    auto forEachSample = [&](double rate, auto &&make) {
      const auto first = static_cast<long long>(
                             std::floor(static_cast<double>(k - 1) * options_.tickInterval * rate + 1e-9)) +
                         1;
      const auto last =
          static_cast<long long>(std::floor(static_cast<double>(k) * options_.tickInterval * rate + 1e-9));
      for (long long n = first; n <= last; ++n) {
        const double elapsed = std::min(tickElapsed, static_cast<double>(n) / rate);
        make(elapsed, std::min(tick.time, start + elapsed));
      }
    };
    forEachSample(options_.accelerometerRate, [&](double elapsed, double time) {
      accelerometer::AccelerometerSensorData value = acceleration(elapsed);
      value.x += accelerometerNoise.gaussian(options_.accelerometerNoise);
      value.y += accelerometerNoise.gaussian(options_.accelerometerNoise);
      value.z += accelerometerNoise.gaussian(options_.accelerometerNoise);
      tick.accelerometer.push_back({time, value});
    });
    forEachSample(options_.gyroscopeRate, [&](double elapsed, double time) {
      // The platform's z rate is counter-clockwise positive, seen from above the screen.
      gyroscope::GyroSensorData value{
          gyroscopeNoise.gaussian(options_.gyroscopeNoise), gyroscopeNoise.gaussian(options_.gyroscopeNoise),
          -turnRateAt(elapsed) / kDegreesPerRadian + gyroscopeNoise.gaussian(options_.gyroscopeNoise)};
      tick.gyroscope.push_back({time, value});
    });
    forEachSample(options_.deviceMotionRate, [&](double elapsed, double time) {
      using Slots = heading::DeviceMotionSensorData;
      Slots motion;
      const double yaw = wrapRadians(options_.yawOffset - headingAt(elapsed) / kDegreesPerRadian);
      const accelerometer::AccelerometerSensorData total = acceleration(elapsed);
      const auto magnetic = field(headingAt(elapsed));
      motion.values[Slots::kYaw] = yaw;
      motion.values[Slots::kRotationMatrix + 2] = -1.0; // gravity, where the bridge puts it as well
      motion.values[Slots::kQuaternionZ] = std::sin(yaw / 2.0);
      motion.values[Slots::kQuaternionW] = std::cos(yaw / 2.0);
      motion.values[Slots::kRotationRateZ] = -turnRateAt(elapsed) / kDegreesPerRadian;
      motion.values[Slots::kGravityZ] = -1.0;
      motion.values[Slots::kUserAccelerationX] = total.x;
      motion.values[Slots::kUserAccelerationY] = total.y;
      motion.values[Slots::kUserAccelerationZ] = total.z + 1.0;
      motion.values[Slots::kMagneticFieldX] = magnetic[0];
      motion.values[Slots::kMagneticFieldY] = magnetic[1];
      motion.values[Slots::kMagneticFieldZ] = magnetic[2];
      motion.values[Slots::kMagneticFieldAccuracy] = kFieldCalibrationHigh;
      tick.deviceMotion.push_back({time, motion});
    });
    forEachSample(options_.compassRate, [&](double elapsed, double time) {
      const double heading = headingAt(elapsed);
      const double trueHeading = normalizeHeading(heading + compassNoise.gaussian(options_.compassNoise));
      const auto magnetic = field(heading);
      tick.compass.push_back({time,
                              {normalizeHeading(trueHeading - options_.magneticDeclination), trueHeading,
                               options_.compassAccuracy, magnetic[0], magnetic[1], magnetic[2], 0.0}});
    });
    tick.truth = truthAfter(tickElapsed, tick.time);
    tick.chirps = makeChirpBatch(venue_, tick.truth.point, tick.time, chirpNoise);

    for (auto &sample : tick.accelerometer) {
      tick.feeds.push_back({sample.time, settings::FeedWithAccelerometerSensorData, &sample.sample});
    }
    for (auto &sample : tick.gyroscope) {
      tick.feeds.push_back({sample.time, settings::FeedWithGyroSensorData, &sample.sample});
    }
    for (auto &sample : tick.deviceMotion) {
      tick.feeds.push_back({sample.time, settings::FeedWithDeviceMotionData, &sample.sample});
    }
    for (auto &sample : tick.compass) {
      tick.feeds.push_back({sample.time, settings::FeedWithCompassSensorData, &sample.sample});
    }
    tick.feeds.push_back({tick.time, settings::FeedWithBeaconChirps, tick.chirps.get()});
    std::stable_sort(tick.feeds.begin(), tick.feeds.end(),
                     [](const FeedEvent &a, const FeedEvent &b) { return a.time < b.time; });
    ticks_.push_back(std::move(tick));
  }
}

} // namespace algorithm::wrentest

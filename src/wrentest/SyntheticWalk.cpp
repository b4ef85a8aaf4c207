/*
 * Simulates a whole walk up front and stores it as a series of ticks. The constructor builds the
 * path and then sample() cuts its duration into equal intervals; for each it gathers the sensor
 * samples, the true position at the interval's end and the beacon chirps heard there. The tick's
 * feed list then points at these data in time order, ready for replay.
 */
#include "wrentest/SyntheticWalk.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "wrentest/RangingBatch.h"
#include "wrentest/SeededNoise.h"
#include "wrentest/SyntheticVenue.h"

namespace algorithm::wrentest {
std::unique_ptr<beacons::BeaconReadingPtrList>
makeChirpBatch(const SyntheticVenue &venue, const LocalPoint &point, double time, SeededNoise &noise) {
  // Beacons of both floors are tried in venue order with one shared noise source, so that order
  // affects the result. A beacon without a signal strength adds no reading, and the list may stay
  // empty.
  std::vector<std::unique_ptr<beacons::BeaconReading>> heard;
  for (const VenueBeacon &beacon : venue.beacons()) {
    const auto rssi = venue.radio().chirpRssi(point, beacon.point, beacon.deploymentHeight, noise);
    if (rssi) {
      heard.push_back(rangedReading(venue.radio(), beacon, *rssi, time));
    }
  }
  return rangingBatch(std::move(heard));
}

SyntheticWalk::SyntheticWalk(const SyntheticVenue &venue, const WalkPlan &walkPlan,
                             const WalkOptions &options)
    : venue_(venue), options_(options), path_(venue, walkPlan, options.walkingSpeed, options.turnRate) {
  // Checked before sample() divides by it.
  if (!(options_.tickInterval > 0.0) || !std::isfinite(options_.tickInterval)) {
    throw std::invalid_argument("SyntheticWalk: tickInterval must be positive");
  }
  duration_ = path_.duration();
  sample();
}

GroundTruth SyntheticWalk::truthAt(double time) const {
  // The path counts from zero: with a start time of 1000, time 1012.5 asks for 12.5 s into the
  // walk.
  return path_.truthAfter(time - options_.startTime, time);
}

void SyntheticWalk::sample() {
  // Stream 0 is for chirps; the sensor sampler takes 1 to 3 of the same seed.
  SeededNoise chirpNoise = noiseStream(options_.seed, 0);
  SensorSampler sampler(path_, options_, options_.seed, options_.startTime);
  const double start = options_.startTime;
  // Whole ticks only: 10.25 s at 0.5 s gives 20, and the last quarter second is not sampled.
  const auto tickCount = static_cast<std::size_t>(std::floor(duration_ / options_.tickInterval + 1e-9));
  ticks_.reserve(tickCount);
  for (std::size_t k = 1; k <= tickCount; ++k) {
    Tick tick;
    const double tickElapsed = static_cast<double>(k) * options_.tickInterval;
    tick.time = start + tickElapsed;
    SensorSamples samples;
    // The start is computed by the same product as the previous tick's end, so the intervals meet
    // exactly and no sample is lost or repeated.
    sampler.sampleBetween(static_cast<double>(k - 1) * options_.tickInterval, tickElapsed, samples);
    tick.accelerometer = std::move(samples.accelerometer);
    tick.gyroscope = std::move(samples.gyroscope);
    tick.deviceMotion = std::move(samples.deviceMotion);
    tick.compass = std::move(samples.compass);
    tick.truth = path_.truthAfter(tickElapsed, tick.time);
    tick.chirps = makeChirpBatch(venue_, tick.truth.point, tick.time, chirpNoise);

    // The events point into the tick's own vectors, so these must be complete before this and must
    // not grow later.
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
    // No sample is stamped later than the tick, and a stable sort keeps equal times in insertion
    // order, so the chirps stay last.
    std::stable_sort(tick.feeds.begin(), tick.feeds.end(),
                     [](const FeedEvent &a, const FeedEvent &b) { return a.time < b.time; });
    // Moving hands over the vectors' buffers, which keeps the feed pointers valid.
    ticks_.push_back(std::move(tick));
  }
}

} // namespace algorithm::wrentest

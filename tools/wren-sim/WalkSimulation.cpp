/*
 * Plays a planned walk through simulated sensors and beacon radio, and writes what they give as an
 * engine log with a matching truth table. Time advances in engine cycles: each samples the sensors
 * over its interval, adds the ranging batches that fall due, sorts these inputs by time and closes
 * with a snapshot record. The optional sensor recording is fed the same samples and batches, but
 * with times counted from the start of the walk. The truth table is made afterwards from the path
 * alone, so noise does not touch it.
 */
#include "WalkSimulation.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <stdexcept>
#include <vector>

#include "SimVenue.h"
#include "wren/diagnostic/LogFile.h"
#include "wren/diagnostic/LogRecord.h"
#include "wren/helpers/Clock.h"
#include "wren/helpers/NumberFormat.h"
#include "wrentest/RangingBatch.h"

namespace algorithm::sim {
namespace {

// Index of the last interval boundary at or before `elapsed`.
long long stepsIn(double elapsed, double interval) {
  // The small addition makes up for rounding: 0.3 / 0.1 comes out just below 3 in floating point
  // and would otherwise give 2.
  return static_cast<long long>(std::floor(elapsed / interval + 1e-9));
}

std::string truthRow(const wrentest::GroundTruth &truth, double time) {
  return helpers::formatFixed(time, 3) + "," + helpers::formatFixed(truth.location.latitude, 9) + "," +
         helpers::formatFixed(truth.location.longitude, 9) + "," + std::to_string(truth.location.floorId) +
         "\n";
}

template <class Record, class Sample>
void appendSamples(std::vector<std::unique_ptr<diagnostic::LogRecord>> &records,
                   const std::vector<wrentest::TimedSample<Sample>> &samples) {
  for (const auto &sample : samples) {
    // The 0 stands in for the line index, which is known only after the cycle's inputs are sorted.
    // The sample's own time replaces the one the record took when it was made.
    auto record = std::make_unique<Record>(0, sample.sample);
    record->setTimeStamp(sample.time);
    records.push_back(std::move(record));
  }
}

// The samples the SDK records: compass headings, the device motion's z rotation rate, accelerations.
void record(SensorRecording &recording, const wrentest::SensorSamples &samples, double start) {
  // Sample times are absolute, so the start is subtracted. The gyroscope samples are not recorded;
  // the rotation rate comes from the device motion.
  for (const auto &sample : samples.accelerometer) {
    recording.addAcceleration(sample.time - start, sample.sample.x, sample.sample.y, sample.sample.z);
  }
  for (const auto &sample : samples.deviceMotion) {
    recording.addZRotationRate(sample.time - start,
                               sample.sample.values[heading::DeviceMotionSensorData::kRotationRateZ]);
  }
  for (const auto &sample : samples.compass) {
    recording.addHeading(sample.time - start, sample.sample.headingAccuracy, sample.sample.trueHeading);
  }
}

// One ranged batch, in its order. The registered floor of a beacon is its level's floor: every
// simulated minor is level * 100 + its number.
void recordBatch(SensorRecording &recording, const beacons::BeaconReadingPtrList &batch, double elapsed) {
  for (const beacons::BeaconReading *reading : batch) {
    // Integer division recovers the level: minor 207 gives level 2. The cast of the signal
    // strength drops its fraction.
    const int minor = reading->identification.getId3int();
    recording.addBeacon(elapsed, reading->identification.getUuid(), reading->identification.getId2int(),
                        minor, reading->accuracy, static_cast<int>(reading->rssi),
                        SimVenue::floorIdOfLevel(minor / 100));
  }
}

} // namespace

SimulatedWalk simulateWalk(const SimVenue &venue, const wrentest::WalkPlan &plan,
                           const WalkSimulationOptions &options, const std::string &notes) {
  // Written as negated comparisons so that NaN is refused as well.
  if (!(options.duration > 0.0) || !(options.cycleInterval > 0.0) || !(options.batchInterval > 0.0) ||
      !(options.truthInterval > 0.0)) {
    throw std::invalid_argument("simulateWalk: durations and intervals must be positive");
  }
  const wrentest::WalkPath path(venue, plan, options.walkingSpeed, options.turnRate);
  // A plan shorter than the requested duration ends the walk early.
  const double duration = std::min(options.duration, path.duration());
  const double start = options.startTime;
  wrentest::SensorSampler sampler(path, options.sensors, options.seed, start);
  // Radio noise has a stream of its own, so its draws do not shift those of the sensor sampler.
  wrentest::SeededNoise chirpNoise = wrentest::noiseStream(options.seed, 0);

  // Records take their time from the engine clock: the simulation's, so that every time written is
  // the walk's and the output does not depend on the wall clock.
  helpers::VirtualClock clock(start);
  SimulatedWalk walk;
  if (options.sensorRecording) {
    walk.recording.emplace();
  }
  // Read from the path at time zero, since the log's header needs the floor before any cycle runs.
  walk.startingFloorId = path.truthAfter(0.0, start).location.floorId;
  diagnostic::LogFile file(SimVenue::kName, SimVenue::kBuildingId, walk.startingFloorId, "sim", "wren-sim",
                           "simulated phone", "none", notes);

  // Only whole cycles are simulated: 10.3 s at 0.5 s gives 20 cycles, and the last 0.3 s yields no
  // inputs.
  const long long cycles = stepsIn(duration, options.cycleInterval);
  long long batchesDone = 0;
  int lineIndex = 0;
  for (long long k = 1; k <= cycles; ++k) {
    // Both ends come from the cycle number, so each cycle starts exactly where the previous one
    // ended and no error builds up.
    const double from = static_cast<double>(k - 1) * options.cycleInterval;
    const double to = static_cast<double>(k) * options.cycleInterval;
    wrentest::SensorSamples samples;
    sampler.sampleBetween(from, to, samples);
    std::vector<std::unique_ptr<diagnostic::LogRecord>> inputs;
    appendSamples<diagnostic::LogRecord4Accelerometer>(inputs, samples.accelerometer);
    appendSamples<diagnostic::LogRecord4Gyroscope>(inputs, samples.gyroscope);
    appendSamples<diagnostic::LogRecord4DeviceMotion>(inputs, samples.deviceMotion);
    appendSamples<diagnostic::LogRecord4Compass>(inputs, samples.compass);
    if (walk.recording) {
      record(*walk.recording, samples, start);
    }
    // The ranging batches of the cycle, after the samples of their time.
    for (; batchesDone < stepsIn(to, options.batchInterval); ++batchesDone) {
      const double elapsed = static_cast<double>(batchesDone + 1) * options.batchInterval;
      const wrentest::GroundTruth truth = path.truthAfter(elapsed, start + elapsed);
      std::vector<std::unique_ptr<beacons::BeaconReading>> heard;
      // Beacons draw from the shared noise stream in venue order, so changing that order changes
      // the simulated signals. A beacon without a result is left out of the batch.
      for (std::size_t b = 0; b < venue.beacons().size(); ++b) {
        const auto rssi = venue.radio().chirp(truth.point, truth.heading, b, chirpNoise);
        if (rssi) {
          heard.push_back(wrentest::rangedReading(venue.radio().options().base, venue.beacons()[b], *rssi,
                                                  start + elapsed));
        }
      }
      // Takes over the readings, so heard must not be used after this.
      const auto batch = wrentest::rangingBatch(std::move(heard));
      if (walk.recording) {
        recordBatch(*walk.recording, *batch, elapsed);
      }
      auto record = std::make_unique<diagnostic::LogRecord4Beacons>(0, batch.get());
      record->setTimeStamp(start + elapsed);
      inputs.push_back(std::move(record));
    }
    // The sort is stable, so records with equal times keep the order in which they were added:
    // accelerometer, gyroscope, device motion, compass, beacons.
    std::stable_sort(inputs.begin(), inputs.end(),
                     [](const auto &a, const auto &b) { return a->getTimestamp() < b->getTimestamp(); });
    for (auto &record : inputs) {
      // Numbering follows the sort, so that line indexes rise with time. The first record of the
      // log gets 1.
      record->setLineIndex(static_cast<unsigned int>(++lineIndex));
      file.writeLogRecord(std::move(record));
    }
    // The snapshot that replay runs its cycle on, numbered on with the inputs as a recording numbers
    // it; no engine ran here, so its values are the defaults.
    clock.set(start + to);
    auto snapshot = std::make_unique<diagnostic::LogRecord4Algorithm>(++lineIndex, nullptr);
    snapshot->setTimeStamp(start + to);
    file.writeLogRecord(std::move(snapshot));
  }
  walk.cycles = static_cast<std::size_t>(cycles);
  walk.log = file.toString();

  walk.truth = "time,latitude,longitude,floorId\n";
  const long long rows = stepsIn(duration, options.truthInterval);
  // The row at time zero is included, so 12 s at 0.1 s gives 121 rows. Rows run up to the
  // duration, even past the last whole cycle.
  for (long long i = 0; i <= rows; ++i) {
    const double elapsed = static_cast<double>(i) * options.truthInterval;
    walk.truth += truthRow(path.truthAfter(elapsed, start + elapsed), start + elapsed);
  }
  return walk;
}

} // namespace algorithm::sim

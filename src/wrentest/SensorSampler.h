#pragma once

#include <cstdint>
#include <vector>

#include "wren/accelerometer/AccelerometerSensorData.h"
#include "wren/compass/CompassSensorData.h"
#include "wren/gyroscope/GyroSensorData.h"
#include "wren/heading/DeviceMotionSensorData.h"
#include "wrentest/SeededNoise.h"

namespace algorithm::wrentest {

struct SensorOptions {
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
  double compassBias = 0.0;          // degrees added to every true heading
  double compassAccuracy = 15.0;     // degrees, reported with every heading
  double magneticDeclination = 3.0;  // degrees: magnetic heading = true heading - declination
  double yawOffset = 0.0;            // radians: the device yaw while facing north
};

// How a user moves, as the motion sensors see it; times are seconds since the start of the walk.
class MotionProfile {
public:
  virtual ~MotionProfile() = default;
  virtual double headingAt(double elapsed) const = 0;  // degrees clockwise from north
  virtual double turnRateAt(double elapsed) const = 0; // degrees per second, clockwise positive
  virtual bool walkingAt(double elapsed) const = 0;    // stepping
};

template <class Sample> struct TimedSample {
  double time;
  Sample sample;
};

struct SensorSamples {
  std::vector<TimedSample<accelerometer::AccelerometerSensorData>> accelerometer;
  std::vector<TimedSample<gyroscope::GyroSensorData>> gyroscope;
  std::vector<TimedSample<heading::DeviceMotionSensorData>> deviceMotion;
  std::vector<TimedSample<compass::CompassSensorData>> compass;
};

// The motion sensors of a phone lying face up in the hand of a user who moves as the profile says:
// accelerometer in g with a step pattern while walking, gyroscope in rad/s, device motion (attitude,
// rotation rate, gravity, user acceleration, magnetic field) and compass. Each stream draws from
// its own noise stream of the seed; the profile must outlive the sampler.
class SensorSampler {
public:
  // Throws std::invalid_argument for a rate that is not positive.
  SensorSampler(const MotionProfile &motion, const SensorOptions &options, std::uint64_t seed,
                double startTime);

  // Appends, for each stream, the samples n whose time n / rate lies in (fromElapsed, toElapsed],
  // time-stamped on the walk's clock (startTime + elapsed). Successive calls must cover successive
  // intervals.
  void sampleBetween(double fromElapsed, double toElapsed, SensorSamples &out);

private:
  const MotionProfile &motion_;
  SensorOptions options_;
  double startTime_;
  SeededNoise accelerometerNoise_;
  SeededNoise gyroscopeNoise_;
  SeededNoise compassNoise_;
};

} // namespace algorithm::wrentest

/*
 * Turns a motion profile into timed readings of four sensors. A call of sampleBetween covers one
 * interval stream by stream, asks the profile for the motion at each sample's instant and appends
 * the readings to the caller's vectors. Accelerometer and device motion share one noise-free
 * acceleration, and device motion and compass share one magnetic field model, so the streams
 * agree. The noise generators keep their position between calls, so the result depends on the
 * order of the calls.
 */
#include "wrentest/SensorSampler.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <stdexcept>
#include <string>

namespace algorithm::wrentest {
namespace {

constexpr double kDegreesPerRadian = 180.0 / std::numbers::pi;
constexpr double kHorizontalField = 20.0; // microtesla
constexpr double kVerticalField = -44.0;  // microtesla, seen by a phone lying face up
constexpr double kFieldCalibrationHigh = 2.0;

// fmod keeps the sign of its argument, so -10 stays -10 and needs a full turn added to become 350.
double normalizeHeading(double degrees) {
  const double wrapped = std::fmod(degrees, 360.0);
  return wrapped < 0 ? wrapped + 360.0 : wrapped;
}

// remainder gives [-pi, pi]; moving the lower end up leaves (-pi, pi], so a half turn has one
// representation.
double wrapRadians(double radians) {
  const double wrapped = std::remainder(radians, 2.0 * std::numbers::pi);
  return wrapped <= -std::numbers::pi ? wrapped + 2.0 * std::numbers::pi : wrapped;
}

// The raw magnetometer of a phone lying face up with its top toward `heading`.
std::array<double, 3> field(double heading) {
  // Turning the phone clockwise turns the field the other way in its own axes: heading 0 puts the
  // horizontal part along +y, heading 90 along -x.
  const double radians = heading / kDegreesPerRadian;
  return {-std::sin(radians) * kHorizontalField, std::cos(radians) * kHorizontalField, kVerticalField};
}

void requirePositive(double value, const char *name) {
  // The negated comparison also rejects NaN; infinity passes it and needs the second test.
  if (!(value > 0.0) || !std::isfinite(value)) {
    throw std::invalid_argument(std::string("SensorSampler: ") + name + " must be positive");
  }
}

// Calls make(elapsed, time) for the samples n of a stream at `rate` with n / rate in (from, to].
template <class Make> void forEachSample(double rate, double from, double to, double start, Make &&make) {
  // The small addend rescues products that land just under a whole number: 0.29 * 100 gives
  // 28.999999999999996 but must count as sample 29. Rounding both ends alike gives a boundary
  // sample to the earlier interval alone: at 100 Hz, (0.1, 0.2] yields samples 11 to 20.
  const auto first = static_cast<long long>(std::floor(from * rate + 1e-9)) + 1;
  const auto last = static_cast<long long>(std::floor(to * rate + 1e-9));
  for (long long n = first; n <= last; ++n) {
    // With that tolerance n / rate can fall a hair beyond the interval, so elapsed and time stamp
    // are both capped at its end.
    const double elapsed = std::min(to, static_cast<double>(n) / rate);
    make(elapsed, std::min(start + to, start + elapsed));
  }
}

} // namespace

SensorSampler::SensorSampler(const MotionProfile &motion, const SensorOptions &options, std::uint64_t seed,
                             double startTime)
    : motion_(motion), options_(options), startTime_(startTime), accelerometerNoise_(noiseStream(seed, 1)),
      gyroscopeNoise_(noiseStream(seed, 2)), compassNoise_(noiseStream(seed, 3)) {
  requirePositive(options_.accelerometerRate, "accelerometerRate");
  requirePositive(options_.gyroscopeRate, "gyroscopeRate");
  requirePositive(options_.deviceMotionRate, "deviceMotionRate");
  requirePositive(options_.compassRate, "compassRate");
}

void SensorSampler::sampleBetween(double from, double to, SensorSamples &out) {
  const double omega = 2.0 * std::numbers::pi * options_.stepFrequency;
  // The acceleration without noise, in g: gravity plus the steps.
  auto acceleration = [&](double elapsed) {
    accelerometer::AccelerometerSensorData value{0.0, 0.0, -1.0};
    if (motion_.walkingAt(elapsed)) {
      // The phase counts from the start of the walk, not from the last pause, so it does not
      // depend on how the walk is cut into intervals.
      const double phase = omega * elapsed;
      value.x = 0.05 * std::sin(phase / 2.0);
      value.y = options_.swayAmplitude * std::sin(phase + 1.0);
      value.z = -1.0 + options_.stepAmplitude * std::sin(phase);
    }
    return value;
  };

  forEachSample(options_.accelerometerRate, from, to, startTime_, [&](double elapsed, double time) {
    accelerometer::AccelerometerSensorData value = acceleration(elapsed);
    value.x += accelerometerNoise_.gaussian(options_.accelerometerNoise);
    value.y += accelerometerNoise_.gaussian(options_.accelerometerNoise);
    value.z += accelerometerNoise_.gaussian(options_.accelerometerNoise);
    out.accelerometer.push_back({time, value});
  });
  forEachSample(options_.gyroscopeRate, from, to, startTime_, [&](double elapsed, double time) {
    // The platform's z rate is counter-clockwise positive, seen from above the screen.
    gyroscope::GyroSensorData value{
        gyroscopeNoise_.gaussian(options_.gyroscopeNoise), gyroscopeNoise_.gaussian(options_.gyroscopeNoise),
        -motion_.turnRateAt(elapsed) / kDegreesPerRadian + gyroscopeNoise_.gaussian(options_.gyroscopeNoise)};
    out.gyroscope.push_back({time, value});
  });
  forEachSample(options_.deviceMotionRate, from, to, startTime_, [&](double elapsed, double time) {
    using Slots = heading::DeviceMotionSensorData;
    Slots motion;
    const double heading = motion_.headingAt(elapsed);
    // Yaw grows counter-clockwise and heading clockwise, hence the subtraction: heading 90 with no
    // offset gives -pi/2.
    const double yaw = wrapRadians(options_.yawOffset - heading / kDegreesPerRadian);
    const accelerometer::AccelerometerSensorData total = acceleration(elapsed);
    const auto magnetic = field(heading);
    motion.values[Slots::kYaw] = yaw;
    motion.values[Slots::kRotationMatrix + 2] = -1.0; // gravity, where the bridge puts it as well
    motion.values[Slots::kQuaternionZ] = std::sin(yaw / 2.0);
    motion.values[Slots::kQuaternionW] = std::cos(yaw / 2.0);
    motion.values[Slots::kRotationRateZ] = -motion_.turnRateAt(elapsed) / kDegreesPerRadian;
    motion.values[Slots::kGravityZ] = -1.0;
    motion.values[Slots::kUserAccelerationX] = total.x;
    motion.values[Slots::kUserAccelerationY] = total.y;
    // Adding 1 takes gravity back out: standing still gives -1 + 1 = 0.
    motion.values[Slots::kUserAccelerationZ] = total.z + 1.0;
    motion.values[Slots::kMagneticFieldX] = magnetic[0];
    motion.values[Slots::kMagneticFieldY] = magnetic[1];
    motion.values[Slots::kMagneticFieldZ] = magnetic[2];
    motion.values[Slots::kMagneticFieldAccuracy] = kFieldCalibrationHigh;
    out.deviceMotion.push_back({time, motion});
  });
  forEachSample(options_.compassRate, from, to, startTime_, [&](double elapsed, double time) {
    const double heading = motion_.headingAt(elapsed);
    // Bias and noise enter here, and the magnetic heading is derived from the result, so both
    // carry the same error. With a declination of 3, a true heading of 1 gives 358.
    const double trueHeading =
        normalizeHeading(heading + options_.compassBias + compassNoise_.gaussian(options_.compassNoise));
    const auto magnetic = field(heading);
    out.compass.push_back({time,
                           {normalizeHeading(trueHeading - options_.magneticDeclination), trueHeading,
                            options_.compassAccuracy, magnetic[0], magnetic[1], magnetic[2], 0.0}});
  });
}

} // namespace algorithm::wrentest

#pragma once

#include <cmath>
#include <cstdint>
#include <numbers>

#include "wren/accelerometer/AccelerometerSensorData.h"
#include "wrentest/SeededNoise.h"

namespace algorithm::wrentest {

// Accelerometer samples in g, 100 a second, of a phone held in front of the user as when reading a
// map: portrait, tilted back about 40 degrees. Each call gives the next sample; the signal keeps its own
// time so a walk's step pattern runs on across calls.
class AccelerometerSignal {
public:
  static constexpr double kRate = 100; // samples per second
  static constexpr double kGravityY = -0.64;
  static constexpr double kGravityZ = -0.77;

  explicit AccelerometerSignal(std::uint32_t seed, double noise = 0.01) : noise_(seed), amplitude_(noise) {}

  // Gravity and sensor noise.
  algorithm::accelerometer::AccelerometerSensorData standing() { return sample(0, 0); }

  // Each step bounces the phone along gravity (`bounce` in g) at the step frequency, and the body
  // sways it sideways at half that frequency.
  algorithm::accelerometer::AccelerometerSensorData walking(double stepHz = 1.8, double bounce = 0.3) {
    const double t = static_cast<double>(index_) / kRate;
    return sample(bounce * std::sin(2 * std::numbers::pi * stepHz * t),
                  0.05 * std::sin(std::numbers::pi * stepHz * t));
  }

private:
  algorithm::accelerometer::AccelerometerSensorData sample(double vertical, double sideways) {
    ++index_;
    return {sideways + noise_.uniform(-amplitude_, amplitude_),
            kGravityY * (1 + vertical) + noise_.uniform(-amplitude_, amplitude_),
            kGravityZ * (1 + vertical) + noise_.uniform(-amplitude_, amplitude_)};
  }

  SeededNoise noise_;
  double amplitude_;
  std::uint64_t index_ = 0;
};

} // namespace algorithm::wrentest

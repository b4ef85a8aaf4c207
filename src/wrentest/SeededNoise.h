#pragma once

#include <cmath>
#include <cstdint>
#include <numbers>
#include <random>

namespace algorithm::wrentest {

// A seeded source of noise that gives the same numbers on every platform: the engine of the
// standard library is fully specified, and the conversions to uniform and Gaussian numbers are
// done here rather than by the library's distributions, whose results are implementation-defined.
class SeededNoise {
public:
  explicit SeededNoise(std::uint64_t seed) : engine_(seed) {}

  // Uniform in [0, 1).
  double uniform() { return static_cast<double>(engine_() >> 11) * 0x1.0p-53; }
  // Uniform in [low, high).
  double uniform(double low, double high) { return low + (high - low) * uniform(); }
  // Normal with mean 0 and the given standard deviation (Box-Muller, one value per call).
  double gaussian(double sigma) {
    const double u1 = 1.0 - uniform(); // (0, 1], so the logarithm is finite
    const double u2 = uniform();
    return sigma * std::sqrt(-2.0 * std::log(u1)) * std::cos(2.0 * std::numbers::pi * u2);
  }

private:
  std::mt19937_64 engine_;
};

// One of several independent streams drawn from one seed, so that changing how much one stream
// draws leaves the others be.
inline SeededNoise noiseStream(std::uint64_t seed, std::uint64_t kind) {
  return SeededNoise(seed ^ (0x9E3779B97F4A7C15ULL * (kind + 1)));
}

} // namespace algorithm::wrentest

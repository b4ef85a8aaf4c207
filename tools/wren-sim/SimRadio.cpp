/*
 * Predicts the RSSI a phone would read from each beacon of a venue. The constructor draws one
 * fixed shadowing field per beacon from the seed; meanRssi combines path loss, walls, that field
 * and the body, and chirp adds noise, rounding and the cutoff. Beacons and fields share one index,
 * so the beacon vector, held by reference, must outlive the radio and keep its order.
 */
#include "SimRadio.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace algorithm::sim {
namespace {

constexpr int kRipples = 8;
constexpr double kDegreesPerRadian = 180.0 / std::numbers::pi;

double cross(double ax, double ay, double bx, double by) { return ax * by - ay * bx; }

// Whether the open segments a-b and c-d cross.
bool crosses(const wrentest::LocalPoint &a, const wrentest::LocalPoint &b, const wrentest::LocalPoint &c,
             const wrentest::LocalPoint &d) {
  const double d1 = cross(b.x - a.x, b.y - a.y, c.x - a.x, c.y - a.y);
  const double d2 = cross(b.x - a.x, b.y - a.y, d.x - a.x, d.y - a.y);
  const double d3 = cross(d.x - c.x, d.y - c.y, a.x - c.x, a.y - c.y);
  const double d4 = cross(d.x - c.x, d.y - c.y, b.x - c.x, b.y - c.y);
  // The signs are strict, so a path that only touches a wall's end or runs along the wall gives a
  // zero product and does not count.
  return ((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0));
}

} // namespace

SimRadio::SimRadio(const SimRadioOptions &options, const std::vector<wrentest::VenueBeacon> &beacons,
                   std::vector<Wall> walls, std::uint64_t seed)
    : options_(options), beacons_(beacons), walls_(std::move(walls)) {
  wrentest::SeededNoise noise = wrentest::noiseStream(seed, 10);
  for (std::size_t b = 0; b < beacons_.size(); ++b) {
    std::vector<Ripple> ripples;
    for (int i = 0; i < kRipples; ++i) {
      // At the default scale of 10 m the wavelengths lie between 6 and 16 m.
      const double wavelength = options_.shadowingScale * noise.uniform(0.6, 1.6);
      const double direction = noise.uniform(0.0, 2.0 * std::numbers::pi);
      const double k = 2.0 * std::numbers::pi / wavelength;
      ripples.push_back(
          {k * std::cos(direction), k * std::sin(direction), noise.uniform(0.0, 2.0 * std::numbers::pi)});
    }
    shadowing_.push_back(std::move(ripples));
  }
}

int SimRadio::wallsBetween(const wrentest::LocalPoint &a, const wrentest::LocalPoint &b) const {
  int count = 0;
  for (const Wall &wall : walls_) {
    if (crosses(a, b, wall.from, wall.to)) {
      ++count;
    }
  }
  return std::min(count, options_.maxWallsCounted);
}

double SimRadio::meanRssi(const wrentest::LocalPoint &phone, std::optional<double> heading,
                          std::size_t beacon) const {
  const wrentest::VenueBeacon &spec = beacons_[beacon];
  double rssi = options_.base.expectedRssi(phone, spec.point, spec.deploymentHeight) -
                options_.wallLoss * wallsBetween(phone, spec.point);
  // A sum of equal ripples of random phase has a spread of sqrt(n / 2) times one ripple's amplitude.
  double field = 0;
  for (const Ripple &ripple : shadowing_[beacon]) {
    field += std::cos(ripple.kx * phone.x + ripple.ky * phone.y + ripple.phase);
  }
  // With 8 ripples the divisor is 2, so a field of 2 shifts the signal by one shadowingSigma.
  rssi += options_.shadowingSigma * field / std::sqrt(kRipples / 2.0);
  if (heading) {
    const double dx = spec.point.x - phone.x;
    const double dy = spec.point.y - phone.y;
    // Almost on top of the beacon the bearing means nothing, so the body is left out.
    if (std::hypot(dx, dy) > 0.1) {
      // With dx first, the angle runs clockwise from +y like the heading: a beacon due east gives
      // 90 degrees.
      const double toBeacon = std::atan2(dx, dy);
      const double facing = std::cos(toBeacon - *heading / kDegreesPerRadian);
      // At the default 6 dB, facing the beacon costs 0, standing sideways 3 and facing away 6.
      rssi -= options_.bodyLoss * (1.0 - facing) / 2.0;
    }
  }
  return rssi;
}

std::optional<int> SimRadio::chirp(const wrentest::LocalPoint &phone, std::optional<double> heading,
                                   std::size_t beacon, wrentest::SeededNoise &noise) const {
  const double value =
      std::round(meanRssi(phone, heading, beacon) + noise.gaussian(options_.base.noiseSigma));
  const bool unmeasured = noise.uniform() < options_.zeroRssiShare;
  // The cutoff applies to the rounded value and comes before the zero case, so a reading too faint
  // to hear is never reported as 0.
  if (value < options_.base.cutoff) {
    return std::nullopt;
  }
  return unmeasured ? 0 : static_cast<int>(value);
}

} // namespace algorithm::sim

// Cost of the turn detection and the heading fusion at their live rates: one call per sensor sample
// (about one hundred a second) and one per engine cook step (two a second), diagnostics silenced.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <random>
#include <vector>

#include "wren/compass/CompassSensorData.h"
#include "wren/gyroscope/GyroMaster.h"
#include "wren/gyroscope/GyroSensorData.h"
#include "wren/heading/DeviceMotionSensorData.h"
#include "wren/heading/HeadingMaster.h"
#include "wren/heading/Step.h"
#include "wren/helpers/Clock.h"
#include "wren/helpers/DiagnosticSink.h"
#include "wren/settings/Settings.h"

namespace {

using namespace algorithm;
using namespace algorithm::settings;

constexpr double kSampleStep = 0.01; // s
constexpr int kSamplesPerCook = 50;  // a cook step every 0.5 s
constexpr int kSignalSamples = 6000; // one minute, repeated

struct Silenced {
  Silenced() : previous(helpers::setDiagnosticStream(nullptr)) {}
  ~Silenced() { helpers::setDiagnosticStream(previous); }
  std::ostream *previous;
};

// A minute of rotation rates: standing with noise, 90-degree turns at 60 degrees per second either way.
std::vector<double> rotationRates() {
  std::mt19937 random(11u);
  std::vector<double> rates;
  rates.reserve(kSignalSamples);
  for (int i = 0; i < kSignalSamples; ++i) {
    const int phase = i % 1000; // a turn every 10 s
    const double turning = phase < 150 ? ((i / 1000) % 2 == 0 ? 60.0 : -60.0) : 0.0;
    const double noise = (static_cast<double>(random()) / 4294967296.0 - 0.5) * 4;
    rates.push_back(-(turning + noise) * 0.017453292519943295);
  }
  return rates;
}

// One sample, 0.01 s after the last, cycling through the rates.
void feedNextRate(gyroscope::GyroMaster &master, helpers::VirtualClock &clock,
                  const std::vector<double> &rates, std::size_t &i) {
  clock.advance(kSampleStep);
  gyroscope::GyroSensorData sample{0, 0, rates[i]};
  master.feedData(FeedWithGyroSensorData, &sample);
  i = (i + 1) % rates.size();
}

void BM_GyroMasterPerSample(benchmark::State &state) {
  Silenced silenced;
  helpers::VirtualClock clock(1'700'000'000.0);
  Settings settings;
  gyroscope::GyroMaster master(&settings);
  const std::vector<double> rates = rotationRates();
  std::size_t i = 0;
  for (auto _ : state) {
    feedNextRate(master, clock, rates, i);
    if (i % kSamplesPerCook == 0) {
      while (!master.notifications.dequeue().isClear()) {
      }
    }
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_GyroMasterPerSample);

// The cook step's drain of the notification queue, after half a second of samples.
void BM_GyroMasterPerCookStep(benchmark::State &state) {
  Silenced silenced;
  helpers::VirtualClock clock(1'700'000'000.0);
  Settings settings;
  gyroscope::GyroMaster master(&settings);
  const std::vector<double> rates = rotationRates();
  std::size_t i = 0;
  for (auto _ : state) {
    for (int k = 0; k < kSamplesPerCook; ++k) {
      feedNextRate(master, clock, rates, i);
    }
    // Timed by hand: pausing the benchmark's own timer costs more than the drain itself.
    const auto start = std::chrono::steady_clock::now();
    gyroscope::GyroNotification cooked;
    for (gyroscope::GyroNotification n = master.notifications.dequeue(); !n.isClear();
         n = master.notifications.dequeue()) {
      if (n.type == gyroscope::TURN_COMPLETE) {
        cooked = n;
        break;
      }
    }
    benchmark::DoNotOptimize(cooked);
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
}
BENCHMARK(BM_GyroMasterPerCookStep)->UseManualTime();

void BM_HeadingMasterPerSample(benchmark::State &state) {
  Silenced silenced;
  helpers::VirtualClock clock(1'700'000'000.0);
  Settings settings;
  heading::HeadingMaster master(&settings);
  compass::CompassSensorData compassSample;
  compassSample.trueHeading = 30;
  compassSample.headingAccuracy = 5;
  heading::DeviceMotionSensorData motion;
  double yaw = 0;
  std::uint64_t n = 0;
  for (auto _ : state) {
    clock.advance(kSampleStep);
    yaw += 0.001;
    motion.values[heading::DeviceMotionSensorData::kYaw] = yaw > 3.14 ? (yaw = -3.14) : yaw;
    master.feedData(FeedWithDeviceMotionData, &motion);
    if (++n % 10 == 0) { // the compass comes about ten times a second
      master.feedData(FeedWithCompassSensorData, &compassSample);
    }
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_HeadingMasterPerSample);

// What the cook step asks of the heading master while the user walks: the heartbeat, the cooked
// heading, the walking correction, and the route step the run hands over.
void BM_HeadingMasterPerCookStep(benchmark::State &state) {
  Silenced silenced;
  helpers::VirtualClock clock(1'700'000'000.0);
  Settings settings;
  heading::HeadingMaster master(&settings);
  compass::CompassSensorData compassSample;
  compassSample.trueHeading = 95;
  compassSample.headingAccuracy = 5;
  master.feedData(FeedWithCompassSensorData, &compassSample);
  heading::DeviceMotionSensorData motion;
  master.feedData(FeedWithDeviceMotionData, &motion);
  std::mt19937 random(5u);
  const gyroscope::GyroNotification standing;
  double walked = 0;
  for (auto _ : state) {
    clock.advance(0.5);
    walked = walked > 30 ? 0 : walked + 0.7;
    const double bearing = 90 + (static_cast<double>(random()) / 4294967296.0 - 0.5) * 6;
    master.heartbeat(standing);
    double heading = master.getCookedHeading();
    heading = master.correctCompassHeadingBaseOnOrangeDot(walked, bearing, 90, 1);
    benchmark::DoNotOptimize(heading);
    Step step(MT_WALKING, heading);
    master.feedData(FeedWithRouteCooked, &step);
  }
}
BENCHMARK(BM_HeadingMasterPerCookStep);

} // namespace

BENCHMARK_MAIN();

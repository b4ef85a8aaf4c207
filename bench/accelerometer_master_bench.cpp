// Cost of the motion master at the engine's rates: samples arrive 100 a second and a cook step runs
// twice a second, so each step classifies 50 samples. The samples are a seeded walk, made up front.
// Diagnostic text is silenced, as in replay; one case keeps a reading sink to show what its text costs.

#include <benchmark/benchmark.h>

#include <chrono>
#include <ostream>
#include <vector>

#include "wren/accelerometer/AccelerometerMaster.h"
#include "wren/helpers/Clock.h"
#include "wren/helpers/DiagnosticSink.h"
#include "wren/rawestimates/FeedPayload.h"
#include "wren/settings/Settings.h"
#include "wrentest/AccelerometerSignal.h"

namespace {

using algorithm::FeedPayload;
using algorithm::accelerometer::AccelerometerMaster;
using algorithm::accelerometer::AccelerometerSensorData;
using Clock = std::chrono::steady_clock;

constexpr int kSamplesPerStep = 50;
constexpr int kSteps = 64; // a cycle of half-second steps through the prepared walk

std::vector<AccelerometerSensorData> walk() {
  algorithm::wrentest::AccelerometerSignal signal(7);
  std::vector<AccelerometerSensorData> samples;
  for (int i = 0; i < kSamplesPerStep * kSteps; ++i) {
    samples.push_back(i % (kSamplesPerStep * 16) < kSamplesPerStep * 12 ? signal.walking()
                                                                        : signal.standing());
  }
  return samples;
}

// Runs the engine's half-second step (its samples, then the cook step) and times the share chosen.
enum class Timed { Samples, CookStep, Both };

void runSteps(benchmark::State &state, Timed timed, std::ostream *sink) {
  std::ostream *previous = algorithm::helpers::setDiagnosticStream(sink);
  algorithm::helpers::VirtualClock clock(1700000000.0);
  algorithm::settings::Settings settings;
  AccelerometerMaster master(&settings);
  std::vector<AccelerometerSensorData> samples = walk();
  std::size_t next = 0;
  std::int64_t fed = 0;
  std::int64_t cooked = 0;
  for (auto _ : state) {
    clock.advance(0.5); // samples carry no time: only the cook step reads the clock
    const Clock::time_point start = Clock::now();
    for (int i = 0; i < kSamplesPerStep; ++i) {
      master.feedData(algorithm::settings::FeedWithAccelerometerSensorData, FeedPayload{&samples[next++]});
    }
    next %= samples.size();
    const Clock::time_point fedAt = Clock::now();
    benchmark::DoNotOptimize(master.getCookedAccelerometerData());
    const Clock::time_point end = Clock::now();
    const Clock::time_point from = timed == Timed::CookStep ? fedAt : start;
    const Clock::time_point to = timed == Timed::Samples ? fedAt : end;
    state.SetIterationTime(std::chrono::duration<double>(to - from).count());
    fed += kSamplesPerStep;
    ++cooked;
  }
  if (timed == Timed::Samples) {
    state.counters["per_sample"] = benchmark::Counter(
        static_cast<double>(fed), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  } else {
    state.counters["per_cook_step"] = benchmark::Counter(
        static_cast<double>(cooked), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  }
  algorithm::helpers::setDiagnosticStream(previous);
}

// 50 samples fed, timed together; per_sample is one sample's share.
void BM_AccelerometerSamples(benchmark::State &state) { runSteps(state, Timed::Samples, nullptr); }
BENCHMARK(BM_AccelerometerSamples)->UseManualTime();

// One cook step over 50 samples: classification, queue and smoothing.
void BM_AccelerometerCookStep(benchmark::State &state) { runSteps(state, Timed::CookStep, nullptr); }
BENCHMARK(BM_AccelerometerCookStep)->UseManualTime();

// Half a second of engine time: 50 samples and their cook step.
void BM_AccelerometerHalfSecond(benchmark::State &state) { runSteps(state, Timed::Both, nullptr); }
BENCHMARK(BM_AccelerometerHalfSecond)->UseManualTime();

// The cook step with somebody reading the diagnostic text (written to a stream that drops it): the
// queue's log is formatted on every step.
void BM_AccelerometerCookStepLogged(benchmark::State &state) {
  std::ostream discard(nullptr);
  runSteps(state, Timed::CookStep, &discard);
}
BENCHMARK(BM_AccelerometerCookStepLogged)->UseManualTime();

// A long lock without cook steps: every sample replaces the oldest of the full window.
void BM_AccelerometerSampleIntoFullWindow(benchmark::State &state) {
  std::ostream *previous = algorithm::helpers::setDiagnosticStream(nullptr);
  algorithm::settings::Settings settings;
  AccelerometerMaster master(&settings);
  std::vector<AccelerometerSensorData> samples = walk();
  std::size_t next = 0;
  for (auto _ : state) {
    master.setRawAccelerometerData(samples[next]);
    next = next + 1 == samples.size() ? 0 : next + 1;
  }
  benchmark::DoNotOptimize(master.getModel().history().size());
  algorithm::helpers::setDiagnosticStream(previous);
}
BENCHMARK(BM_AccelerometerSampleIntoFullWindow);

} // namespace

BENCHMARK_MAIN();

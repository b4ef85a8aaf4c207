// Cost of one engine tick on the synthetic venue with Beryl and Audit, as the SDK bridge sets them
// up: the half second's inputs (100 Hz motion samples, 10 Hz compass, one chirp batch), then one
// cook and one run, walking the corridor with green dots. The walk is made up front; the engine reads
// each chirp batch once, so a new walk and a new engine are made (untimed) when the walk runs out.
// Diagnostic text is silenced, as in replay.

#include <benchmark/benchmark.h>

#include <memory>

#include "wren/engine/Algorithm.h"
#include "wren/graph/Graph.h"
#include "wren/helpers/Clock.h"
#include "wren/helpers/DiagnosticSink.h"
#include "wren/settings/Settings.h"
#include "wrentest/BridgeSettings.h"
#include "wrentest/QuietListener.h"
#include "wrentest/SyntheticVenue.h"
#include "wrentest/SyntheticWalk.h"

namespace {

using namespace algorithm;

using wrentest::QuietListener;

// One engine over the venue with its registered beacons and the lower floor's reference.
struct Engine {
  explicit Engine(const wrentest::SyntheticVenue &venue)
      : graph(&settings), reference(venue.referenceByText(wrentest::SyntheticVenue::kLowerFloorId)) {
    wrentest::applyBridgeSettings(settings, venue);
    venue.loadGraph(graph);
    beacons = venue.loadBeacons(&settings.BeaconFamilies);
    algorithm = std::make_unique<Algorithm>(&graph, &listener, &settings);
    algorithm->feedData(settings::FeedWithBeaconList, &beacons.list);
    algorithm->feedData(settings::FeedWithBeaconFloor, &reference);
  }
  ~Engine() { algorithm.reset(); }

  settings::Settings settings;
  graph::Graph graph;
  helpers::ParsedBeacons beacons;
  beacons::FingerprintFloorData reference;
  QuietListener listener;
  std::unique_ptr<Algorithm> algorithm;
};

wrentest::WalkPlan corridorWalk() {
  // Along the floor's U and back, twice: straight legs and turns in both directions.
  wrentest::WalkPlan plan;
  plan.startAt(11).stand(6.0);
  for (int lap = 0; lap < 2; ++lap) {
    plan.walkTo(12).walkTo(13).walkTo(14).walkTo(15).walkTo(14).walkTo(13).walkTo(12).walkTo(11);
  }
  return plan;
}

void BM_EngineTickWalking(benchmark::State &state) {
  std::ostream *previous = helpers::setDiagnosticStream(nullptr);
  helpers::VirtualClock clock(1.7e9);
  const wrentest::SyntheticVenue venue;
  std::unique_ptr<wrentest::SyntheticWalk> walk;
  std::unique_ptr<Engine> engine;
  std::size_t next = 0;
  // One tick: its inputs in time order, then cook and run at the tick's time.
  const auto play = [&](const wrentest::Tick &tick) {
    for (const wrentest::FeedEvent &feed : tick.feeds) {
      clock.set(feed.time);
      engine->algorithm->feedData(feed.type, feed.payload);
    }
    clock.set(tick.time);
    engine->algorithm->cookAlgorithmInput();
    engine->algorithm->runAlgorithm();
  };
  const auto restart = [&] {
    clock.set(1.7e9);
    walk = std::make_unique<wrentest::SyntheticWalk>(venue, corridorWalk());
    engine = std::make_unique<Engine>(venue);
    // The first ticks stand still and seed the green dots; they are not timed.
    for (next = 0; next < 12; ++next) {
      play(walk->ticks()[next]);
    }
  };
  restart();
  for (auto _ : state) {
    if (next == walk->ticks().size()) {
      state.PauseTiming();
      restart();
      state.ResumeTiming();
    }
    play(walk->ticks()[next++]);
  }
  state.counters["greenDots"] = static_cast<double>(engine->algorithm->getGreenDots().size());
  helpers::setDiagnosticStream(previous);
}
BENCHMARK(BM_EngineTickWalking)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();

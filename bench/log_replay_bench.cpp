// Engine log throughput: reading a log of 10,000 records, and replaying a recorded 10-minute walk
// through the synthetic venue on the virtual clock into a fresh engine, beside the same walk fed live.
// The whole replay tool on that walk (its log and venue read from files, the CSV written) is measured
// beside the bare parse of the same log.
// The rate counter "walk_s_per_s" is seconds of walk run per second: the speed as a multiple of real
// time. Record times are local time: TZ set (TZ=UTC) spares the C library a look at the zone file
// for every time stamp read.
// Diagnostic text is silenced, as in replay.

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "wren-replay/ReplayOptions.h"
#include "wren-replay/ReplaySession.h"
#include "wren-replay/SyntheticVenueDirectory.h"

#include "wren/diagnostic/LogFile.h"
#include "wren/diagnostic/LoggingHelper.h"
#include "wren/helpers/Clock.h"
#include "wren/helpers/DiagnosticSink.h"
#include "wrentest/SyntheticVenue.h"
#include "wrentest/SyntheticWalk.h"
#include "wrentest/VenueEngineHost.h"

namespace {

using namespace algorithm;
using algorithm::wrentest::SyntheticVenue;
using algorithm::wrentest::SyntheticWalk;
using algorithm::wrentest::WalkPlan;

constexpr double kStart = 1.7e9;
constexpr double kWalkSeconds = 600.0;

// Up and down the lower floor's corridor, then standing until ten minutes are full.
WalkPlan tenMinutePlan(const SyntheticVenue &venue) {
  WalkPlan plan;
  plan.startAt(11).stand(5.0);
  for (int lap = 0; lap < 4; ++lap) {
    plan.walkTo(12).walkTo(13).walkTo(14).walkTo(15).walkTo(14).walkTo(13).walkTo(12).walkTo(11);
  }
  const double walked = SyntheticWalk(venue, plan).duration();
  return walked < kWalkSeconds ? plan.stand(kWalkSeconds - walked) : plan;
}

// The walk's log, recorded while an engine runs it.
std::string recordedLog(const SyntheticVenue &venue, const WalkPlan &plan) {
  helpers::VirtualClock clock(kStart);
  const SyntheticWalk walk(venue, plan);
  diagnostic::LoggingHelper recorder(nullptr, nullptr);
  recorder.createFile("Synthetic", 1, SyntheticVenue::kLowerFloorId, "bench", "", "", "", "");
  recorder.setLoggingMode(diagnostic::LM_RECORDING);
  algorithm::wrentest::VenueEngineHost host(venue);
  host.play(walk, clock, &recorder);
  return recorder.logFileToString();
}

// The header and the first 10,000 records of the log.
std::string firstRecords(const std::string &log, std::size_t records) {
  std::size_t end = 0;
  for (std::size_t line = 0; line < 12 + records && end != std::string::npos; ++line) {
    end = log.find('\n', end + 1);
  }
  return end == std::string::npos ? log : log.substr(0, end + 1);
}

class Replay : public diagnostic::PlaybackListener, public diagnostic::PlaybackStatusWrapper {
public:
  void onIterationPlayed(int) override {}
  void onPlaybackFinished() override {}
  void onPlaybackError(const std::string &) override {}
  bool isPlaybackRunning() override { return true; }
};

struct Fixture {
  Fixture()
      : previous(helpers::setDiagnosticStream(nullptr)), plan(tenMinutePlan(venue)),
        log(recordedLog(venue, plan)) {}
  ~Fixture() { helpers::setDiagnosticStream(previous); }
  std::ostream *previous;
  SyntheticVenue venue;
  WalkPlan plan;
  std::string log;
};

Fixture &fixture() {
  static Fixture shared;
  return shared;
}

// Parses a log text from memory on every iteration.
void parseLog(benchmark::State &state, const std::string &text) {
  std::size_t records = 0;
  for (auto _ : state) {
    const diagnostic::LogFile file("walk.txt", text);
    records = file.getLogRecords()->size();
    benchmark::DoNotOptimize(records);
  }
  state.counters["records"] = static_cast<double>(records);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * records));
}

void BM_ParseLog10kRecords(benchmark::State &state) { parseLog(state, firstRecords(fixture().log, 10000)); }
BENCHMARK(BM_ParseLog10kRecords)->Unit(benchmark::kMillisecond);

void BM_ReplayTenMinuteWalk(benchmark::State &state) {
  Fixture &shared = fixture();
  diagnostic::LogFile file("walk.txt", shared.log);
  double walkSeconds = 0;
  for (auto _ : state) {
    state.PauseTiming();
    helpers::VirtualClock clock(kStart);
    auto host = std::make_unique<algorithm::wrentest::VenueEngineHost>(shared.venue);
    Replay replay;
    diagnostic::LoggingHelper player(&replay, &replay);
    state.ResumeTiming();
    player.startVirtualPlayback(&file, &host->engine(), clock, diagnostic::LoggingHelper::playAllIterations);
    walkSeconds = clock.now() - kStart;
    state.PauseTiming();
    host.reset();
    state.ResumeTiming();
  }
  state.counters["walk_s"] = walkSeconds;
  state.counters["iterations_played"] = file.getTotalPlaybackIterations();
  state.counters["walk_s_per_s"] =
      benchmark::Counter(walkSeconds * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ReplayTenMinuteWalk)->Unit(benchmark::kMillisecond);

// The same walk fed straight to an engine, without a log: what the replay costs beyond the engine.
void BM_LiveTenMinuteWalk(benchmark::State &state) {
  Fixture &shared = fixture();
  for (auto _ : state) {
    state.PauseTiming();
    helpers::VirtualClock clock(kStart);
    const SyntheticWalk walk(shared.venue, shared.plan); // the engine changes chirp batches it reads
    auto host = std::make_unique<algorithm::wrentest::VenueEngineHost>(shared.venue);
    state.ResumeTiming();
    host->play(walk, clock, nullptr);
    state.PauseTiming();
    host.reset();
    state.ResumeTiming();
  }
  state.counters["walk_s_per_s"] =
      benchmark::Counter(kWalkSeconds * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_LiveTenMinuteWalk)->Unit(benchmark::kMillisecond);

// The walk's venue directory and log file, as the replay tool reads them.
struct ToolFiles {
  ToolFiles() {
    std::filesystem::create_directories(venue);
    wrenreplay::writeSyntheticVenueDirectory(fixture().venue, venue);
    std::ofstream(log, std::ios::binary | std::ios::trunc) << fixture().log;
  }
  ~ToolFiles() {
    std::error_code ignored;
    std::filesystem::remove_all(directory, ignored);
  }
  std::filesystem::path directory =
      std::filesystem::temp_directory_path() / ("log_replay_bench-" + std::to_string(::getpid()));
  std::filesystem::path venue = directory / "venue";
  std::filesystem::path log = directory / "walk.log";
};

ToolFiles &toolFiles() {
  static ToolFiles shared;
  return shared;
}

// The bare parse of the walk's log, from its text in memory.
void BM_ParseTenMinuteWalkLog(benchmark::State &state) { parseLog(state, fixture().log); }
BENCHMARK(BM_ParseTenMinuteWalkLog)->Unit(benchmark::kMillisecond);

// What `wren-replay --venue DIR --log FILE` does with the walk: read and check the log and the venue,
// set an engine up, replay every cycle and write its CSV row.
void BM_ReplayToolTenMinuteWalk(benchmark::State &state) {
  const ToolFiles &files = toolFiles();
  wrenreplay::ReplayOptions options;
  options.venueDirectory = files.venue.string();
  options.logPath = files.log.string();
  std::ostringstream warnings;
  int played = 0;
  for (auto _ : state) {
    std::ostringstream csv;
    wrenreplay::ReplaySession session(options, warnings);
    played = session.play(csv);
    benchmark::DoNotOptimize(csv.tellp());
  }
  if (!warnings.str().empty()) {
    state.SkipWithError(warnings.str().c_str());
  }
  state.counters["iterations_played"] = played;
  state.counters["walk_s_per_s"] =
      benchmark::Counter(kWalkSeconds * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ReplayToolTenMinuteWalk)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();

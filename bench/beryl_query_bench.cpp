// One Beryl query (condense the chirp windows and match them against the floor's reference) on a
// reference of 2,000 surveyed points with 40 beacons each, next to a plain loop that scores every
// point against the same condensed chirps by the same rules (signal distance, the two loudest
// beacons, the unheard last beacon, placeholders at -95 dBm). The query's extra cost over the loop is
// its bookkeeping: windows, condensing, radius, sorting, clusters and the answer.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "wren/beacons/BeaconReadingPtrList.h"
#include "wren/beacons/BerylMaster.h"
#include "wren/beacons/FingerprintFloorData.h"
#include "wren/graph/Geometry.h"
#include "wren/helpers/Clock.h"
#include "wren/helpers/DiagnosticSink.h"
#include "wren/helpers/NumberFormat.h"
#include "wren/settings/Settings.h"

namespace {

namespace beacons = algorithm::beacons;
namespace graph = algorithm::graph;
namespace settings = algorithm::settings;

constexpr const char *kUuid = "5A4BCFCE-174E-4BAC-A814-092E77F6B7E5";
constexpr int kRows = 50; // surveyed points: 50 x 40, 1 m apart
constexpr int kColumns = 40;
constexpr int kBeaconRows = 8; // beacons: 8 x 5, every point hears all 40
constexpr int kBeaconColumns = 5;
constexpr double kLatitude = 52.52;
constexpr double kLongitude = 13.405;
constexpr double kLatitudeStep = 0.000009; // about 1 m
constexpr double kLongitudeStep = 0.0000148;

graph::IndoorLocation pointAt(double row, double column) {
  return graph::IndoorLocation(kLatitude + row * kLatitudeStep, kLongitude + column * kLongitudeStep);
}

graph::IndoorLocation beaconAt(int minor) {
  const int index = minor - 1;
  return pointAt(3.0 + 6.5 * (index / kBeaconColumns), 3.0 + 8.5 * (index % kBeaconColumns));
}

// Log-distance signal with a fixed ripple, so that neighbouring points differ.
float rssiAt(const graph::IndoorLocation &where, int minor, unsigned salt) {
  const double metres = std::hypot(algorithm::helpers::computeDistance2D(where, beaconAt(minor)), 2.5);
  const unsigned hash = (salt * 2654435761u) ^ (static_cast<unsigned>(minor) * 40503u);
  const double ripple = static_cast<double>(hash % 41) / 10.0 - 2.0;
  return static_cast<float>(
      std::max(-99.0, std::round((-59.0 - 20.0 * std::log10(metres) + ripple) * 10) / 10));
}

std::string referenceText() {
  std::string json = "{\"data\": [";
  bool first = true;
  for (int row = 0; row < kRows; ++row) {
    for (int column = 0; column < kColumns; ++column) {
      const graph::IndoorLocation point = pointAt(row, column);
      const std::string location =
          "\"location\": {\"latitude\": " + algorithm::helpers::formatFixed(point.latitude, 7) +
          ", \"longitude\": " + algorithm::helpers::formatFixed(point.longitude, 7) + "}}";
      for (int minor = 1; minor <= kBeaconRows * kBeaconColumns; ++minor) {
        json += first ? "" : ",";
        first = false;
        json += "{\"rssi\": " +
                algorithm::helpers::formatFixed(rssiAt(point, minor, row * kColumns + column), 1) +
                ", \"beaconId\": \"" + kUuid + ".100." + std::to_string(minor) + "\", " + location;
      }
    }
  }
  return json + "]}";
}

// What the phone hears near the last beacon, so that no point is left out by its last beacon and
// every point goes through the whole scoring.
std::unique_ptr<beacons::BeaconReadingPtrList> heardBatch(unsigned step) {
  auto batch = std::make_unique<beacons::BeaconReadingPtrList>(beacons::BeaconReadingPtrList::Owning);
  const graph::IndoorLocation here = pointAt(47.3, 36.6);
  for (int minor = 1; minor <= kBeaconRows * kBeaconColumns; ++minor) {
    batch->push_back(std::make_unique<beacons::BeaconReading>(
        kUuid, std::uint16_t{100}, static_cast<std::uint16_t>(minor), rssiAt(here, minor, 7000 + step % 5),
        -1.0f, settings::BPT_Unknown));
  }
  return batch;
}

// A master with the reference loaded and a stationary window of 30 one-second steps of chirps.
struct Scene {
  algorithm::helpers::VirtualClock clock{1'000'000.0};
  settings::Settings settings;
  std::unique_ptr<algorithm::BerylMaster> master;
  unsigned step = 0;

  Scene() {
    master = std::make_unique<algorithm::BerylMaster>(&settings);
    beacons::FingerprintFloorData floor(referenceText(), 101, settings::FRF_JSON_TEXT);
    master->feedData(settings::FeedWithBeaconFloor, &floor);
    for (int i = 0; i < 30; ++i) {
      feedStep();
      master->getCookedEstimatedLocation();
    }
  }
  void feedStep() {
    clock.advance(1.0);
    const auto batch = heardBatch(step++);
    master->feedData(settings::FeedWithBeaconChirps, batch.get());
  }
};

void BM_BerylQuery(benchmark::State &state) {
  Scene scene;
  for (auto _ : state) {
    state.PauseTiming();
    scene.feedStep();
    state.ResumeTiming();
    benchmark::DoNotOptimize(scene.master->getCookedEstimatedLocation());
  }
  state.counters["points"] = static_cast<double>(scene.master->referenceBuckets.size());
  state.counters["answered"] = scene.master->lastReturnedLocation.isValid() ? 1 : 0;
}

// The same scoring written as a plain loop over the reference's buckets.
void plainScores(const beacons::FingerprintBucketList &reference,
                 const std::vector<beacons::BeaconReading> &heard, std::vector<double> &scores) {
  scores.clear();
  const auto squared = [](float reference, float heard) {
    const float difference = std::fabs(reference) - std::fabs(heard);
    return static_cast<double>(difference) * static_cast<double>(difference);
  };
  for (const beacons::FingerprintBucket *bucket : reference) {
    if (bucket->findReadingForBeacon(heard[0].identification) == nullptr ||
        bucket->findReadingForBeacon(heard[1].identification) == nullptr) {
      continue;
    }
    double score = 0.0;
    for (const beacons::BeaconReading &reading : heard) {
      const beacons::FingerprintReading *surveyed = bucket->findReadingForBeacon(reading.identification);
      score += squared(surveyed == nullptr ? -95.0f : surveyed->reading.rssi, reading.rssi);
    }
    bool excluded = false;
    std::size_t index = 0;
    for (const auto &[identification, surveyed] : bucket->readings) {
      const bool isHeard =
          std::any_of(heard.begin(), heard.end(), [&](const beacons::BeaconReading &reading) {
            return reading.identification == identification;
          });
      if (!isHeard) {
        if (++index == bucket->readings.size()) {
          excluded = true;
          break;
        }
        score += squared(surveyed->reading.rssi, -95.0f);
        continue;
      }
      ++index;
    }
    if (!excluded) {
      scores.push_back(std::sqrt(score));
    }
  }
}

void BM_PlainScoringLoop(benchmark::State &state) {
  Scene scene;
  scene.feedStep();
  scene.master->getCookedEstimatedLocation();
  std::vector<beacons::BeaconReading> heard;
  for (const beacons::BeaconReading &reading : scene.master->readingsToCompute) {
    if ((reading.flags & beacons::BeaconReading::kPlaceholderFlag) == 0) {
      heard.push_back(reading);
    }
  }
  std::vector<double> scores;
  for (auto _ : state) {
    plainScores(scene.master->referenceBuckets, heard, scores);
    benchmark::DoNotOptimize(*std::min_element(scores.begin(), scores.end()));
  }
  state.counters["scored"] = static_cast<double>(scores.size());
}

BENCHMARK(BM_BerylQuery)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainScoringLoop)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv) {
  // Diagnostic text stays out of the timings.
  algorithm::helpers::setDiagnosticStream(nullptr);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
    return 1;
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

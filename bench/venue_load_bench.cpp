// Load times of the venue JSON readers on a large generated venue, each next to a bare RapidJSON
// parse of the same text, so that the cost of the reader over the parse can be read off directly.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

#include "rapidjson/document.h"
#include "rapidjson/filereadstream.h"
#include "wren/beacons/BeaconFamilies.h"
#include "wren/beacons/FingerprintBucketList.h"
#include "wren/graph/FloorIDMap.h"
#include "wren/graph/Graph.h"
#include "wren/helpers/DiagnosticSink.h"
#include "wren/helpers/NumberFormat.h"
#include "wren/settings/Settings.h"
#include "wren/venue/Parser.h"

namespace {

using algorithm::helpers::formatFixed;
using algorithm::helpers::Parser;

// Keep kNodes a multiple of kFloors: the generators put node i on floor i % kFloors, and the wrap
// modulo kNodes in the edges keeps the floor only if the division is exact.
constexpr int kNodes = 10000;
constexpr int kEdges = 12000;
constexpr int kBeacons = 500;
constexpr int kReadings = 100000;
constexpr int kFloors = 10;
constexpr int kReadingsPerPoint = 20;
constexpr const char *kUuid = "5A4BCFCE-174E-4BAC-A814-092E77F6B7E5";

// Seven decimals keep each 1e-6 degree step distinct: step 3 from 52.5 gives 52.5000030.
std::string coordinate(double base, int step) { return formatFixed(base + step * 1e-6, 7); }

// A venue document: the root's "data" array of `count` elements, one a line.
template <typename Element> std::string dataDocument(int count, Element element) {
  std::string json = "{\"data\": [\n";
  for (int i = 0; i < count; ++i) {
    // The comma goes before each element but the first, so the array has no trailing comma, which
    // strict JSON rejects.
    if (i > 0) {
      json += ",\n";
    }
    json += element(i);
  }
  return json + "\n]}";
}

const std::string &nodesText() {
  // Built on the first call and kept, so the repeated runs the library makes to settle its
  // iteration count share one text.
  static const std::string text = dataDocument(kNodes, [](int i) {
    // Ids are 1-based while the floor comes from the 0-based index: i = 200 gives id 201 on floor
    // 100 with portal "P2". Only every hundredth node has a portal id, which puts all of them on
    // level 0; the others carry an empty string.
    const int floor = i % kFloors;
    return "{\"id\": " + std::to_string(i + 1) + ", \"name\": \"N" + std::to_string(i + 1) +
           "\", \"description\": \"corridor\", \"portalId\": \"" +
           (i % 100 == 0 ? "P" + std::to_string(i / 100) : std::string()) +
           "\", \"location\": {\"latitude\": " + coordinate(52.5, i) +
           ", \"longitude\": " + coordinate(13.4, i) + "}, \"floorId\": " + std::to_string(100 + floor) +
           ", \"level\": " + std::to_string(floor) + "}";
  });
  return text;
}

const std::string &edgesText() {
  static const std::string text = dataDocument(kEdges, [](int i) {
    // Chains within a floor, then cross links further along the same floor.
    const int start = i % (kNodes - kFloors);
    // The first 9,990 edges join each node to the next one on its floor, ten indices on. The
    // remaining 2,010 start again from index 0 and reach three nodes ahead: i = 9995 gives start 5
    // and end 35, so ids 6 and 36 on floor 105. Each end stays below kNodes, so every edge names
    // nodes that nodesText() defines.
    const int end = i < kNodes - kFloors ? start + kFloors : (start + 3 * kFloors) % kNodes;
    return "{\"id\": " + std::to_string(i + 1) + ", \"startPointId\": " + std::to_string(start + 1) +
           ", \"endPointId\": " + std::to_string(end + 1) +
           ", \"floorId\": " + std::to_string(100 + start % kFloors) + "}";
  });
  return text;
}

const std::string &beaconsText() {
  static const std::string text = dataDocument(kBeacons, [](int i) {
    // The major changes every 100 beacons, giving 100 to 104, while the minor runs on from 0 to
    // 499. referenceText() builds its beacon ids by the same rule, so change both together.
    return std::string("{\"uuid\": \"") + kUuid + "\", \"major\": " + std::to_string(100 + i / 100) +
           ", \"minor\": " + std::to_string(i) + ", \"id\": " + std::to_string(1000 + i) + ", \"name\": \"B" +
           std::to_string(i) + "\", \"latitude\": " + coordinate(52.5, i * 7) +
           ", \"longitude\": " + coordinate(13.4, i * 7) +
           ", \"floorId\": " + std::to_string(100 + i % kFloors) +
           ", \"floorLevel\": " + std::to_string(i % kFloors) +
           ", \"avgRSSIAtOneMeter\": -59, \"deploymentHeight\": 2.5, \"attenuation\": 2.0, \"isPortal\": " +
           (i % 50 == 0 ? "true" : "false") + "}";
  });
  return text;
}

const std::string &referenceText() {
  static const std::string text = dataDocument(kReadings, [](int i) {
    const int point = i / kReadingsPerPoint;
    // Each of the 5,000 points hears 20 consecutive beacons, wrapping at the end of the list. For
    // i = 9999 the point is 499 and the beacon (499 + 19) % 500 = 18, written as major 100, minor
    // 18. No beacon repeats within a point as long as kReadingsPerPoint does not exceed kBeacons.
    const int beacon = (point + i % kReadingsPerPoint) % kBeacons;
    // Signal strengths cycle from -50 down to -94. The heading depends on the point alone, so all
    // 20 readings of a point share it.
    return "{\"rssi\": " + std::to_string(-50 - i % 45) +
           ", \"heading\": " + std::to_string((point * 90) % 360) +
           ", \"chirpCount\": " + std::to_string(5 + i % 7) + ", \"beaconId\": \"" + kUuid + "." +
           std::to_string(100 + beacon / 100) + "." + std::to_string(beacon) +
           "\", \"location\": {\"latitude\": " + coordinate(52.5, point) +
           ", \"longitude\": " + coordinate(13.4, point) + "}}";
  });
  return text;
}

const std::string &floorMapText() {
  static const std::string text = [] {
    // This document is a bare array without the "data" root, so it cannot go through
    // dataDocument(). Its floor ids, 100 to 109, are those the other generators use.
    std::string json = "[";
    for (int i = 0; i < kFloors; ++i) {
      json += std::string(i ? "," : "") + "{\"floorId\": " + std::to_string(100 + i) +
              ", \"floorLevel\": " + std::to_string(i) + ", \"fingerprintReferenceFile\": \"f" +
              std::to_string(100 + i) + ".json\", \"hierarchyKey\": \"b/f" + std::to_string(i) +
              "\", \"comment\": \"Level " + std::to_string(i) + "\"}";
    }
    return json + "]";
  }();
  return text;
}

// The reference text as a file, removed at exit.
const std::string &referenceFile() {
  static const struct File {
    std::string path;
    File() {
      std::string name = (std::filesystem::temp_directory_path() / "venue_load_bench_XXXXXX").string();
      // mkstemp replaces the X's in place, so it needs the string's own writable buffer, and name
      // holds the real path only after the call.
      const int fd = mkstemp(name.data());
      if (fd < 0) {
        std::abort();
      }
      path = name;
      const std::string &text = referenceText();
      // A short write would leave a truncated document to be timed, so it ends the run.
      if (write(fd, text.data(), text.size()) != static_cast<ssize_t>(text.size())) {
        std::abort();
      }
      close(fd);
    }
    ~File() { std::remove(path.c_str()); }
  } file;
  return file.path;
}

// The readers print their sizes; keep that out of the timings.
struct Quiet {
  // Declare it first in a benchmark: locals are destroyed in reverse order, so the stream comes
  // back only after the settings and lists are gone.
  Quiet() : previous(algorithm::helpers::setDiagnosticStream(nullptr)) {}
  ~Quiet() { algorithm::helpers::setDiagnosticStream(previous); }
  std::ostream *previous;
};

void setBytes(benchmark::State &state, const std::string &text) {
  // Reader and bare parse count the same text size, which makes their bytes per second directly
  // comparable. The casts make the product 64-bit.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(text.size()));
}

template <unsigned Flags> void bareParse(benchmark::State &state, const std::string &text) {
  for (auto _ : state) {
    // A fresh document each time, so no iteration reuses another's memory; its destruction falls
    // inside the timing.
    rapidjson::Document document;
    document.Parse<Flags>(text.c_str());
    benchmark::DoNotOptimize(document.HasParseError());
  }
  setBytes(state, text);
}

void BM_BareParse(benchmark::State &state, const std::string &(*text)()) {
  bareParse<rapidjson::kParseDefaultFlags>(state, text());
}
void BM_BareParseIterative(benchmark::State &state, const std::string &(*text)()) {
  // The iterative flag makes RapidJSON keep its own stack instead of recursing into nested values.
  bareParse<rapidjson::kParseIterativeFlag>(state, text());
}

void BM_parseNodeJSON(benchmark::State &state) {
  const Quiet quiet;
  algorithm::settings::Settings settings;
  for (auto _ : state) {
    auto graph = std::make_unique<algorithm::graph::Graph>(&settings);
    Parser::parseNodeJSON(nodesText(), graph.get());
    // Freeing the graph is left out of the timing, though creating it is included.
    state.PauseTiming();
    graph.reset();
    state.ResumeTiming();
  }
  setBytes(state, nodesText());
}

void BM_parseEdgeJSON(benchmark::State &state) {
  const Quiet quiet;
  algorithm::settings::Settings settings;
  for (auto _ : state) {
    state.PauseTiming();
    auto graph = std::make_unique<algorithm::graph::Graph>(&settings);
    // Edges refer to nodes by id, so each iteration first loads the nodes into a new graph,
    // untimed.
    Parser::parseNodeJSON(nodesText(), graph.get());
    state.ResumeTiming();
    Parser::parseEdgeJSON(edgesText(), graph.get());
    state.PauseTiming();
    graph.reset();
    state.ResumeTiming();
  }
  setBytes(state, edgesText());
}

void BM_parseBeaconJSON(benchmark::State &state) {
  const Quiet quiet;
  algorithm::beacons::BeaconFamilies families;
  auto family = std::make_unique<algorithm::beacons::BeaconFamily>();
  // Every generated beacon carries this uuid; the one family serves all iterations.
  family->uuid = kUuid;
  families.addBeaconFamily(std::move(family));
  for (auto _ : state) {
    // Held on the heap so that reset() can free the result while the timer is paused.
    auto beacons = std::make_unique<algorithm::helpers::ParsedBeacons>(
        Parser::parseBeaconJSON(beaconsText(), &families));
    state.PauseTiming();
    beacons.reset();
    state.ResumeTiming();
  }
  setBytes(state, beaconsText());
}

void BM_parseReferenceJSONtext(benchmark::State &state) {
  const Quiet quiet;
  algorithm::beacons::FingerprintBucketList list;
  for (auto _ : state) {
    Parser::parseReferenceJSONtext(referenceText(), &list);
    state.PauseTiming();
    // The same list takes every iteration's readings, so this call belongs between two parses,
    // outside the timing.
    list.scorch();
    state.ResumeTiming();
  }
  setBytes(state, referenceText());
}

void BM_BareParseFile(benchmark::State &state) {
  // Fetched before the loop, so generating and writing the file is not timed.
  const std::string &path = referenceFile();
  for (auto _ : state) {
    std::FILE *file = std::fopen(path.c_str(), "rb");
    char buffer[65536];
    // The stream refills the 64 KiB buffer as the parser consumes it; opening, reading and closing
    // all count, as the baseline for parsing from a file.
    rapidjson::FileReadStream stream(file, buffer, sizeof buffer);
    rapidjson::Document document;
    document.ParseStream(stream);
    benchmark::DoNotOptimize(document.HasParseError());
    std::fclose(file);
  }
  setBytes(state, referenceText());
}

void BM_parseReferenceJSONfile(benchmark::State &state) {
  const Quiet quiet;
  const std::string &path = referenceFile();
  algorithm::beacons::FingerprintBucketList list;
  for (auto _ : state) {
    Parser::parseReferenceJSONfile(path, &list);
    state.PauseTiming();
    list.scorch();
    state.ResumeTiming();
  }
  setBytes(state, referenceText());
}

void BM_parseUniversalFloorMappingJSONtext(benchmark::State &state) {
  const Quiet quiet;
  for (auto _ : state) {
    // The map is built and destroyed inside the timing.
    algorithm::graph::FloorIDMap map;
    Parser::parseUniversalFloorMappingJSONtext(floorMapText(), &map);
    benchmark::DoNotOptimize(map.size());
  }
  setBytes(state, floorMapText());
}

// The generator is passed as a pointer, so no text is built at registration. Keep each bare parse
// ahead of its reader: it builds the shared text before its own loop, and in a full run the reader
// then finds it ready.
BENCHMARK_CAPTURE(BM_BareParse, nodes, &nodesText)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_BareParseIterative, nodes, &nodesText)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_parseNodeJSON)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_BareParse, edges, &edgesText)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_BareParseIterative, edges, &edgesText)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_parseEdgeJSON)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_BareParse, beacons, &beaconsText)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_BareParseIterative, beacons, &beaconsText)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_parseBeaconJSON)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_BareParse, reference, &referenceText)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_BareParseIterative, reference, &referenceText)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_parseReferenceJSONtext)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareParseFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_parseReferenceJSONfile)->Unit(benchmark::kMillisecond);
// With only ten floors to parse, this pair reports in microseconds.
BENCHMARK_CAPTURE(BM_BareParse, floorMap, &floorMapText)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_parseUniversalFloorMappingJSONtext)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();

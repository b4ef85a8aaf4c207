// lx-sdk-demo: an app's road through the SDK on a desktop. The venue bundle, sealed under a fresh
// key, is served by a loopback server; a managed location manager is made for its URL, started by the
// playback of a recorded sensor session, and every location its delegate receives is printed with its
// error against the walk's truth.
#include <chrono>
#include <exception>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "BundleService.h"
#include "PlaybackRun.h"
#include "WalkReport.h"
#include "lxlocation/platform/desktop/DesktopPlatform.h"
#include "lxlocation/platform/desktop/DesktopRunLoop.h"
#include "wren-accuracy/WalkTrack.h"
#include "wren-replay/BlueDotCsv.h"
#include "wren/graph/IndoorLocation.h"
#include "wren/helpers/DiagnosticSink.h"
#include "wren/helpers/NumberFormat.h"

namespace {

constexpr const char *kUsage =
    "usage: lx-sdk-demo --bundle DIR --recording DIR --truth FILE [--dots FILE]\n"
    "  --bundle DIR     the venue bundle's files\n"
    "  --recording DIR  the sensor recording's five CSV files\n"
    "  --truth FILE     the walk's truth (time,latitude,longitude,floorId)\n"
    "  --dots FILE      also write the locations as blue-dot CSV on the walk's clock\n";

struct Options {
  // An empty string means that the option was not given.
  std::string bundle, recording, truth, dots;
};

// Reads strict name and value pairs. A repeated option keeps its last value, and an unknown name
// throws only after its value has been taken, so a lone unknown name is reported as needing a
// value.
Options parse(int argc, char **argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string name = argv[i];
    if (i + 1 >= argc) {
      throw std::invalid_argument(name + " needs a value");
    }
    // Advances past the value, so the loop's own increment lands on the next option name.
    const std::string value = argv[++i];
    if (name == "--bundle") {
      options.bundle = value;
    } else if (name == "--recording") {
      options.recording = value;
    } else if (name == "--truth") {
      options.truth = value;
    } else if (name == "--dots") {
      options.dots = value;
    } else {
      throw std::invalid_argument("unknown option " + name);
    }
  }
  // Only --dots may be left out. An explicitly empty value counts as missing too.
  if (options.bundle.empty() || options.recording.empty() || options.truth.empty()) {
    throw std::invalid_argument("--bundle, --recording and --truth are required");
  }
  return options;
}

// Replaces an existing file. Each dot is copied into an IndoorLocation because the shared row
// formatter takes that type together with a time.
void writeDots(const std::string &path, const std::vector<accuracy::BlueDot> &dots) {
  std::ofstream out(path, std::ios::trunc);
  out << wrenreplay::kBlueDotCsvHeader << '\n';
  for (const accuracy::BlueDot &dot : dots) {
    algorithm::graph::IndoorLocation location(dot.latitude, dot.longitude);
    location.floorId = dot.floorId;
    // The location stores both confidence figures as float, so the double values are narrowed
    // here.
    location.confidenceFactor = static_cast<float>(dot.confidenceFactor);
    location.confidenceRadius = static_cast<float>(dot.confidenceRadius);
    out << wrenreplay::blueDotCsvRow(dot.time, location) << '\n';
  }
  if (!out) {
    throw std::runtime_error("cannot write " + path);
  }
}

} // namespace

// Exit status 2 means a bad command line and is followed by the usage text; 1 means that the run
// itself failed.
int main(int argc, char **argv) {
  Options options;
  try {
    options = parse(argc, argv);
  } catch (const std::exception &error) {
    std::cerr << "lx-sdk-demo: " << error.what() << "\n" << kUsage;
    return 2;
  }
  // Unreadable directories, a manager that was not made and a playback that overran its limit all
  // arrive here as exceptions and end in status 1.
  try {
    algorithm::helpers::setDiagnosticStream(nullptr);
    lxlocation::desktop::DesktopPlatformOptions platformOptions;
    platformOptions.applicationIdentifier = "lxlocation.sdk-demo";
    platformOptions.http.allowPlainHttp = true; // the loopback server speaks plain http
    const auto platform = lxlocation::desktop::makeDesktopPlatform(platformOptions);
    // Set before the service and the manager are made, since neither is handed a platform as an
    // argument.
    lxlocation::Platform::setShared(platform);
    // The cast is unchecked and relies on the desktop platform's main loop being a DesktopRunLoop;
    // runFor is needed by the pump.
    auto &loop = static_cast<lxlocation::desktop::DesktopRunLoop &>(*platform->mainLoop);
    // Tests the condition before the deadline, so one that already holds succeeds even with zero
    // seconds left. The steady clock keeps the limit unaffected by changes to the system time.
    const lxsdkdemo::Pump pump = [&loop](const std::function<bool()> &condition, double seconds) {
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
      while (!condition()) {
        if (std::chrono::steady_clock::now() >= deadline) {
          return false;
        }
        // Short slices let the condition be tested again about every 20 ms, and the loop must run
        // for its callbacks to be delivered.
        loop.runFor(0.02);
      }
      return true;
    };

    // Read before the server and the manager exist, so an unreadable truth file ends the run
    // early.
    const auto truth = accuracy::readTruthFile(options.truth);
    // Must stay alive through the playback call, because the manager fetches the bundle and the
    // key from it.
    const lxsdkdemo::BundleService service(options.bundle);
    std::cout << "serving the sealed bundle at " << service.bundleURL() << "\n";
    const auto files = lxsdkdemo::recordingFilesIn(options.recording);
    // The playback runs in real time, so its limit follows the walk's length: a 60 s walk gets 90
    // s. An empty truth gives 30 s here and is rejected later by reportWalk.
    const double walkSeconds = truth.empty() ? 0.0 : truth.back().time - truth.front().time;
    const auto run = lxsdkdemo::playRecordingThroughManager(service.bundleURL(), files, *platform->clock,
                                                            pump, walkSeconds + 30.0);
    std::cout << "played back " << files.size() << " files in "
              << algorithm::helpers::formatFixed(run.playbackEnd - run.playbackStart, 1) << " s\n";
    // Delegate errors are printed but do not change the exit status.
    for (const auto &error : run.errors) {
      std::cout << "delegate error " << error.domain << " " << error.code << "\n";
    }
    const auto dots = lxsdkdemo::locationsOnTheWalk(run, truth);
    lxsdkdemo::reportWalk(dots, truth, std::cout);
    if (!options.dots.empty()) {
      writeDots(options.dots, dots);
    }
    lxlocation::Platform::setShared(nullptr);
  } catch (const std::exception &error) {
    std::cerr << "lx-sdk-demo: " << error.what() << "\n";
    return 1;
  }
  return 0;
}

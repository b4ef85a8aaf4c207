// A walk through the synthetic venue recorded through the logging helper while the engine runs, then
// its log's text replayed on the virtual clock into a fresh engine.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "wren/diagnostic/LogFile.h"
#include "wren/diagnostic/LoggingHelper.h"
#include "wren/helpers/Clock.h"
#include "wren/helpers/DiagnosticSink.h"
#include "wrentest/ScopedTimeZone.h"
#include "wrentest/SyntheticVenue.h"
#include "wrentest/SyntheticWalk.h"
#include "wrentest/VenueEngineHost.h"

namespace algorithm::diagnostic {
namespace {

using graph::IndoorLocation;
using wrentest::SyntheticVenue;
using wrentest::SyntheticWalk;
using wrentest::VenueEngineHost;
using wrentest::WalkPlan;

// Notes each replayed cycle's blue dot on the replaying host.
class CycleListener : public PlaybackListener, public PlaybackStatusWrapper {
public:
  explicit CycleListener(VenueEngineHost &host) : host(host) {}
  void onIterationPlayed(int) override { host.cycleDone(); }
  void onPlaybackFinished() override {}
  void onPlaybackError(const std::string &message) override { ADD_FAILURE() << message; }
  bool isPlaybackRunning() override { return true; }
  VenueEngineHost &host;
};

std::vector<IndoorLocation> replay(const SyntheticVenue &venue, LogFile &file, helpers::VirtualClock &clock) {
  VenueEngineHost host(venue);
  CycleListener listener(host);
  LoggingHelper player(&listener, &listener);
  player.startVirtualPlayback(&file, &host.engine(), clock, LoggingHelper::playAllIterations);
  return host.cycles();
}

struct Closeness {
  double maxDistance = 0; // m, over the cycles where both dots are valid
  double medianDistance = 0;
  double floorAgreement = 0; // share of the cycles with the same floor
  std::size_t bothValid = 0;
  std::size_t identical = 0; // cycles whose dots are the same bit for bit
};

Closeness compare(const std::vector<IndoorLocation> &live, const std::vector<IndoorLocation> &replayed) {
  Closeness result;
  std::vector<double> distances;
  std::size_t sameFloor = 0;
  for (std::size_t i = 0; i < live.size(); ++i) {
    sameFloor += live[i].floorId == replayed[i].floorId ? 1 : 0;
    result.identical +=
        live[i].latitude == replayed[i].latitude && live[i].longitude == replayed[i].longitude;
    if (live[i].isValid() && replayed[i].isValid()) {
      distances.push_back(live[i].distanceFrom2D(replayed[i]));
    }
  }
  result.bothValid = distances.size();
  result.floorAgreement = static_cast<double>(sameFloor) / static_cast<double>(live.size());
  if (!distances.empty()) {
    std::sort(distances.begin(), distances.end());
    result.maxDistance = distances.back();
    result.medianDistance = distances[distances.size() / 2];
  }
  return result;
}

class LogReplayEndToEndTest : public ::testing::Test {
protected:
  void SetUp() override { previousSink = helpers::setDiagnosticStream(nullptr); }
  void TearDown() override { helpers::setDiagnosticStream(previousSink); }

  ::wrentest::ScopedTimeZone zone{"UTC"};
  helpers::VirtualClock clock{1.7e9};
  SyntheticVenue venue;
  std::ostream *previousSink = nullptr;
};

// The replay sees the inputs as the log keeps them: six significant digits, the time to the
// millisecond, the device motion's attitude only, the compass without its seventh value, and each
// compass sample twice. So its dots follow the live ones closely but not bit for bit.
TEST_F(LogReplayEndToEndTest, ReplayedLogFollowsTheLiveBlueDots) {
  const SyntheticWalk walk(venue, WalkPlan()
                                      .startAt(11)
                                      .stand(10.0)
                                      .walkTo(12)
                                      .walkTo(13)
                                      .walkTo(14)
                                      .walkTo(15)
                                      .takeStairs(21)
                                      .walkTo(22)
                                      .walkTo(23)
                                      .stand(5.0));
  LoggingHelper recorder(nullptr, nullptr);
  recorder.createFile("Synthetic", 1, SyntheticVenue::kLowerFloorId, "test", "host", "desktop", "linux",
                      "e2e");
  recorder.setLoggingMode(LM_RECORDING);
  VenueEngineHost live(venue);
  live.play(walk, clock, &recorder);
  const std::string text = recorder.logFileToString();
  const std::unique_ptr<LogFile> recording = recorder.stopRecording();
  ASSERT_EQ(live.cycles().size(), walk.ticks().size());

  LogFile file("walk.txt", text);
  ASSERT_EQ(file.getLogRecords()->size(), recording->getLogRecords()->size());
  clock.set(1.7e9);
  const std::vector<IndoorLocation> replayed = replay(venue, file, clock);
  ASSERT_EQ(replayed.size(), live.cycles().size());
  EXPECT_EQ(clock.now(), file.getPlaybackIterations()->back()->getTimestamp());

  const Closeness closeness = compare(live.cycles(), replayed);
  std::printf(
      "replay vs live over %zu cycles (%zu with both dots, %zu identical): max %.3g m, median %.3g m, "
      "floors agree %.1f%%\n",
      live.cycles().size(), closeness.bothValid, closeness.identical, closeness.maxDistance,
      closeness.medianDistance, 100.0 * closeness.floorAgreement);
  EXPECT_GT(closeness.bothValid, live.cycles().size() * 8 / 10);
  EXPECT_LT(closeness.medianDistance, 0.05);
  EXPECT_LT(closeness.maxDistance, 1.0);
  EXPECT_GT(closeness.floorAgreement, 0.95);
  EXPECT_EQ(replayed.back().floorId, SyntheticVenue::kUpperFloorId);

  // The same log played again, into another fresh engine, gives the same dots bit for bit.
  clock.set(1.7e9);
  const std::vector<IndoorLocation> again = replay(venue, file, clock);
  ASSERT_EQ(again.size(), replayed.size());
  for (std::size_t i = 0; i < again.size(); ++i) {
    EXPECT_EQ(again[i].latitude, replayed[i].latitude) << i;
    EXPECT_EQ(again[i].longitude, replayed[i].longitude) << i;
    EXPECT_EQ(again[i].floorId, replayed[i].floorId) << i;
  }
}

} // namespace
} // namespace algorithm::diagnostic

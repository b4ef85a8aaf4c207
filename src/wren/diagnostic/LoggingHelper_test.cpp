/*
 * Drives an engine through the logging helper and checks both directions: what live feeds and
 * cooks leave in a log file, and what a replay of such a file does to an engine. The recording
 * tests feed a fixture engine and inspect the records of the held file. The replay tests build log
 * text with logText, turn it into a LogFile and play it into a ReplayEngine, on the wall clock or
 * on a virtual one. TimedSpy sits inside the engine and notes the feeds that arrive, while
 * PlaybackSpy hears the played iterations and also decides when a replay must stop. Both take
 * their times from helpers::doubletime(), so those times are virtual while a VirtualClock is
 * alive.
 */
#include "wren/diagnostic/LoggingHelper.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "wren/engine/Algorithm.h"
#include "wren/engine/ThreadGuard.h"
#include "wren/helpers/Clock.h"
#include "wren/helpers/DiagnosticSink.h"
#include "wren/helpers/TimeText.h"
#include "wrentest/EngineFixture.h"
#include "wrentest/ScopedTimeZone.h"

namespace {

using namespace algorithm::diagnostic;
using namespace algorithm::settings;
namespace beacons = algorithm::beacons;
namespace graph = algorithm::graph;
namespace helpers = algorithm::helpers;
using algorithm::Algorithm;

// Given to the spies as the set of feeds they hear. The count checks rely on it covering the feed
// kinds these tests send.
constexpr int kEveryFeed = 0xFFFFFF;

// Hears every feed and notes the engine time of each accelerometer sample.
class TimedSpy : public wrentest::ScriptedMaster {
public:
  using ScriptedMaster::ScriptedMaster;
  // The base call must stay: count() reads the inherited fed list, which nothing in this class
  // fills. The time is read from the engine clock at the moment of the feed, so a virtual replay
  // yields the record's replay time rather than wall time.
  void feedData(DataFeedType type, const algorithm::FeedPayload &data) override {
    ScriptedMaster::feedData(type, data);
    if (type == FeedWithAccelerometerSensorData) {
      times.push_back(helpers::doubletime());
    }
  }
  // std::count returns a signed number; the cast lets tests compare the result with unsigned
  // literals and container sizes.
  std::size_t count(DataFeedType type) const {
    return static_cast<std::size_t>(std::count(fed.begin(), fed.end(), type));
  }
  // One entry per accelerometer feed, in order of arrival.
  std::vector<double> times;
};

// Listener and status of a replay; the status says stop after `stopAfter` played iterations, or
// once `deadline` (engine time) has passed, so a faulty replay cannot hang the test.
class PlaybackSpy : public PlaybackListener, public PlaybackStatusWrapper {
public:
  // Grows played and playedAt together, so playedAt[i] is the engine time at which played[i] was
  // reported.
  void onIterationPlayed(int iteration) override {
    played.push_back(iteration);
    playedAt.push_back(helpers::doubletime());
  }
  // Also counts a replay that the status stopped midway, not just one that reached the end of its
  // file.
  void onPlaybackFinished() override { ++finished; }
  void onPlaybackError(const std::string &message) override { errors.push_back(message); }
  // Both limits are off by default: a negative stopAfter and a deadline of zero mean no limit.
  // With stopAfter at 1 the answer turns false as soon as played holds one entry. As played
  // accumulates over several replays, a test must clear it before it sets a new stopAfter.
  bool isPlaybackRunning() override {
    return (stopAfter < 0 || static_cast<int>(played.size()) < stopAfter) &&
           (deadline <= 0 || helpers::doubletime() < deadline);
  }

  std::vector<int> played;
  std::vector<double> playedAt;
  int finished = 0;
  std::vector<std::string> errors;
  int stopAfter = -1;
  double deadline = 0;
};

// One record line per entry: a kind and its time as an offset from `base` (or "empty").
struct Line {
  LogRecordType type;
  double offset; // s after the base; negative: stamped "empty"
};

// Builds log text in the current format: the header comes from an empty LogFile, so it carries the
// version that parsing accepts, and one line per entry follows. The third column, where written
// records carry their number, holds a plus sign.
std::string logText(double base, const std::vector<Line> &lines) {
  std::string text = LogFile("Venue", 1, 201, "test", "", "", "", "").toString();
  for (const Line &line : lines) {
    // A negative offset yields the literal word "empty" instead of a time, which is how the tests
    // make a record without a usable stamp.
    const std::string time = line.offset < 0 ? "empty" : helpers::toString_TimeStampMilli(base + line.offset);
    std::string payload;
    switch (line.type) {
    case LRT_Accelerometer:
      payload = "0\t-0.5\t-1\t";
      break;
    case LRT_Compass:
      // Six fields, as many as the compass writer emits for a bare heading (90, 90, -1, 0, 0, 0).
      payload = "17\t20\t15\t0\t0\t0\t";
      break;
    default:
      // Snapshots get no payload; their tag and time are enough to mark the end of an iteration.
      break;
    }
    text += std::string(logRecordTag(line.type)) + "\t" + time + "\t+\t" + payload + "\n";
  }
  return text;
}

// ---- Recording ----------------------------------------------------------------------------------

class LoggingHelperRecordingTest : public wrentest::EngineTest {
protected:
  LoggingHelperRecordingTest() {
    build();
    spy = &wrentest::addScriptedMaster<TimedSpy>(elm(), Guide, kEveryFeed, &settings);
  }

  // Making the file does not start recording, so the mode is set as well. The returned pointer is
  // a borrowed view: the helper owns the file until stopRecording hands it over.
  LogFile *startRecording() {
    LogFile *file = helper.createFile("Venue", 1, 101, "test", "dev", "type", "os", "", 0);
    helper.setLoggingMode(LM_RECORDING);
    return file;
  }

  // One of each input kind through the helper-taking feed, then one cook and run.
  void feedAllAndTick() {
    algorithm::accelerometer::AccelerometerSensorData accel{0.1, 0.2, -1};
    algorithm::compass::CompassSensorData compass;
    compass.trueHeading = 45;
    algorithm::gyroscope::GyroSensorData gyro{0, 0, 0.3};
    algorithm::heading::DeviceMotionSensorData motion;
    algorithm::GPSSensorData gps;
    // The list stays empty, yet the recording test expects a beacon record for it: an empty list
    // counts as input, unlike a null one.
    beacons::BeaconReadingPtrList chirps(beacons::BeaconReadingPtrList::Owning);
    graph::IndoorLocation cmx = fix(30);
    engine->feedData(FeedWithAccelerometerSensorData, &accel, &helper);
    engine->feedData(FeedWithCompassSensorData, &compass, &helper);
    engine->feedData(FeedWithGyroSensorData, &gyro, &helper);
    engine->feedData(FeedWithDeviceMotionData, &motion, &helper);
    engine->feedData(FeedWithGPS, &gps, &helper);
    engine->feedData(FeedWithBeaconChirps, &chirps, &helper);
    engine->feedData(FeedWithCMX, &cmx, &helper); // processed, not logged
    // Time moves between the feeds and the cook, so the first call stamps its snapshot half a
    // second after the start and the second call a full second after it.
    clock.advance(0.5);
    engine->cookAlgorithmInput(&helper);
    engine->runAlgorithm(&helper);
  }

  // Declared before helper, which keeps pointers to it, so that it is built first and destroyed
  // last.
  PlaybackSpy playback;
  LoggingHelper helper{&playback, &playback};
  TimedSpy *spy = nullptr;
};

TEST_F(LoggingHelperRecordingTest, RecordsLoggedInputsAndOneSnapshotPerCookInOrder) {
  LogFile *file = startRecording();
  // Read before the feeds, so that the later comparison catches only breaches that this test
  // causes.
  const int breaches = helpers::getStrangeThreadBehavior();
  feedAllAndTick();
  feedAllAndTick();
  // The expected order within one feedAllAndTick: six inputs, then the snapshot taken by the cook.
  // The CMX feed has no entry, which makes 7 records per call and 14 for two calls.
  const std::vector<LogRecordType> cycle = {LRT_Accelerometer,  LRT_Compass, LRT_Gyroscope, LRT_DeviceMotion,
                                            LRT_GPSRawEstimate, LRT_Beacons, LRT_Algorithm};
  const LogRecordPtrQueue &records = *file->getLogRecords();
  ASSERT_EQ(records.size(), 2 * cycle.size());
  for (std::size_t i = 0; i < records.size(); ++i) {
    // The index wraps round the cycle while the line number runs on. Record 9, for example, is 9 %
    // 7 = 2, a gyroscope record, and carries line number 10.
    EXPECT_EQ(records[i]->getRecordType(), cycle[i % cycle.size()]) << i;
    EXPECT_EQ(records[i]->getLineIndex(), static_cast<int>(i) + 1);
  }
  // Indexes 6 and 13 are the last of each group of seven, the snapshots, hence the cast to the
  // algorithm record.
  const auto &firstSnapshot = static_cast<const LogRecord4Algorithm &>(*records[6]);
  const auto &secondSnapshot = static_cast<const LogRecord4Algorithm &>(*records[13]);
  // A snapshot's iteration is its record number, here 7 after six inputs, and not its rank among
  // the snapshots.
  EXPECT_EQ(firstSnapshot.getIteration(), 7);
  // Taken before its cook: the first holds no orange dot yet, the second the one the first cook made.
  EXPECT_FALSE(firstSnapshot.getOrangeDot().isValid());
  EXPECT_TRUE(secondSnapshot.getOrangeDot().isValid());
  EXPECT_EQ(secondSnapshot.getTimestamp(), kStart + 1.0);
  // Every feed still reached the engine, and taking the snapshot inside the guard is no breach.
  EXPECT_EQ(spy->count(FeedWithCMX), 2u);
  EXPECT_EQ(spy->count(FeedWithGyroSensorData), 2u);
  EXPECT_EQ(helpers::getStrangeThreadBehavior(), breaches);
  EXPECT_TRUE(listener.errors(EC_NOT_SINGLE_THREADED).empty());
  EXPECT_GE(listener.count("BluedotPositionUpdate"), 2u);

  // The recording changes owner but not address, so file and records stay valid for as long as
  // kept lives.
  const std::unique_ptr<LogFile> kept = helper.stopRecording();
  EXPECT_EQ(kept.get(), file);
  EXPECT_EQ(helper.getLoggingMode(), LM_OFF);
  EXPECT_EQ(helper.getLogFile(), nullptr);
  LogFile *next = startRecording();
  helper.writeLogRecord4Note("again");
  // Numbering begins again at 1; without the reset this note would be record 15.
  EXPECT_EQ(next->getLogRecords()->front()->getLineIndex(), 1);
}

TEST_F(LoggingHelperRecordingTest, RefusedOrEmptyFeedsAreNotLogged) {
  LogFile *file = startRecording();
  algorithm::accelerometer::AccelerometerSensorData accel;
  engine->feedData(FeedWithCompassSensorData, &accel, &helper); // the wrong record for the bit
  // The cast gives the null pointer the type that matches the feed. This case is therefore null
  // data of the right kind, distinct from the wrong type above and from the payload below that
  // holds nothing.
  engine->feedData(FeedWithAccelerometerSensorData,
                   static_cast<algorithm::accelerometer::AccelerometerSensorData *>(nullptr), &helper);
  engine->feedData(FeedWithGPS, algorithm::FeedPayload(), &helper);
  EXPECT_TRUE(file->getLogRecords()->empty());
  // A feed the engine does not log is still processed.
  graph::IndoorLocation cmx = fix(30);
  engine->feedData(FeedWithCMX, &cmx, &helper);
  EXPECT_TRUE(file->getLogRecords()->empty());
  EXPECT_EQ(spy->count(FeedWithCMX), 1u);
}

TEST_F(LoggingHelperRecordingTest, HostWritersLogTheirRecords) {
  LogFile *file = startRecording();
  helper.writeLogRecord4Compass(90.0f);
  const float xyz[3] = {0.5f, -0.25f, 1};
  helper.writeLogRecord4Accelerometer(xyz);
  helper.writeLogRecord4Gyroscope(xyz);
  graph::IndoorLocationList top;
  top.push_back(fix(10), false);
  helper.writeLogRecord4TopPositions(top);
  graph::LongList route;
  // The route is empty but still makes a record, the fourth one.
  helper.writeLogRecord4HighlightedRoute(&route);
  const LogRecordPtrQueue &records = *file->getLogRecords();
  ASSERT_EQ(records.size(), 4u); // top positions leave the file and the counter alone
  const std::string compass = records[0]->toStringLog();
  // Cutting the text at the record number drops the tag and the time stamp, so the check does not
  // depend on the clock. The single heading fills the first two payload fields; the rest take
  // fixed values.
  EXPECT_EQ(compass.substr(compass.find("\t1\t")), "\t1\t90\t90\t-1\t0\t0\t0\t\n");
  EXPECT_EQ(records[1]->toStringLog().substr(records[1]->toStringLog().find("\t2\t")),
            "\t2\t0.5\t-0.25\t1\t\n");
  EXPECT_EQ(records[2]->getRecordType(), LRT_Gyroscope);
  EXPECT_EQ(records[3]->getLineIndex(), 4);
  EXPECT_EQ(helper.logFileToString(), file->toString());
}

// Recording without a held file: nothing is written, nothing breaks, and it is said once.
TEST_F(LoggingHelperRecordingTest, RecordingWithoutAFileWritesNothingAndSaysSoOnce) {
  helper.setLoggingMode(LM_RECORDING);
  // Drops whatever set-up printed, so the search below sees only what this test provokes.
  diagnostics.clear();
  feedAllAndTick();
  feedAllAndTick();
  EXPECT_EQ(helper.writeLogRecord4Algorithm(engine.get()), nullptr);
  helper.writeLogRecord4Note("lost");
  EXPECT_EQ(helper.logFileToString(), "");
  const std::string said = diagnostics.text();
  const std::string message = "no log file is held";
  ASSERT_NE(said.find(message), std::string::npos);
  // The second search starts one character past the first hit and must find nothing. By then two
  // cycles, a direct snapshot, a note and a request for the file's text have all run without a
  // file.
  EXPECT_EQ(said.find(message, said.find(message) + 1), std::string::npos);
  EXPECT_EQ(spy->count(FeedWithAccelerometerSensorData), 2u);
  EXPECT_GE(listener.count("BluedotPositionUpdate"), 2u);
}

TEST_F(LoggingHelperRecordingTest, ReplayModeDropsLiveInputAndCycles) {
  helper.setLoggingMode(LM_PLAYBACK);
  feedAllAndTick();
  EXPECT_TRUE(spy->fed.empty());
  EXPECT_EQ(listener.count("BluedotPositionUpdate"), 0u);
  helper.setLoggingMode(LM_OFF);
  feedAllAndTick();
  // A count of 1 and not 2 shows that the input fed during replay mode was dropped, not kept back
  // until the mode changed.
  EXPECT_EQ(spy->count(FeedWithCMX), 1u);
  EXPECT_GE(listener.count("BluedotPositionUpdate"), 1u);
}

// ---- Replay -------------------------------------------------------------------------------------

// An engine on the clock that the test chooses: the wall clock unless a virtual one is alive.
struct ReplayEngine {
  ReplayEngine() {
    // Runs before the engine is built, because tests that loop over cases make several engines in
    // one process and this state lives outside them.
    helpers::resetCriticalSectionState();
    engine = std::make_unique<Algorithm>(&graph, &listener, &settings);
    spy = &wrentest::addScriptedMaster<TimedSpy>(*engine->getEstimatedLocationMaster(), Guide, kEveryFeed,
                                                 &settings);
  }
  // Member order matters: the engine receives pointers to the settings, graph and listener, so it
  // is declared after them and destroyed before them.
  Settings settings;
  graph::Graph graph{&settings};
  wrentest::RecordingListener listener;
  std::unique_ptr<Algorithm> engine;
  TimedSpy *spy = nullptr;
};

// Chooses between the two replay entry points. The parameterised tests hold both to the same
// expectations.
enum class Clocked { Real, Virtual };

class LoggingHelperReplayTest : public ::testing::TestWithParam<Clocked> {
protected:
  // Real-time logs here span a few milliseconds, so the wall-clock replay is quick too.
  void play(LogFile *file, Algorithm *engine, int count) {
    // The deadline is set only for the wall clock, where a faulty replay could wait forever. The
    // virtual branch makes a new clock at base for each call, so a second replay does not start at
    // the time where the first one ended, and engine time returns to the wall clock when the
    // branch is left.
    if (GetParam() == Clocked::Real) {
      playback.deadline = helpers::doubletime() + 5;
      helper.startPlayback(file, engine, count);
    } else {
      helpers::VirtualClock clock(base);
      helper.startVirtualPlayback(file, engine, clock, count);
    }
  }

  // The zone comes first because text, the last member, formats time stamps while the fixture is
  // being built. In the same way base must precede text, and playback must precede helper.
  wrentest::ScopedTimeZone zone{"UTC"};
  helpers::DiagnosticCapture diagnostics;
  // A whole second about a minute ago: a wall time of 1000.7 gives 1000 - 60 = 940. Offsets of a
  // few milliseconds then stay within that one second.
  const double base = std::floor(helpers::doubletime()) - 60;
  PlaybackSpy playback;
  LoggingHelper helper{&playback, &playback};
  ReplayEngine replay;
  // Three snapshots, an accelerometer and a compass input before the first, inputs after the last.
  const std::string text = logText(base, {{LRT_Accelerometer, 0.001},
                                          {LRT_Compass, 0.002},
                                          {LRT_Algorithm, 0.003},
                                          {LRT_Accelerometer, 0.004},
                                          {LRT_Algorithm, 0.005},
                                          {LRT_Algorithm, 0.006},
                                          {LRT_Accelerometer, 0.007},
                                          {LRT_Compass, 0.008}});
};

TEST_P(LoggingHelperReplayTest, BadRequestsReportAndPlayNothing) {
  // A local file works here because a replay never takes ownership of the file it is given.
  LogFile file("x.txt", text);
  struct Case {
    LogFile *file;
    Algorithm *engine;
    int count;
    std::string error;
  };
  const Case cases[] = {
      {nullptr, replay.engine.get(), -1, "Algorithm instance or log file is null."},
      {&file, nullptr, -1, "Algorithm instance or log file is null."},
      {&file, replay.engine.get(), 0, "Max iteration is zero. Nothing to play."},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.error);
    playback.errors.clear();
    play(c.file, c.engine, c.count);
    // Comparing the whole list also proves that a refused request reports one error and no more.
    EXPECT_EQ(playback.errors, std::vector<std::string>{c.error});
    EXPECT_EQ(helper.getLoggingMode(), LM_OFF);
  }
  EXPECT_TRUE(playback.played.empty());
  EXPECT_EQ(playback.finished, 0);
  EXPECT_TRUE(replay.spy->fed.empty());
}

TEST_P(LoggingHelperReplayTest, PlaysEveryIterationOrAtMostTheCount) {
  struct Case {
    int count;
    std::vector<int> played;
    std::size_t accelerometerFeeds;
  };
  // A count above the three snapshots, such as 5, plays just those three. The accelerometer
  // records lie at 0.001, 0.004 and 0.007 s: the first iteration feeds one, the second feeds
  // another, and the third comes after the last snapshot. Hence one feed for a count of 1 and two
  // for the other counts.
  const Case cases[] = {{-1, {0, 1, 2}, 2}, {5, {0, 1, 2}, 2}, {2, {0, 1}, 2}, {1, {0}, 1}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.count);
    ReplayEngine fresh;
    PlaybackSpy spy;
    LoggingHelper player(&spy, &spy);
    // Set from the wall clock before any virtual clock exists. A virtual replay starts at base,
    // about a minute earlier, and covers a few milliseconds, so it stays well below this limit.
    spy.deadline = helpers::doubletime() + 5;
    LogFile *file = player.parseLog("x.txt", text);
    if (GetParam() == Clocked::Real) {
      player.startPlayback(file, fresh.engine.get(), c.count);
    } else {
      helpers::VirtualClock clock(base);
      player.startVirtualPlayback(file, fresh.engine.get(), clock, c.count);
    }
    // Ownership is taken only after the replay. Until then the player owns the parsed file, and a
    // second owner would delete it twice.
    const std::unique_ptr<LogFile> owned(file); // the replay let go of it
    EXPECT_EQ(player.getLogFile(), nullptr);
    EXPECT_EQ(spy.played, c.played);
    EXPECT_EQ(spy.finished, 1);
    EXPECT_EQ(fresh.listener.count("BluedotPositionUpdate"), c.played.size());
    EXPECT_EQ(fresh.spy->count(FeedWithAccelerometerSensorData), c.accelerometerFeeds);
    // The one compass record before the first snapshot reaches the engine twice; the inputs after the
    // last snapshot never do.
    EXPECT_EQ(fresh.spy->count(FeedWithCompassSensorData), 2u);
    EXPECT_EQ(player.getLoggingMode(), LM_PLAYBACK);
  }
}

TEST_P(LoggingHelperReplayTest, ReplayAgainRestartsAtTheEndAndResumesMidway) {
  LogFile file("x.txt", text);
  play(&file, replay.engine.get(), -1);
  play(&file, replay.engine.get(), -1);
  EXPECT_EQ(playback.played, (std::vector<int>{0, 1, 2, 0, 1, 2}));
  // Cleared because the stop rule counts the entries: the six already there would end the next
  // replay before it played anything.
  playback.played.clear();
  playback.stopAfter = 1;
  play(&file, replay.engine.get(), -1);
  EXPECT_EQ(playback.played, std::vector<int>{0});
  playback.stopAfter = -1;
  play(&file, replay.engine.get(), -1);
  // The stopped replay left 0 in the list and this one adds 1 and 2, which shows that it resumed
  // after the iteration already played.
  EXPECT_EQ(playback.played, (std::vector<int>{0, 1, 2}));
  // Four replays, four finish calls, the stopped one included.
  EXPECT_EQ(playback.finished, 4);
}

TEST_P(LoggingHelperReplayTest, LiveInputIsIgnoredUntilTheReplayStops) {
  LogFile file("x.txt", text);
  play(&file, replay.engine.get(), -1);
  ASSERT_EQ(helper.getLoggingMode(), LM_PLAYBACK);
  // The number of feeds the replay made. It must not change while the mode stays on playback, and
  // must grow by one after stopPlayback.
  const std::size_t fed = replay.spy->fed.size();
  algorithm::accelerometer::AccelerometerSensorData accel;
  replay.engine->feedData(FeedWithAccelerometerSensorData, &accel, &helper);
  replay.engine->cookAlgorithmInput(&helper);
  replay.engine->runAlgorithm(&helper);
  EXPECT_EQ(replay.spy->fed.size(), fed);
  EXPECT_EQ(replay.listener.count("BluedotPositionUpdate"), 3u);
  helper.stopPlayback();
  EXPECT_EQ(helper.getLoggingMode(), LM_OFF);
  EXPECT_EQ(helper.getCurrentIteration(), 0);
  replay.engine->feedData(FeedWithAccelerometerSensorData, &accel, &helper);
  EXPECT_EQ(replay.spy->fed.size(), fed + 1);
}

// Records stamped "empty" or far from the rest must neither stall the replay nor anchor its clock.
TEST_P(LoggingHelperReplayTest, BadStampsNeitherStallNorAnchorTheReplay) {
  struct Case {
    const char *name;
    std::vector<Line> lines;
    std::vector<int> played;
    std::size_t accelerometerFeeds;
  };
  // An input without a stamp is skipped, so the first case feeds one sample of two. An input
  // stamped an hour late is still fed, because it falls due with its snapshot at the latest. A
  // snapshot without a stamp loses its iteration but not its inputs: both samples arrive, and the
  // next iteration keeps its number, 1.
  const Case cases[] = {
      {"first record empty",
       {{LRT_Accelerometer, -1}, {LRT_Accelerometer, 0.001}, {LRT_Algorithm, 0.002}, {LRT_Algorithm, 0.003}},
       {0, 1},
       1},
      {"first record an hour late",
       {{LRT_Accelerometer, 3600},
        {LRT_Accelerometer, 0.001},
        {LRT_Algorithm, 0.002},
        {LRT_Algorithm, 0.003}},
       {0, 1},
       2},
      {"snapshot empty",
       {{LRT_Accelerometer, 0.001}, {LRT_Algorithm, -1}, {LRT_Accelerometer, 0.002}, {LRT_Algorithm, 0.003}},
       {1},
       2},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    ReplayEngine fresh;
    PlaybackSpy spy;
    // Turns a stall into a failed comparison. A wall-clock replay waiting for the hour-late record
    // runs into this limit, and a virtual clock that jumped to that record would pass it too.
    spy.deadline = helpers::doubletime() + 3;
    LoggingHelper player(&spy, &spy);
    LogFile file("x.txt", logText(base, c.lines));
    diagnostics.clear();
    if (GetParam() == Clocked::Real) {
      player.startPlayback(&file, fresh.engine.get(), -1);
    } else {
      helpers::VirtualClock clock(base);
      player.startVirtualPlayback(&file, fresh.engine.get(), clock, -1);
    }
    EXPECT_EQ(spy.played, c.played);
    EXPECT_EQ(fresh.spy->count(FeedWithAccelerometerSensorData), c.accelerometerFeeds);
    // The right-hand side is true for the two cases with an "empty" stamp, one short of a feed and
    // the other short of an iteration. In the hour-late case both counts are 2, so the message
    // must be absent.
    EXPECT_EQ(diagnostics.text().find("no time stamp") != std::string::npos,
              c.accelerometerFeeds == 1 || c.played.size() == 1);
  }
}

// The name function replaces the numeric suffix, so a failure shows which clock it ran on. Google
// Test requires these names to be unique within the suite.
INSTANTIATE_TEST_SUITE_P(Clocks, LoggingHelperReplayTest, ::testing::Values(Clocked::Real, Clocked::Virtual),
                         [](const auto &info) { return info.param == Clocked::Real ? "Real" : "Virtual"; });

// The wall-clock replay feeds each record when the replay clock reaches it, counted from the whole
// second at which the replay started, and prints its progress once per iteration.
TEST(LoggingHelperRealTime, PacesRecordsOnTheWallClock) {
  wrentest::ScopedTimeZone zone("UTC");
  helpers::DiagnosticCapture diagnostics;
  ReplayEngine replay;
  PlaybackSpy playback;
  playback.deadline = helpers::doubletime() + 5;
  LoggingHelper helper(&playback, &playback);
  // A fixed date far from the present shows that pacing depends on the distance between records,
  // not on their absolute time.
  const double base = 1591006502.0;
  LogFile file("x.txt", logText(base, {{LRT_Accelerometer, 0},
                                       {LRT_Algorithm, 0.3},
                                       {LRT_Accelerometer, 0.55},
                                       {LRT_Algorithm, 0.8},
                                       {LRT_Algorithm, 1.3}}));
  const double started = helpers::doubletime();
  helper.startPlayback(&file, replay.engine.get(), -1);
  ASSERT_EQ(playback.played, (std::vector<int>{0, 1, 2}));
  // The replay clock's zero, a whole second that may lie before started. If the replay starts at
  // 100.4, the origin is 100: the snapshot at 0.3 is already past and due at once, at 100.4, while
  // the one at 0.8 is due at 100.8.
  const double origin = file.playbackStartTime;
  const auto expectDueAt = [&](double when, double offset) {
    // Due once the replay clock reaches the offset, or at once when it was already past at the start.
    const double due = std::max(started, origin + offset);
    // Playing early is allowed only within a millisecond, while 50 ms of lateness leaves room for
    // polling and scheduling.
    EXPECT_GE(when, due - 0.001);
    EXPECT_LT(when, due + 0.05);
  };
  expectDueAt(playback.playedAt[0], 0.3);
  expectDueAt(playback.playedAt[1], 0.8);
  expectDueAt(playback.playedAt[2], 1.3);
  ASSERT_EQ(replay.spy->times.size(), 2u);
  // Only the second sample is timed; the first has offset 0 and is due as soon as the replay
  // starts.
  expectDueAt(replay.spy->times[1], 0.55);
  const std::string said = diagnostics.text();
  for (const char *line :
       {"Current iteration 1/ Total Iterations: 3\n", "Current iteration 2/ Total Iterations: 3\n",
        "Current iteration 3/ Total Iterations: 3\n"}) {
    const std::size_t at = said.find(line);
    ASSERT_NE(at, std::string::npos) << line;
    // A second hit would mean that the line was printed again while the replay waited within the
    // same iteration. The printed numbers start at 1, the reported iterations at 0.
    EXPECT_EQ(said.find(line, at + 1), std::string::npos) << line;
  }
}

// On the virtual clock each record reaches the engine at its own time, the clock never goes back,
// inputs are due no later than their snapshot, and each cook runs at its snapshot's time.
TEST(LoggingHelperVirtualTime, JumpsTheClockToEachRecord) {
  wrentest::ScopedTimeZone zone("UTC");
  helpers::DiagnosticCapture diagnostics;
  const double base = 1591006502.0;
  // Made before the engine, so that the engine is built on virtual time, and set before the first
  // record so that the replay has to move it forward.
  helpers::VirtualClock clock(base - 100);
  ReplayEngine replay;
  PlaybackSpy playback;
  LoggingHelper helper(&playback, &playback);
  LogFile file("x.txt", logText(base, {{LRT_Accelerometer, 0.25},
                                       {LRT_Accelerometer, 0.125}, // out of order
                                       {LRT_Algorithm, 0.5},
                                       {LRT_Accelerometer, 3600}, // far after its snapshot
                                       {LRT_Algorithm, 1.0},
                                       {LRT_Accelerometer, 1.2},
                                       {LRT_Algorithm, 1.5}}));
  helper.startVirtualPlayback(&file, replay.engine.get(), clock, -1);
  ASSERT_EQ(playback.played, (std::vector<int>{0, 1, 2}));
  // The sample at 0.125 arrives at 0.25 because the clock does not go back, and the one at 3600 is
  // held to its snapshot's time, 1.0. Exact equality works since the clock is set to these times
  // instead of being waited for.
  EXPECT_EQ(replay.spy->times, (std::vector<double>{base + 0.25, base + 0.25, base + 1.0, base + 1.2}));
  EXPECT_EQ(playback.playedAt, (std::vector<double>{base + 0.5, base + 1.0, base + 1.5}));
  EXPECT_EQ(clock.now(), base + 1.5);
}

// A log of another version: the exception reaches the caller, and the helper keeps the file it made.
TEST(LoggingHelperParse, WrongVersionPassesThroughAndTheFileStaysHeld) {
  helpers::DiagnosticCapture diagnostics;
  // Null pointers will do here, as nothing is replayed and so neither the listener nor the status
  // is needed.
  LoggingHelper helper(nullptr, nullptr);
  EXPECT_THROW(helper.parseLog("old.txt", "Version: 10\n"), std::runtime_error);
  ASSERT_NE(helper.getLogFile(), nullptr);
  EXPECT_EQ(helper.getLogFile()->getFilename(), "old.txt");
  // Ties the test to the format version: the text above must name a different one for the
  // exception to be thrown.
  EXPECT_EQ(currentVersion(), 11u);
}

} // namespace

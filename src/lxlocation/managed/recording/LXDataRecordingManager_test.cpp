/*
 * Runs the recorder on a test platform whose clock is advanced by hand, so recording times and
 * playback ticks come out exact. The fixture records samples at chosen seconds, stops, and turns
 * the archive's path into the five file paths that a playback takes. Played samples end in a
 * target object that notes their value and the seconds since `play` was called. With the default
 * step of 0.5 s, a sample arrives at the end of the window that holds it, which is where the
 * expected times come from.
 */
#include "lxlocation/managed/recording/LXDataRecordingManager.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "lxlocation/testing/TestPlatform.h"
#include "wrentest/ScopedTimeZone.h"

namespace lxlocation {
namespace {

namespace fs = std::filesystem;
using testing::TestPlatform;

const Uuid kUuid = *Uuid::fromString("F7826DA6-4FA2-4E98-8024-BC5B71E0893E");

// Binary mode keeps the bytes as they are on disk, so the comparison also covers line ends. A file
// that can't be opened reads as an empty string.
std::string readFile(const fs::path &path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The readings of these tests share UUID, major 7 and accuracy 1.5, so the minor is what tells
// them apart.
LXBeaconSingleReading beacon(std::int64_t minor, std::int64_t rssi, std::uint64_t floor = 302) {
  return LXBeaconSingleReading(kUuid, 7, minor, 1.5, rssi, floor);
}

// The managed manager's stand-in: keeps what playback passes, with the seconds since the playback
// started and whether live samples were held back at that moment.
class PlaybackTarget : public LXDataRecordingManagerOwner {
public:
  struct Passed {
    double at;
    bool liveHeldBack;
  };

  std::int64_t buildingId() const override { return 1234; }
  double algorithmInterval() const override { return interval; }
  void passHeading(const LXHeading &heading) override {
    headings.push_back({passed(), heading.trueHeading()});
  }
  void passAcceleration(const LXAcceleration &acceleration) override {
    accelerations.push_back({passed(), acceleration.x()});
  }
  // Keeps one entry per call with only the minors, so the tests can see how readings were grouped
  // into batches.
  void passBeaconList(const std::vector<LXBeaconSingleReading> &readings) override {
    std::vector<std::int64_t> minors;
    for (const auto &reading : readings) {
      minors.push_back(reading.minor());
    }
    beaconLists.push_back({passed(), minors});
  }

  template <typename Value> struct Sample {
    Passed when;
    Value value;
  };

  double interval = 0.5;
  // Set by the fixture before any playback; calling it while empty would throw.
  std::function<Passed()> passed;
  std::vector<Sample<double>> headings;
  std::vector<Sample<double>> accelerations;
  std::vector<Sample<std::vector<std::int64_t>>> beaconLists;
};

class LXDataRecordingManagerTest : public ::testing::Test {
protected:
  void SetUp() override {
    // Reads `playbackStart` at each call, not when the lambda is made, so a later `play` moves the
    // origin of the noted times.
    target->passed = [this] {
      return PlaybackTarget::Passed{platform.time.now() - playbackStart, recorder.isPlayingBack()};
    };
  }

  // Records the given samples (seconds since the recording start) and answers the written files.
  std::vector<fs::path>
  record(const std::vector<std::pair<double, double>> &accelerations,
         const std::vector<std::pair<double, std::vector<LXBeaconSingleReading>>> &batches) {
    // Merges the two lists by time. Each must be sorted ascending, because the clock is only
    // advanced by the distance from now to the next sample. On a tie the acceleration goes first.
    const double start = platform.time.now();
    recorder.startRecording();
    auto a = accelerations.begin();
    auto b = batches.begin();
    while (a != accelerations.end() || b != batches.end()) {
      if (b == batches.end() || (a != accelerations.end() && a->first <= b->first)) {
        // Measured from `start` and not from the previous sample: after a sample at 0.2, one at
        // 0.9 advances the clock by 0.7.
        platform.time.advance(start + a->first - platform.time.now());
        recorder.recordAcceleration(LXAccelerationReading(a->second, 0, 1));
        ++a;
      } else {
        platform.time.advance(start + b->first - platform.time.now());
        recorder.recordBeaconList(b->second);
        ++b;
      }
    }
    const auto archive = recorder.stopRecording();
    EXPECT_TRUE(archive);
    // The CSV files stay in a directory beside the archive with the same name less ".zip", which
    // `stem` strips.
    return files(archive->parent_path() / archive->stem());
  }
  static std::vector<fs::path> files(const fs::path &directory) {
    std::vector<fs::path> urls;
    for (const char *name : {"headings", "zRotationRates", "accelerations", "beaconLists", "customFlags"}) {
      urls.push_back(directory / (std::string(name) + ".csv"));
    }
    return urls;
  }
  void play(const std::vector<fs::path> &urls) {
    // Taken before the playback starts, so the first tick is noted at one interval, 0.5.
    playbackStart = platform.time.now();
    recorder.startPlaybackWithFileURLs(urls);
  }

  // Recording names hold local time, so the expected archive name needs a fixed zone.
  wrentest::ScopedTimeZone zone{"UTC"};
  TestPlatform platform{1700000000.0};
  // The recorder holds this only weakly, so the fixture's pointer keeps the owner alive. Target
  // and platform are declared before the recorder because its initialiser uses both.
  std::shared_ptr<PlaybackTarget> target = std::make_shared<PlaybackTarget>();
  LXDataRecordingManager recorder{target, platform.platform};
  double playbackStart = 0.0;
};

TEST_F(LXDataRecordingManagerTest, RecordingWritesTheFiveFilesZipsThemAndReadsBack) {
  recorder.recordCustomFlag("before the start"); // not recording: kept nowhere
  recorder.startRecording();
  platform.time.advance(1.23456);
  recorder.recordHeading(LXHeadingReading(15, 270.5));
  recorder.recordZRotationRate(-0.25);
  recorder.recordAcceleration(LXAccelerationReading(0.01, -0.02, 0.98));
  platform.time.advance(1.26544);
  // The second floor is the largest unsigned 64-bit value, which a signed read would not hold.
  recorder.recordBeaconList({beacon(1, -70), beacon(2, -81, static_cast<std::uint64_t>(-1)), beacon(3, -90)});
  // An empty batch leaves no trace: the expected file has just the three rows of the batch before.
  recorder.recordBeaconList({});
  // The comma and the line break go into the file as they are, without quotes or escapes.
  recorder.recordCustomFlag("stairs, up\nfast");
  LXError error;
  const auto archive = recorder.stopRecording(&error);
  ASSERT_TRUE(archive) << error.localizedDescription();
  EXPECT_FALSE(recorder.isRecording());
  EXPECT_TRUE(recorder.recordedBeaconLists().empty());

  const fs::path caches = platform.platform->paths->cachesDirectory();
  // The name carries the time of stopping: the clock began at 22:13:20 UTC and moved on by 1.23456
  // + 1.26544 = 2.5 s, with the half second cut off.
  EXPECT_EQ(*archive, caches / "1234-2023-11-14T22-13-22.zip");
  const fs::path unpacked = platform.files.path() / "unpacked";
  // The call answers an error or nothing, so false means it unpacked.
  ASSERT_FALSE(platform.platform->archive->unzip(readFile(*archive), unpacked));
  const std::pair<const char *, const char *> expected[] = {
      {"headings", "timeSinceStart,headingAccuracy,trueHeading\n1.235,15.000000,270.500000"},
      {"zRotationRates", "timeSinceStart,zRotationRate\n1.235,-0.250000"},
      {"accelerations", "timeSinceStart,x,y,z\n1.235,0.010000,-0.020000,0.980000"},
      {"beaconLists", "timeSinceStart,uuid,major,minor,accuracy,rssi,floorId\n"
                      "2.500,F7826DA6-4FA2-4E98-8024-BC5B71E0893E,7,1,1.500000,-70,302\n"
                      "2.500,F7826DA6-4FA2-4E98-8024-BC5B71E0893E,7,2,1.500000,-81,18446744073709551615\n"
                      "2.500,F7826DA6-4FA2-4E98-8024-BC5B71E0893E,7,3,1.500000,-90,302"},
      {"customFlags", "timeSinceStart,flagName\n2.500,stairs, up\nfast"},
  };
  // Checks the loose files and the unpacked ones against the same text, so the archive must hold
  // what the directory holds.
  for (const auto &[name, text] : expected) {
    const std::string file = std::string(name) + ".csv";
    EXPECT_EQ(readFile(caches / archive->stem() / file), text) << name;
    EXPECT_EQ(readFile(unpacked / file), text) << name;
  }

  recorder.readDataWithFileURLs(files(unpacked));
  ASSERT_EQ(recorder.recordedBeaconLists().size(), 3u);
  EXPECT_EQ(std::get<LXBeaconSingleReading>(recorder.recordedBeaconLists()[1].data()),
            beacon(2, -81, static_cast<std::uint64_t>(-1)));
  // Recorded at 1.23456; the files keep three decimals, so 1.235 comes back.
  EXPECT_DOUBLE_EQ(recorder.recordedHeadings()[0].timeSinceStart(), 1.235);
  EXPECT_TRUE(recorder.recordedCustomFlags().empty()); // flags are not played back

  play(files(unpacked));
  platform.time.advance(5.0);
  ASSERT_EQ(target->headings.size(), 1u);
  EXPECT_DOUBLE_EQ(target->headings[0].when.at, 1.5); // window [1.0, 1.5)
  EXPECT_DOUBLE_EQ(target->headings[0].value, 270.5);
  ASSERT_EQ(target->beaconLists.size(), 1u); // the batch of three as one list
  // Time 2.5 opens the window [2.5, 3.0), so the batch arrives with the tick at 3.0.
  EXPECT_DOUBLE_EQ(target->beaconLists[0].when.at, 3.0);
  EXPECT_EQ(target->beaconLists[0].value, (std::vector<std::int64_t>{1, 2, 3}));
  EXPECT_FALSE(recorder.isPlayingBack());
}

TEST_F(LXDataRecordingManagerTest, PlaybackDeliversAccelerationsAndBatchesInTheirWindows) {
  // Batches at 0.3 and 0.4 share the first window but differ in time, so they must arrive at the
  // same tick as two lists and not be merged.
  const auto urls =
      record({{0.2, 1.0}, {0.9, 2.0}, {1.5, 3.0}},
             {{0.3, {beacon(1, -70), beacon(2, -75)}}, {0.4, {beacon(3, -80)}}, {1.2, {beacon(4, -60)}}});
  play(urls);
  EXPECT_TRUE(recorder.isPlayingBack());
  platform.time.advance(10.0);

  // The tick at 0.5 s plays the window [0, 0.5), the one at 1.0 s [0.5, 1.0) and so on; the sample at
  // exactly 1.5 waits for the window that starts there.
  ASSERT_EQ(target->accelerations.size(), 3u);
  const double accelerationTicks[] = {0.5, 1.0, 2.0};
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_DOUBLE_EQ(target->accelerations[i].when.at, accelerationTicks[i]);
    EXPECT_DOUBLE_EQ(target->accelerations[i].value, static_cast<double>(i + 1));
    EXPECT_TRUE(target->accelerations[i].when.liveHeldBack); // played-back samples pass the gate
  }
  ASSERT_EQ(target->beaconLists.size(), 3u);
  EXPECT_EQ(target->beaconLists[0].value, (std::vector<std::int64_t>{1, 2}));
  EXPECT_EQ(target->beaconLists[1].value, (std::vector<std::int64_t>{3}));
  EXPECT_DOUBLE_EQ(target->beaconLists[1].when.at, 0.5);
  EXPECT_EQ(target->beaconLists[2].value, (std::vector<std::int64_t>{4}));
  // Recorded at 1.2, in the window [1.0, 1.5).
  EXPECT_DOUBLE_EQ(target->beaconLists[2].when.at, 1.5);

  // The last sample lies in the window [1.5, 2.0): that tick ends the playback.
  EXPECT_FALSE(recorder.isPlayingBack());
  EXPECT_DOUBLE_EQ(recorder.currentPlaybackTime(), 2.0);
}

TEST_F(LXDataRecordingManagerTest, EmptyDatasetsDoNotKeepThePlaybackGoing) {
  {
    SCOPED_TRACE("only accelerations recorded");
    play(record({{0.7, 1.0}}, {}));
    // The sample at 0.7 plays with the tick at 1.0. Nothing remains after it, and the four empty
    // datasets must not count as remaining.
    platform.time.advance(1.0);
    EXPECT_FALSE(recorder.isPlayingBack());
    EXPECT_EQ(target->accelerations.size(), 1u);
  }
  {
    SCOPED_TRACE("nothing recorded");
    // Written apart: a recording after a playback would also hold the played-back samples.
    const auto archive = recorder.dataIOManager().writeDataWithBuildingId(1234, {}, {}, {}, {}, {});
    ASSERT_TRUE(archive);
    play(files(archive->parent_path() / archive->stem()));
    EXPECT_FALSE(recorder.isPlayingBack());
  }
  {
    SCOPED_TRACE("no files at all");
    play({});
    EXPECT_FALSE(recorder.isPlayingBack());
  }
}

TEST_F(LXDataRecordingManagerTest, PlaybackWithoutAStepOrAnOwnerEnds) {
  const auto urls = record({{0.1, 1.0}, {3.0, 2.0}}, {});
  // A step of zero can never advance the playback, so it must be over before `play` returns.
  target->interval = 0.0;
  play(urls);
  EXPECT_FALSE(recorder.isPlayingBack());
  target->interval = 0.5;
  play(urls);
  // Drops the only lasting reference to the owner while the sample at 3.0 is still waiting; the
  // playback must be over once the first step is due.
  target.reset();
  platform.time.advance(0.5);
  EXPECT_FALSE(recorder.isPlayingBack());
}

TEST_F(LXDataRecordingManagerTest, ASecondPlaybackReplacesTheFirst) {
  // Both recordings are made before any playback, as played-back samples would otherwise be held
  // along with the new ones.
  const auto first = record({{0.1, 1.0}, {5.0, 1.0}}, {});
  const auto second = record({{0.1, 2.0}, {0.6, 2.0}}, {});
  play(first);
  platform.time.advance(0.5);
  play(second);
  platform.time.advance(10.0);
  // One sample from the first playback and two from the second. The first recording's sample at
  // 5.0 must not arrive, though the clock runs well past it.
  ASSERT_EQ(target->accelerations.size(), 3u);
  EXPECT_DOUBLE_EQ(target->accelerations[1].value, 2.0);
  // Counted from the second `play`, so the new playback starts again at its own time 0.
  EXPECT_DOUBLE_EQ(target->accelerations[1].when.at, 0.5);
  EXPECT_DOUBLE_EQ(target->accelerations[2].value, 2.0);
  EXPECT_DOUBLE_EQ(target->accelerations[2].when.at, 1.0);
  EXPECT_FALSE(recorder.isPlayingBack());
}

TEST_F(LXDataRecordingManagerTest, StopPlaybackEndsItAtOnce) {
  play(record({{0.1, 1.0}, {3.0, 2.0}}, {{4.0, {beacon(1, -70)}}}));
  // Plays the windows [0, 0.5) and [0.5, 1.0), which deliver the sample at 0.1 only.
  platform.time.advance(1.0);
  recorder.stopPlayback();
  EXPECT_FALSE(recorder.isPlayingBack());
  platform.time.advance(10.0);
  EXPECT_EQ(target->accelerations.size(), 1u);
  EXPECT_TRUE(target->beaconLists.empty());
  // The window starting at 3.0 does hold a sample, so false here comes from the stopped playback
  // and not from a lack of data.
  EXPECT_FALSE(recorder.playbackAccelerationsAtTimeStart(3.0)); // not playing back: nothing delivered
  EXPECT_EQ(target->accelerations.size(), 1u);
}

} // namespace
} // namespace lxlocation

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <sys/mount.h>

#include "lxlocation/foundation/NotificationCenter.h"
#include "lxlocation/managed/manager/LXManagedLocationManager.h"
#include "lxlocation/managed/recording/LXRecordingRows.h"
#include "lxlocation/public/LXLocationConstants.h"
#include "lxlocation/testing/FileModes.h"
#include "lxlocation/testing/LogCapture.h"
#include "lxlocation/testing/ManagedManagerFixture.h"

namespace lxlocation {
namespace {

namespace fs = std::filesystem;

class ManagedRecordingFilesTest : public testing::ManagedManagerTest {
protected:
  fs::path caches() const { return platform.platform->paths->cachesDirectory(); }

  // `batches` ranged batches of five readings each, one every 0.1 s.
  void recordBeaconRows(LXManagedLocationManager &manager, int batches) {
    const auto uuid = *Uuid::fromString("f7826da6-4fa2-4e98-8024-bc5b71e0893e");
    for (int batch = 0; batch < batches; ++batch) {
      std::vector<LXRawBeaconReading> readings;
      for (int minor = 1; minor <= 5; ++minor) {
        readings.emplace_back(uuid, 1, minor, 1.5, -70, 2);
      }
      platform.time.advance(0.1);
      manager.beaconManager(*manager.beaconManager(), readings);
    }
  }
  static void postMotion() {
    CMDeviceMotion motion;
    motion.gravity.z = -1.0;
    NotificationCenter::defaultCenter().post(kNotificationCoreMotionUpdated, nullptr,
                                             {{kCoreMotionDataKey, motion}});
  }
  // The rows of a recording's file, its header not counted.
  static std::size_t rowsOf(const fs::path &archive, const std::string &file) {
    const std::string text = read(fs::path(archive).replace_extension() / file);
    return text.empty() ? 0 : static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
  }
  // The recordings (archives) in the caches directory.
  std::vector<fs::path> archives() const {
    std::vector<fs::path> found;
    for (const auto &entry : fs::directory_iterator(caches())) {
      if (entry.path().extension() == ".zip") {
        found.push_back(entry.path());
      }
    }
    std::sort(found.begin(), found.end());
    return found;
  }
  // Puts a file where the caches directory is, so nothing can be written below it, until `unblock`.
  void blockCaches() {
    fs::rename(caches(), aside());
    std::ofstream(caches()) << "in the way";
  }
  void unblockCaches() {
    fs::remove(caches());
    fs::rename(aside(), caches());
  }
  fs::path aside() const { return platform.files.path() / "caches-aside"; }
};

TEST_F(ManagedRecordingFilesTest, BundleAndRecordingAreReadableByTheUserOnly) {
  const testing::ScopedUmask umask(022);
  const auto manager = startedBuilding(); // the bundle is unpacked below the caches directory
  manager->startRecording();
  recordBeaconRows(*manager, 2);
  manager->recordCustomFlag("door");
  const auto archive = manager->stopRecording();
  ASSERT_TRUE(archive);
  ASSERT_TRUE(fs::exists(caches() / "lxlocation" / "bundles"));
  // building.json holds the venue's keys; the recording, the user's movements.
  EXPECT_EQ(testing::entriesNotPrivate(caches()), (std::map<std::string, std::string>{}));
}

TEST_F(ManagedRecordingFilesTest, AFailedRecordingIsWrittenWholeByTheNextStop) {
  testing::LogCapture log;
  const auto manager = startedBuilding();
  manager->startRecording();
  recordBeaconRows(*manager, 1000);
  blockCaches();
  EXPECT_FALSE(manager->stopRecording());
  EXPECT_NE(log.all().find("Recording could not be written."), std::string::npos);
  EXPECT_EQ(manager->dataRecordingManager().recordedBeaconLists().size(), 5000U);

  unblockCaches();
  const auto archive = manager->stopRecording();
  ASSERT_TRUE(archive);
  EXPECT_EQ(rowsOf(*archive, "beaconLists.csv"), 5000U);
  EXPECT_TRUE(manager->dataRecordingManager().recordedBeaconLists().empty());
  EXPECT_EQ(archives().size(), 1U); // the failed attempt left nothing
}

TEST_F(ManagedRecordingFilesTest, ARecordingStartedAfterAFailedOneKeepsItApartUntilItIsWritten) {
  testing::LogCapture log;
  const auto manager = startedBuilding();
  manager->startRecording();
  recordBeaconRows(*manager, 3);
  blockCaches();
  ASSERT_FALSE(manager->stopRecording());

  // Its write fails again: the new recording starts apart from the unwritten one.
  manager->startRecording();
  EXPECT_TRUE(manager->isRecording());
  EXPECT_TRUE(manager->dataRecordingManager().recordedBeaconLists().empty());
  recordBeaconRows(*manager, 2);
  unblockCaches();
  const auto second = manager->stopRecording();
  ASSERT_TRUE(second);
  EXPECT_EQ(rowsOf(*second, "beaconLists.csv"), 10U);
  const auto written = archives();
  ASSERT_EQ(written.size(), 2U);
  const fs::path first = written[0] == *second ? written[1] : written[0];
  EXPECT_EQ(rowsOf(first, "beaconLists.csv"), 15U);

  // Once written, the next start begins a plain recording: nothing is written twice.
  manager->startRecording();
  EXPECT_EQ(archives().size(), 2U);
}

TEST_F(ManagedRecordingFilesTest, AStartAfterAFailedRecordingWritesItAsItsOwn) {
  const auto manager = startedBuilding();
  manager->startRecording();
  recordBeaconRows(*manager, 4);
  blockCaches();
  ASSERT_FALSE(manager->stopRecording());
  unblockCaches();
  manager->startRecording();
  ASSERT_EQ(archives().size(), 1U);
  EXPECT_EQ(rowsOf(archives()[0], "beaconLists.csv"), 20U);
  EXPECT_TRUE(manager->dataRecordingManager().recordedBeaconLists().empty());
}

// A tiny file system of its own for the caches directory; mounting one needs privileges.
class TinyFileSystem {
public:
  explicit TinyFileSystem(const fs::path &at) : at_(at) {
    mounted_ = ::mount("tmpfs", at.c_str(), "tmpfs", 0, "size=64k,mode=0700") == 0;
  }
  ~TinyFileSystem() {
    if (mounted_) {
      ::umount2(at_.c_str(), MNT_DETACH);
    }
  }
  bool mounted() const { return mounted_; }
  bool grow() { return ::mount("tmpfs", at_.c_str(), "tmpfs", MS_REMOUNT, "size=8m,mode=0700") == 0; }

private:
  fs::path at_;
  bool mounted_ = false;
};

TEST_F(ManagedRecordingFilesTest, AFullDiskIsReportedAndTheRecordingIsWrittenOnceThereIsSpace) {
  testing::LogCapture log;
  const auto manager = startedBuilding();
  manager->startRecording();
  recordBeaconRows(*manager, 1000); // some 400 KB of rows
  const TinyFileSystem disk(caches());
  if (!disk.mounted()) {
    GTEST_SKIP() << "a small file system cannot be mounted here";
  }
  EXPECT_FALSE(manager->stopRecording());
  EXPECT_NE(log.all().find("No space left on device"), std::string::npos) << log.all();
  EXPECT_TRUE(fs::is_empty(caches())); // nothing half-written is left

  ASSERT_TRUE(const_cast<TinyFileSystem &>(disk).grow());
  const auto archive = manager->stopRecording();
  ASSERT_TRUE(archive);
  EXPECT_EQ(rowsOf(*archive, "beaconLists.csv"), 5000U);
}

TEST_F(ManagedRecordingFilesTest, APlaybackWhoseTimesAreNotFiniteEnds) {
  const auto manager = startedBuilding();
  for (const char *time : {"nan", "inf", "-inf", "NaN", "infinity"}) {
    SCOPED_TRACE(time);
    const fs::path directory = platform.files.path() / (std::string("times-") + time);
    fs::create_directories(directory);
    std::ofstream(directory / "accelerations.csv") << recording::fileText(
        recording::kAccelerationsHeader, {recording::accelerationRow("0.100", 0.0, 0.0, -1.0),
                                          recording::accelerationRow(time, 0.0, 0.0, -1.0)});
    manager->startPlaybackWithFileURLs({(directory / "accelerations.csv").string()});
    ASSERT_TRUE(manager->dataRecordingManager().isPlayingBack());
    platform.time.advance(2.0);
    EXPECT_FALSE(manager->dataRecordingManager().isPlayingBack());
    // Live input counts again.
    manager->startRecording();
    const std::size_t held = manager->dataRecordingManager().recordedAccelerations().size();
    postMotion();
    EXPECT_EQ(manager->dataRecordingManager().recordedAccelerations().size(), held + 1);
    ASSERT_TRUE(manager->stopRecording());
  }
}

} // namespace
} // namespace lxlocation

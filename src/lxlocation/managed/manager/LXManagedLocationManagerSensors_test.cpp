#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>

#include "lxlocation/foundation/NotificationCenter.h"
#include "lxlocation/managed/manager/LXManagedLocationManager.h"
#include "lxlocation/managed/recording/LXRecordingRows.h"
#include "lxlocation/public/LXLocationConstants.h"
#include "lxlocation/testing/ManagedManagerFixture.h"
#include "wren/beacons/BeaconReadingList.h"
#include "wren/engine/Algorithm.h"
#include "wren/settings/Settings.h"

namespace lxlocation {
namespace {

namespace fs = std::filesystem;
using algorithm::wrentest::SyntheticVenue;

class ManagedSensorsTest : public testing::ManagedManagerTest {
protected:
  // Only the z parts are set. The recorded acceleration is gravity plus user acceleration, so -1.0
  // and 0.25 give -0.75 in the file; the rotation rate goes to a file of its own.
  static void postMotion(double gravityZ, double userZ, double rotationZ = 0.0) {
    CMDeviceMotion motion;
    motion.gravity.z = gravityZ;
    motion.userAcceleration.z = userZ;
    motion.rotationRate.z = rotationZ;
    NotificationCenter::defaultCenter().post(kNotificationCoreMotionUpdated, nullptr,
                                             {{kCoreMotionDataKey, motion}});
  }
  // The arguments are in the opposite order to the recorded row, which writes the accuracy before
  // the heading.
  static void postHeading(double trueHeading, double accuracy) {
    CLHeading heading;
    heading.trueHeading = trueHeading;
    heading.headingAccuracy = accuracy;
    NotificationCenter::defaultCenter().post(kNotificationHeadingUpdated, nullptr,
                                             {{kHeadingDataKey, heading}});
  }
  // A ranged batch of the venue's first beacons, as the beacon manager hands it over.
  std::vector<LXRawBeaconReading> batchOfVenueBeacons(std::size_t count) const {
    // Signal strength falls by 5 with each beacon (-60, -65, -70), which keeps the rows
    // distinguishable. The count must not exceed the venue's number of beacons, as the index is
    // not checked.
    std::vector<LXRawBeaconReading> batch;
    for (std::size_t i = 0; i < count; ++i) {
      const auto &beacon = venue.beacons()[i];
      batch.emplace_back(*Uuid::fromString(beacon.uuid), beacon.major, beacon.minor, 2.0, -60 - 5 * int(i),
                         2);
    }
    return batch;
  }
  static std::vector<std::string> filesOf(const fs::path &directory) {
    std::vector<std::string> files;
    for (const auto &entry : fs::directory_iterator(directory)) {
      files.push_back(entry.path().string());
    }
    // Directory iteration has no defined order; sorting gives playback the same list on each run.
    std::sort(files.begin(), files.end());
    return files;
  }
  // The minors of the beacons heard that the engine's beacon position works on now.
  static std::set<std::int64_t> minorsInTheEngine(LXManagedLocationManager &manager) {
    std::set<std::int64_t> minors;
    const auto telemetry = manager.wrapper().algorithm()->getTelemetry(algorithm::settings::ATD_BERYL_CHIRPS);
    // The telemetry is a variant whose matching alternative is itself a pointer, hence the double
    // indirection. If it holds another alternative, get_if returns null and the set stays empty.
    if (const auto *const *chirps = std::get_if<const algorithm::beacons::BeaconReadingList *>(&telemetry)) {
      for (const auto &reading : **chirps) {
        if (reading.chirpCount > 0) { // the floor's unheard beacons stand in with none
          minors.insert(reading.identification.getId3int());
        }
      }
    }
    return minors;
  }
};

TEST_F(ManagedSensorsTest, LiveSamplesAreRecordedIntoTheFiveFilesBesideTheirArchive) {
  const auto manager = startedBuilding();
  // Were this sample kept, the accelerations file would have a second row, with z at -0.5.
  postMotion(-1.0, 0.5); // before the recording: not kept
  manager->startRecording();
  EXPECT_TRUE(manager->isRecording());
  // Recorded times count from the start of the recording: the samples after this step are stamped
  // 0.250, and the beacon batch one second later 1.250.
  platform.time.advance(0.25);
  postMotion(-1.0, 0.25, 0.5);
  postHeading(90.0, 5.0);
  manager->recordCustomFlag("door");
  platform.time.advance(1.0);
  manager->beaconManager(*manager->beaconManager(), batchOfVenueBeacons(2));

  const auto archive = manager->stopRecording();
  ASSERT_TRUE(archive);
  EXPECT_FALSE(manager->isRecording());
  EXPECT_EQ(fs::path(*archive).extension(), ".zip");
  EXPECT_TRUE(fs::is_regular_file(*archive));
  // The CSV directory has the archive's path without its extension, which is also how the playback
  // test finds the files.
  const fs::path directory = fs::path(*archive).replace_extension();
  // Searching backwards from position 0 can match only at the very start, so this checks that the
  // name begins with the building id and a dash.
  EXPECT_EQ(directory.filename().string().rfind(std::to_string(kBuilding) + "-", 0), 0U);

  const auto &first = venue.beacons()[0];
  const auto &second = venue.beacons()[1];
  // Accuracy and time are the same for the whole batch; the floor is not part of the ranged
  // reading but is added from the venue's registered beacon.
  const auto beaconRow = [](const auto &beacon, const std::string &rssi) {
    return "1.250," + std::string(SyntheticVenue::kUuid) + "," + std::to_string(beacon.major) + "," +
           std::to_string(beacon.minor) + ",2.000000," + rssi + "," + std::to_string(beacon.floorId);
  };
  // Each text is the complete file: the header, then the rows, with no line break at the end.
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"accelerations.csv", "timeSinceStart,x,y,z\n0.250,0.000000,0.000000,-0.750000"},
      {"zRotationRates.csv", "timeSinceStart,zRotationRate\n0.250,0.500000"},
      {"headings.csv", "timeSinceStart,headingAccuracy,trueHeading\n0.250,5.000000,90.000000"},
      {"beaconLists.csv", "timeSinceStart,uuid,major,minor,accuracy,rssi,floorId\n" +
                              beaconRow(first, "-60") + "\n" + beaconRow(second, "-65")},
      {"customFlags.csv", "timeSinceStart,flagName\n0.250,door"},
  };
  for (const auto &[file, text] : expected) {
    EXPECT_EQ(read(directory / file), text) << file;
  }
}

TEST_F(ManagedSensorsTest, PlaybackFeedsTheRecordedBatchWhileLiveSamplesAreIgnored) {
  const auto manager = startedBuilding();
  manager->startRecording();
  platform.time.advance(1.2);
  manager->beaconManager(*manager->beaconManager(), batchOfVenueBeacons(3));
  const auto archive = manager->stopRecording();
  ASSERT_TRUE(archive);
  // The batch was also fed live while it was recorded. The reset clears it from the engine,
  // otherwise the minors found later could not be credited to the playback.
  manager->wrapper().resetAlgorithm(0);
  platform.time.advance(0.5);
  ASSERT_TRUE(minorsInTheEngine(*manager).empty());

  manager->startPlaybackWithFileURLs(filesOf(fs::path(*archive).replace_extension()));
  EXPECT_TRUE(manager->dataRecordingManager().isPlayingBack());
  // Live input is ignored: neither fed nor recorded.
  manager->startRecording();
  // The fifth beacon is outside the recorded three, so if it got through it would show up as an
  // extra minor in the engine.
  manager->beaconManager(*manager->beaconManager(), {batchOfVenueBeacons(5)[4]});
  postMotion(-1.0, 0.0);
  // The batch recorded earlier accounts for these three readings; a fourth would be the live one.
  EXPECT_EQ(manager->dataRecordingManager().recordedBeaconLists().size(), 3U);
  EXPECT_TRUE(manager->dataRecordingManager().recordedAccelerations().empty());

  // The batch of 1.2 s comes with the window [1.0, 1.5), after that tick's engine run, so the engine
  // works on it from the next run.
  platform.time.advance(1.5);
  EXPECT_TRUE(minorsInTheEngine(*manager).empty());
  // Half a second brings the tick at 2.0 s, the first engine run after the batch was handed over
  // at 1.5 s.
  platform.time.advance(0.5);
  std::set<std::int64_t> played;
  for (const auto &reading : batchOfVenueBeacons(3)) {
    played.insert(reading.minor());
  }
  EXPECT_EQ(minorsInTheEngine(*manager), played);
  EXPECT_FALSE(manager->dataRecordingManager().isPlayingBack()); // that was the last sample

  // Live input counts again.
  postMotion(-1.0, 0.0);
  // The earlier recording was stopped, so this sample is kept by the one requested during the
  // playback, which takes effect once live input counts again.
  EXPECT_EQ(manager->dataRecordingManager().recordedAccelerations().size(), 1U);
}

TEST_F(ManagedSensorsTest, PlayedBackSamplesReachTheEngineWhenTheirWindowIsPlayed) {
  const auto manager = startedBuilding();
  // One sample of each kind, in the recording's own rows.
  const auto directory = platform.files.path() / "samples";
  fs::create_directories(directory);
  std::ofstream(directory / "zRotationRates.csv")
      << recording::fileText(recording::kZRotationRatesHeader, {recording::zRotationRateRow("1.200", 0.3)});
  std::ofstream(directory / "accelerations.csv") << recording::fileText(
      recording::kAccelerationsHeader, {recording::accelerationRow("2.200", 0.0, -0.6, -0.8)});
  std::vector<std::string> batch;
  for (const auto &reading : batchOfVenueBeacons(3)) {
    batch.push_back(recording::beaconRow("3.400", SyntheticVenue::kUuid, reading.major(), reading.minor(),
                                         reading.accuracy(), reading.rssi(), SyntheticVenue::kLowerFloorId));
  }
  std::ofstream(directory / "beaconLists.csv") << recording::fileText(recording::kBeaconListsHeader, batch);

  platform.time.advance(1.0);
  const auto *settings = manager->wrapper().algorithmSettings();
  const double start = platform.time.now();
  const double gyroBefore = settings->lastSensorGyroTime;
  manager->startPlaybackWithFileURLs(filesOf(directory));
  platform.time.advance(4.0);
  // Each comes with the tick that ends the half-second window holding it. Rotation rates reach no
  // gyroscope: a window's rates would all arrive in one instant.
  EXPECT_EQ(settings->lastSensorGyroTime, gyroBefore);
  EXPECT_DOUBLE_EQ(settings->lastSensorAccelTime - start, 2.5);
  EXPECT_DOUBLE_EQ(settings->lastSensorBleTime - start, 3.5);
  EXPECT_FALSE(manager->dataRecordingManager().isPlayingBack());
}

TEST_F(ManagedSensorsTest, PlaybackAskedBeforeTheTimerRunsStartsTheManagerAndWaitsForTheTimer) {
  const auto recording = platform.files.path() / "recording";
  fs::create_directories(recording);
  // The second sample, at 30 s, keeps the playback from running out by itself, so only the stop
  // below can end it.
  std::ofstream(recording / "accelerations.csv") << "timeSinceStart,x,y,z\n0.100,0,0,-1\n30.000,0,0,-1";
  serve(kBuildingPath, bundle());
  auto manager = LXManagedLocationManager::initWithBuildingId(kBuilding);
  // No separate start is called: the request itself starts the manager, and the files wait until
  // the venue has loaded and the timer runs.
  manager->startPlaybackWithFileURLs({(recording / "accelerations.csv").string()});
  EXPECT_FALSE(manager->dataRecordingManager().isPlayingBack());
  ASSERT_TRUE(pumpUntil([&] { return manager->isUpdatingLocation(); }));
  EXPECT_TRUE(manager->dataRecordingManager().isPlayingBack());
  // A stop ends the playback; the files are handed over once, so a restart plays nothing again.
  manager->stopUpdatingLocation();
  EXPECT_FALSE(manager->dataRecordingManager().isPlayingBack());
  manager->startUpdatingLocation();
  EXPECT_FALSE(manager->dataRecordingManager().isPlayingBack());
}

TEST_F(ManagedSensorsTest, RangedBeaconsAreRecordedWithTheirFloorOnlyWhileRecording) {
  const auto manager = startedBuilding();
  const auto uuid = *Uuid::fromString("f7826da6-4fa2-4e98-8024-bc5b71e0893e");
  const std::vector<LXRawBeaconReading> batch = {LXRawBeaconReading(uuid, 1, 2, 1.5, -70, 2)};
  // The same batch is handed over before and during the recording, so only the recording state can
  // explain the difference.
  manager->beaconManager(*manager->beaconManager(), batch);
  EXPECT_TRUE(manager->dataRecordingManager().recordedBeaconLists().empty());
  manager->startRecording();
  manager->beaconManager(*manager->beaconManager(), batch);
  const auto &recorded = manager->dataRecordingManager().recordedBeaconLists();
  ASSERT_EQ(recorded.size(), 1U);
  // The reading stores its floor as an unsigned number, so the no-floor constant is cast the same
  // way before comparing.
  EXPECT_EQ(std::get<LXBeaconSingleReading>(recorded[0].data()).floorId(),
            static_cast<std::uint64_t>(kNoFloor)); // not a registered beacon
}

} // namespace
} // namespace lxlocation

namespace lxlocation {
namespace {

TEST_F(ManagedSensorsTest, StrayReportsAfterAColourDotGiveOneErrorOnTheEleventh) {
  const auto manager = startedBuilding();
  manager->wrapperDidStrayTooFarFromRoute(nullptr); // no colour dot yet: nothing counts
  // The notification arms the counting, and its content comes back later as the error's user info.
  NotificationCenter::defaultCenter().post(kColorDotNotificationName, nullptr, {{"lat", Value(52.5)}});
  for (int report = 1; report <= 10; ++report) {
    manager->wrapperDidStrayTooFarFromRoute(nullptr);
  }
  // Errors reach the delegate through the main loop; without running it, the empty list would say
  // nothing about the ten reports.
  platform.time.runUntilIdle();
  EXPECT_TRUE(delegate->errors().empty());
  // The eleventh report raises the error; the twelfth and thirteenth must not repeat it.
  for (int report = 11; report <= 13; ++report) {
    manager->wrapperDidStrayTooFarFromRoute(nullptr);
  }
  platform.time.runUntilIdle();
  ASSERT_EQ(delegate->errors().size(), 1U);
  const LXError error = delegate->errors()[0];
  EXPECT_EQ(error.domain, "LXLocationError");
  EXPECT_EQ(error.code, 1000);
  EXPECT_EQ(error.userInfo.value("lat", 0.0), 52.5);
  // A restart counts again.
  manager->startUpdatingLocation();
  NotificationCenter::defaultCenter().post(kColorDotNotificationName, nullptr, {{"lat", Value(52.5)}});
  // Eleven reports give the second error only if the count began at zero again. Carried on from
  // 13, it would be past the one report that raises an error, and the total would stay at one.
  for (int report = 1; report <= 11; ++report) {
    manager->wrapperDidStrayTooFarFromRoute(nullptr);
  }
  platform.time.runUntilIdle();
  EXPECT_EQ(delegate->errors().size(), 2U);
}

} // namespace
} // namespace lxlocation

namespace lxlocation {
namespace {

TEST_F(ManagedSensorsTest, ARefusedLocationPermissionReachesTheAppOnceEachTimeWhileStarted) {
  const auto manager = startedBuilding();
  const struct {
    CLAuthorizationStatus status;
    const char *text;
  } refusals[] = {
      {CLAuthorizationStatus::Denied,
       "Location service is unavailable since the authorization status is not denied"},
      {CLAuthorizationStatus::Restricted,
       "Location service is unavailable since the authorization status is not restricted"},
  };
  for (const auto &refusal : refusals) {
    SCOPED_TRACE(refusal.text);
    delegate->clear();
    platform.location->setAuthorizationStatus(refusal.status);
    platform.time.runUntilIdle();
    const auto reports = delegate->reports();
    ASSERT_EQ(reports.size(), 1U);
    ASSERT_TRUE(reports[0].error);
    EXPECT_EQ(reports[0].error->domain, kLXLocationErrorDomain);
    EXPECT_EQ(reports[0].error->code, 500);
    EXPECT_EQ(reports[0].error->localizedDescription(), refusal.text);
    EXPECT_EQ(reports[0].loop, platform.time.mainLoop().get());
    EXPECT_EQ(reports[0].manager, manager.get());
  }
  // Stopped, the manager passes nothing on; started again, it does.
  manager->stopUpdatingLocation();
  delegate->clear();
  platform.location->setAuthorizationStatus(CLAuthorizationStatus::Denied);
  platform.time.runUntilIdle();
  EXPECT_TRUE(delegate->errors().empty());
  platform.location->setAuthorizationStatus(CLAuthorizationStatus::AuthorizedWhenInUse);
  manager->startUpdatingLocation();
  platform.location->setAuthorizationStatus(CLAuthorizationStatus::Restricted);
  platform.time.runUntilIdle();
  ASSERT_EQ(delegate->errors().size(), 1U);
  EXPECT_EQ(delegate->errors()[0].code, 500);
}

} // namespace
} // namespace lxlocation

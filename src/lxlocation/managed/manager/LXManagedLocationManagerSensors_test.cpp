#include <gtest/gtest.h>

#include "lxlocation/foundation/NotificationCenter.h"
#include "lxlocation/managed/manager/LXManagedLocationManager.h"
#include "lxlocation/public/LXLocationConstants.h"
#include "lxlocation/testing/ManagedManagerFixture.h"

namespace lxlocation {
namespace {

// Counts what the manager hands to recording, and plays back when told to.
class CountingRecorder : public LXManagedSensorRecorder {
public:
  bool isRecording() const override { return recording; }
  bool isPlayingBack() const override { return playingBack; }
  void startRecording() override { recording = true; }
  void recordCustomFlag(const std::string &) override {}
  std::optional<std::string> stopRecording() override {
    recording = false;
    return std::nullopt;
  }
  void startPlaybackWithFileURLs(const std::vector<std::string> &files) override {
    playbacks.push_back(files);
    playingBack = true;
  }
  void stopPlayback() override { playingBack = false; }
  void recordHeading(const CLHeading &) override { ++headings; }
  void recordAcceleration(const LXAccelerationReading &acceleration) override {
    accelerations.push_back(acceleration.z());
  }
  void recordZRotationRate(double) override { ++rotations; }
  void recordBeaconList(const std::vector<LXBeaconSingleReading> &beacons) override {
    batches.push_back(beacons);
  }

  bool recording = false;
  bool playingBack = false;
  int headings = 0;
  int rotations = 0;
  std::vector<double> accelerations;
  std::vector<std::vector<LXBeaconSingleReading>> batches;
  std::vector<std::vector<std::string>> playbacks;
};

class ManagedSensorsTest : public testing::ManagedManagerTest {
protected:
  void postMotion(double gravityZ, double userZ) {
    CMDeviceMotion motion;
    motion.gravity.z = gravityZ;
    motion.userAcceleration.z = userZ;
    NotificationCenter::defaultCenter().post(kNotificationCoreMotionUpdated, nullptr,
                                             {{kCoreMotionDataKey, motion}});
  }
  void postHeading() {
    CLHeading heading;
    heading.trueHeading = 90.0;
    heading.headingAccuracy = 5.0;
    NotificationCenter::defaultCenter().post(kNotificationHeadingUpdated, nullptr,
                                             {{kHeadingDataKey, heading}});
  }

  std::shared_ptr<CountingRecorder> recorder = std::make_shared<CountingRecorder>();
};

TEST_F(ManagedSensorsTest, LiveSamplesAreRecordedAndMutedDuringPlaybackWhilePlaybackSamplesPass) {
  const auto manager = startedBuilding();
  manager->setSensorRecorder(recorder);
  manager->startRecording();
  postMotion(-1.0, 0.25);
  postHeading();
  EXPECT_EQ(recorder->accelerations, (std::vector<double>{-0.75}));
  EXPECT_EQ(recorder->rotations, 1);
  EXPECT_EQ(recorder->headings, 1);

  manager->startPlaybackWithFileURLs({"walk/accelerations.csv"});
  ASSERT_EQ(recorder->playbacks.size(), 1U);
  postMotion(-1.0, 0.0);
  postHeading();
  EXPECT_EQ(recorder->accelerations.size(), 1U); // live samples are muted
  manager->coreMotionUpdate(std::nullopt);       // the playback's own sample gets through
  EXPECT_EQ(recorder->accelerations, (std::vector<double>{-0.75, 0.0}));

  manager->stopUpdatingLocation();
  EXPECT_FALSE(recorder->playingBack); // a stop ends the playback
}

TEST_F(ManagedSensorsTest, PlaybackAskedBeforeTheTimerRunsStartsTheManagerAndWaitsForTheTimer) {
  serve(kBuildingPath, bundle());
  auto manager = LXManagedLocationManager::initWithBuildingId(kBuilding);
  manager->setSensorRecorder(recorder);
  manager->startPlaybackWithFileURLs({"a.csv", "b.csv"});
  EXPECT_TRUE(recorder->playbacks.empty());
  ASSERT_TRUE(pumpUntil([&] { return manager->isUpdatingLocation(); }));
  EXPECT_EQ(recorder->playbacks, (std::vector<std::vector<std::string>>{{"a.csv", "b.csv"}}));
  // The files are handed over once: a later timer start plays nothing again.
  manager->stopUpdatingLocation();
  manager->startUpdatingLocation();
  EXPECT_EQ(recorder->playbacks.size(), 1U);
}

TEST_F(ManagedSensorsTest, RangedBeaconsAreRecordedWithTheirFloorOnlyWhileRecording) {
  const auto manager = startedBuilding();
  manager->setSensorRecorder(recorder);
  const auto uuid = *Uuid::fromString("f7826da6-4fa2-4e98-8024-bc5b71e0893e");
  const std::vector<LXRawBeaconReading> batch = {LXRawBeaconReading(uuid, 1, 2, 1.5, -70, 2)};
  manager->beaconManager(*manager->beaconManager(), batch);
  EXPECT_TRUE(recorder->batches.empty());
  manager->startRecording();
  manager->beaconManager(*manager->beaconManager(), batch);
  ASSERT_EQ(recorder->batches.size(), 1U);
  ASSERT_EQ(recorder->batches[0].size(), 1U);
  EXPECT_EQ(recorder->batches[0][0].floorId(),
            static_cast<std::uint64_t>(kNoFloor)); // not a registered beacon
  recorder->playingBack = true;
  manager->beaconManager(*manager->beaconManager(), batch);
  EXPECT_EQ(recorder->batches.size(), 1U);
}

} // namespace
} // namespace lxlocation

namespace lxlocation {
namespace {

TEST_F(ManagedSensorsTest, StrayReportsAfterAColourDotGiveOneErrorOnTheEleventh) {
  const auto manager = startedBuilding();
  manager->wrapperDidStrayTooFarFromRoute(nullptr); // no colour dot yet: nothing counts
  NotificationCenter::defaultCenter().post(kColorDotNotificationName, nullptr, {{"lat", Value(52.5)}});
  for (int report = 1; report <= 10; ++report) {
    manager->wrapperDidStrayTooFarFromRoute(nullptr);
  }
  platform.time.runUntilIdle();
  EXPECT_TRUE(delegate->errors().empty());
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
  for (int report = 1; report <= 11; ++report) {
    manager->wrapperDidStrayTooFarFromRoute(nullptr);
  }
  platform.time.runUntilIdle();
  EXPECT_EQ(delegate->errors().size(), 2U);
}

} // namespace
} // namespace lxlocation

// The engine bridge end to end: the synthetic venue written as a bundle, unpacked and built through
// the bridge; a synthetic walk's samples fed as the SDK's objects on the main loop at their times; the
// engine ticked by a repeating main-loop timer at the bridge's interval, all in virtual time. The
// app-side locations are made from the bridge's dictionaries as the managed manager makes them.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include "lxlocation/managed/bridge/LXManagedPositionAlgorithmWrapper.h"
#include "lxlocation/public/LXAccelerationReading.h"
#include "lxlocation/public/LXIndoorLocation.h"
#include "lxlocation/public/LXRawBeaconReading.h"
#include "lxlocation/testing/SyntheticBundle.h"
#include "lxlocation/testing/TestPlatform.h"
#include "wren/beacons/BeaconReading.h"
#include "wren/helpers/DiagnosticSink.h"
#include "wren/settings/Settings.h"
#include "wrentest/SyntheticVenue.h"
#include "wrentest/SyntheticWalk.h"

namespace lxlocation {
namespace {

using algorithm::wrentest::SyntheticVenue;
using algorithm::wrentest::SyntheticWalk;
using algorithm::wrentest::WalkPlan;
namespace engine = algorithm::settings;

// One location as the app receives it, with the walk's truth at that moment.
struct AppLocation {
  // The truth is taken when the location arrives, not at the location's own timestamp, so any
  // delay in the engine or the bridge counts as position error.
  LXIndoorLocation location;
  algorithm::wrentest::GroundTruth truth;
};

// The managed manager's side of the bridge: makes the app's location from each dictionary.
class AppSide : public LXManagedPositionAlgorithmWrapperDelegate {
public:
  // Only references are kept, so the walk and the clock must outlive this object.
  AppSide(const SyntheticWalk &walk, const testing::VirtualTime &time) : walk_(walk), time_(time) {}

  void wrapperDidUpdateLocation(LXManagedPositionAlgorithmWrapper *, const Value &dot) override {
    // The dictionary's timestamp is in seconds since 1970. The floor is read as a 64-bit integer,
    // the type of the floor ids used throughout these tests.
    const CLLocationCoordinate2D coordinate{dot.at("lat").get<double>(), dot.at("lon").get<double>()};
    locations.push_back({LXIndoorLocation(coordinate, dot.at("floorID").get<std::int64_t>(),
                                          dot.at("confidenceRadius").get<double>(),
                                          dateFromSecondsSince1970(dot.at("timestamp").get<double>())),
                         walk_.truthAt(time_.now())});
  }
  // Errors are only counted here; the tests that care compare the count after the session.
  void wrapperDidFailWithError(LXManagedPositionAlgorithmWrapper *, const LXError &) override { ++errors; }
  void wrapperDidEnterBeaconCoverageArea(LXManagedPositionAlgorithmWrapper *) override { ++coverageEntered; }

  std::vector<AppLocation> locations;
  int errors = 0;
  int coverageEntered = 0;

private:
  const SyntheticWalk &walk_;
  const testing::VirtualTime &time_;
};

CMDeviceMotion deviceMotionOf(const algorithm::heading::DeviceMotionSensorData &sample) {
  using Slots = algorithm::heading::DeviceMotionSensorData;
  // The engine's sample is one flat array of numbers indexed by slot. A swapped slot would still
  // compile, so keep each group in the order its target takes: roll, pitch and yaw before the
  // quaternion, and the quaternion as x, y, z, w.
  const auto &v = sample.values;
  CMDeviceMotion motion;
  motion.attitude = {
      v[Slots::kRoll],
      v[Slots::kPitch],
      v[Slots::kYaw],
      {v[Slots::kQuaternionX], v[Slots::kQuaternionY], v[Slots::kQuaternionZ], v[Slots::kQuaternionW]}};
  motion.rotationRate = {v[Slots::kRotationRateX], v[Slots::kRotationRateY], v[Slots::kRotationRateZ]};
  motion.gravity = {v[Slots::kGravityX], v[Slots::kGravityY], v[Slots::kGravityZ]};
  motion.userAcceleration = {v[Slots::kUserAccelerationX], v[Slots::kUserAccelerationY],
                             v[Slots::kUserAccelerationZ]};
  motion.magneticField = {v[Slots::kMagneticFieldX], v[Slots::kMagneticFieldY], v[Slots::kMagneticFieldZ]};
  return motion;
}

// A ranging batch as the beacon manager hands it on: the platform's readings with their proximity.
std::vector<std::shared_ptr<LXBeaconReading>>
rangedBatchOf(const algorithm::beacons::BeaconReadingPtrList &chirps) {
  std::vector<std::shared_ptr<LXBeaconReading>> batch;
  for (std::size_t i = 0; i < chirps.size(); ++i) {
    const algorithm::beacons::BeaconReading &chirp = *chirps[i];
    const auto &id = chirp.identification;
    // The signal strength is rounded to the nearest whole number, with halves away from zero, so
    // -70.4 becomes -70 and -70.5 becomes -71. The accuracy is passed on unrounded.
    batch.push_back(std::make_shared<LXRawBeaconReading>(
        *Uuid::fromString(id.getUuid()), algorithm::beacons::BeaconIdentification::idNumber(id.getId2()),
        algorithm::beacons::BeaconIdentification::idNumber(id.getId3()), chirp.accuracy,
        std::lround(chirp.rssi), static_cast<std::int64_t>(chirp.proximity)));
  }
  return batch;
}

// Posts every sample of the walk to the main loop at its time, in the SDK's form.
void postWalk(const SyntheticWalk &walk, LXManagedPositionAlgorithmWrapper &bridge,
              testing::VirtualTime &time) {
  const std::shared_ptr<RunLoop> loop = time.mainLoop();
  for (const algorithm::wrentest::Tick &tick : walk.ticks()) {
    for (const algorithm::wrentest::FeedEvent &feed : tick.feeds) {
      // Feed times are on the same clock as now, and the clock stands still while the samples are
      // posted. With now at 100, a feed at 102.5 is posted 2.5 seconds ahead.
      const double delay = feed.time - time.now();
      const algorithm::FeedPayload payload = feed.payload;
      switch (feed.type) {
      case engine::FeedWithAccelerometerSensorData: {
        // The posted callbacks, here and in the cases below, keep a raw pointer to the sample and
        // a reference to the bridge. Both the walk and the bridge must therefore stay alive until
        // the loop has run past the last sample.
        const auto *sample = algorithm::payloadAs<algorithm::accelerometer::AccelerometerSensorData>(payload);
        loop->postAfter(delay, [&bridge, sample] {
          bridge.setRawAccelerometerData(LXAccelerationReading(sample->x, sample->y, sample->z));
        });
        break;
      }
      case engine::FeedWithGyroSensorData: {
        const auto *sample = algorithm::payloadAs<algorithm::gyroscope::GyroSensorData>(payload);
        loop->postAfter(delay, [&bridge, sample] {
          bridge.setRawGyroscopeData({sample->x, sample->y, sample->z});
        });
        break;
      }
      case engine::FeedWithDeviceMotionData: {
        const auto *sample = algorithm::payloadAs<algorithm::heading::DeviceMotionSensorData>(payload);
        loop->postAfter(delay, [&bridge, sample] { bridge.setRawDeviceMotionData(deviceMotionOf(*sample)); });
        break;
      }
      case engine::FeedWithCompassSensorData: {
        const auto *sample = algorithm::payloadAs<algorithm::compass::CompassSensorData>(payload);
        loop->postAfter(delay, [&bridge, sample] {
          CLHeading heading;
          heading.magneticHeading = sample->magneticHeading;
          heading.trueHeading = sample->trueHeading;
          heading.headingAccuracy = sample->headingAccuracy;
          heading.x = sample->x;
          heading.y = sample->y;
          heading.z = sample->z;
          bridge.setRawCompassHeading(heading);
        });
        break;
      }
      case engine::FeedWithBeaconChirps: {
        const auto *chirps = algorithm::payloadAs<algorithm::beacons::BeaconReadingPtrList>(payload);
        // The conversion to the SDK's readings happens when the callback runs, so each batch is
        // built at its own moment in virtual time.
        loop->postAfter(delay, [&bridge, chirps] { bridge.setRawBeaconList(rangedBatchOf(*chirps)); });
        break;
      }
      default:
        // FAIL returns from the enclosing function, which is allowed only because this one returns
        // void. Later samples are then not posted, but the caller carries on with the session.
        FAIL() << "unexpected feed " << feed.type;
      }
    }
  }
}

// Plain results of a session, copied out because the bridge, the clock and the unpacked files
// belong to runSession and end with it.
struct Session {
  std::vector<AppLocation> locations;
  std::int64_t lastEngineFloor = -1;
  int coverageEntered = 0;
  int errors = 0;
};

// One whole session in its own virtual time: bundle, bridge, walk, ticks.
Session runSession(const SyntheticVenue &venue, const WalkPlan &plan,
                   const std::vector<std::int64_t> &floors) {
  // A new platform for each session gives it its own clock and its own files, so sessions do not
  // influence one another.
  testing::TestPlatform platform;
  const std::filesystem::path directory = platform.files.path() / "bundle";
  testing::SyntheticBundle::write(venue, directory, floors);
  // The venue handed to the bridge is read back from the written bundle instead of being taken
  // from the synthetic venue, so writing and unpacking are part of what is tested.
  const Venue unpacked = testing::SyntheticBundle::unpack(directory);
  const SyntheticWalk walk(venue, plan);
  // Declared outside the block below, so what was received can still be read after the bridge has
  // been destroyed.
  auto app = std::make_shared<AppSide>(walk, platform.time);
  Session session;
  {
    LXManagedPositionAlgorithmWrapper bridge;
    bridge.setDelegate(app);
    LXError error;
    // The first entry of floors is the one the bridge is set up with, so the list must not be
    // empty and should begin with the floor the walk starts on. The check does not stop the run on
    // failure, since the fatal kind cannot be used in a function that returns a value.
    EXPECT_TRUE(bridge.setPoints((directory / "points.json").string(), "",
                                 (directory / "segments.json").string(), floors.front(), unpacked, &error))
        << error.localizedDescription();
    postWalk(walk, bridge, platform.time);
    // Scheduled after the samples, so at a tick's time the batch of that instant is fed first.
    const auto timer = platform.time.mainLoop()->scheduleRepeating(bridge.getAlgorithmInterval(),
                                                                   [&bridge] { bridge.runAlgorithm(); });
    // The extra microsecond lets a sample or tick due exactly at the end of the walk still run
    // when its time was rounded slightly upwards.
    platform.time.advance(walk.duration() + 1e-6);
    // The timer's callback refers to the bridge, so it is ended before the bridge goes out of
    // scope.
    timer->invalidate();
    // Read inside the block, because the settings are reached through the bridge.
    session.lastEngineFloor = bridge.algorithmSettings()->algoCurrentFloorId;
  }
  session.locations = std::move(app->locations);
  session.coverageEntered = app->coverageEntered;
  session.errors = app->errors;
  return session;
}

// Picks the nearest rank without interpolating. For ten values, 0.5 gives index 4, the fifth
// smallest; 0.95 gives ceil(9.5) - 1 = 9, the largest. The values must not be empty. They are
// taken by copy because they are sorted here.
double percentile(std::vector<double> values, double fraction) {
  std::sort(values.begin(), values.end());
  const auto index = static_cast<std::size_t>(std::ceil(fraction * static_cast<double>(values.size()))) - 1;
  return values[std::min(index, values.size() - 1)];
}

// Converts to the engine's own type so that its distance function can compare the app's location
// with the walk's truth.
algorithm::graph::IndoorLocation engineLocation(const LXIndoorLocation &location) {
  return {location.coordinate().latitude, location.coordinate().longitude};
}

class BridgeEndToEndTest : public ::testing::Test {
protected:
  // The engine's diagnostics are switched off for the test. The former stream is remembered,
  // because the setting reaches beyond this fixture and has to be put back afterwards.
  void SetUp() override { previousSink_ = algorithm::helpers::setDiagnosticStream(nullptr); }
  void TearDown() override { algorithm::helpers::setDiagnosticStream(previousSink_); }

  SyntheticVenue venue;

private:
  std::ostream *previousSink_ = nullptr;
};

TEST_F(BridgeEndToEndTest, AppLocationsFollowAWalkAlongTheCorridor) {
  const WalkPlan plan =
      WalkPlan().startAt(11).stand(10.0).walkTo(12).walkTo(13).walkTo(14).walkTo(15).stand(5.0);
  const Session session = runSession(venue, plan, {SyntheticVenue::kLowerFloorId});
  // Must be a fatal check: the percentiles below need at least one value, and a handful of
  // locations would say little about the error.
  ASSERT_GT(session.locations.size(), 100u);
  EXPECT_EQ(session.errors, 0);
  // Entering coverage is reported once for the whole walk, not again with each location.
  EXPECT_EQ(session.coverageEntered, 1);
  std::vector<double> errors;
  for (const AppLocation &seen : session.locations) {
    EXPECT_EQ(seen.location.floorID(), SyntheticVenue::kLowerFloorId);
    errors.push_back(engineLocation(seen.location).distanceFrom2D(seen.truth.location));
  }
  const double median = percentile(errors, 0.5);
  const double p95 = percentile(errors, 0.95);
  std::printf("bridge walk: %zu locations, median error %.2f m, 95th percentile %.2f m, worst %.2f m\n",
              errors.size(), median, p95, percentile(errors, 1.0));
  // The engine driven directly on this corridor walk gives a median of about 2.4 m and a 95th
  // percentile of about 2.9 m; the bridge must add nothing to that.
  EXPECT_LT(median, 3.0);
  // The tail gets more room than the median: about 2.1 m above the engine's own figure, against
  // about 0.6 m.
  EXPECT_LT(p95, 5.0);
}

TEST_F(BridgeEndToEndTest, TakingTheStairsMovesTheAppToTheUpperFloor) {
  // Points 14 and 15 are on the lower floor and 21 and 22 on the upper one, so the floor changes
  // in the middle of the walk. The final stand gives time for further locations upstairs.
  const WalkPlan plan = WalkPlan().startAt(14).stand(10.0).walkTo(15).takeStairs(21).walkTo(22).stand(10.0);
  const Session session =
      runSession(venue, plan, {SyntheticVenue::kLowerFloorId, SyntheticVenue::kUpperFloorId});
  ASSERT_FALSE(session.locations.empty());
  // This is the engine's own idea of the floor; the checks below look at what the app was told,
  // which can lag behind it.
  EXPECT_EQ(session.lastEngineFloor, SyntheticVenue::kUpperFloorId);
  // The engine's first blue dot upstairs fed that floor's reference from inside the engine's own
  // callback and was held back; the app goes on receiving the ones after it.
  EXPECT_EQ(session.locations.front().location.floorID(), SyntheticVenue::kLowerFloorId);
  const auto upstairs =
      std::find_if(session.locations.begin(), session.locations.end(), [](const AppLocation &seen) {
        return seen.location.floorID() == SyntheticVenue::kUpperFloorId;
      });
  // Has to hold before the next line, where the distance to the end would otherwise be zero and
  // say nothing about the cause.
  ASSERT_NE(upstairs, session.locations.end());
  // Counts the locations from the first one upstairs to the end, so a single stray upstairs
  // location at the very end would not be enough.
  EXPECT_GT(session.locations.end() - upstairs, 20);
  EXPECT_EQ(session.errors, 0);
  const AppLocation &last = session.locations.back();
  EXPECT_EQ(last.location.floorID(), SyntheticVenue::kUpperFloorId);
  EXPECT_LT(engineLocation(last.location).distanceFrom2D(last.truth.location), 5.0);
}

TEST_F(BridgeEndToEndTest, SameInputsGiveTheSameAppLocations) {
  // The same plan is run twice, with bundle, walk and bridge made anew each time, so state carried
  // over between sessions would show up as a difference.
  const WalkPlan plan = WalkPlan().startAt(11).stand(6.0).walkTo(12).walkTo(13);
  const Session first = runSession(venue, plan, {SyntheticVenue::kLowerFloorId});
  const Session second = runSession(venue, plan, {SyntheticVenue::kLowerFloorId});
  ASSERT_FALSE(first.locations.empty());
  // Checked before the loop, which uses the first session's size to index into the second.
  ASSERT_EQ(first.locations.size(), second.locations.size());
  for (std::size_t i = 0; i < first.locations.size(); ++i) {
    const LXIndoorLocation &a = first.locations[i].location;
    const LXIndoorLocation &b = second.locations[i].location;
    // Compared exactly, without a tolerance: time is virtual and the inputs are equal, so even a
    // difference in the last digit means that something outside the inputs had an influence. The
    // index is printed to show where two runs part.
    EXPECT_EQ(a.coordinate(), b.coordinate()) << i;
    EXPECT_EQ(a.floorID(), b.floorID()) << i;
    EXPECT_EQ(a.horizontalAccuracy(), b.horizontalAccuracy()) << i;
    EXPECT_EQ(a.timestamp(), b.timestamp()) << i;
  }
}

} // namespace
} // namespace lxlocation

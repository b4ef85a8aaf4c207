/*
 * Checks the bookkeeping of the provider base through a minimal concrete master: identity and
 * times at construction, feed mask tests, status changes, motion change flagging and the empty
 * base answer. A virtual clock starting at 2000 s makes each recorded time exact, and tests
 * advance it between calls to tell one event from the next.
 */
#include "wren/rawestimates/EstimatedLocationBase.h"

#include <memory>
#include <type_traits>

#include <gtest/gtest.h>

#include "wren/helpers/Clock.h"

namespace algorithm {
namespace {

using namespace settings;

// The smallest master: it remembers the last feed and tells when it is destroyed.
class ProbeMaster : public EstimatedLocationBase {
public:
  // The null settings pointer is enough here, since the base constructor only stores it.
  // `destroyed` is not owned and must outlive the master.
  ProbeMaster(int wantedFeeds, bool *destroyed = nullptr)
      : EstimatedLocationBase(Ruvo, RegionIndoorBle, wantedFeeds, RespondWithLatLon | RespondWithFloor,
                              nullptr),
        destroyed_(destroyed) {}
  ~ProbeMaster() override {
    if (destroyed_ != nullptr) {
      *destroyed_ = true;
    }
  }

  void feedData(DataFeedType type, const FeedPayload &data) override {
    EstimatedLocationBase::feedData(type, data);
    lastFeed = type;
  }

  // Starts at FeedWithNone, so another value proves that the override ran.
  DataFeedType lastFeed = FeedWithNone;

private:
  bool *destroyed_;
};

// A record that is cleared to the given motion type, for tests that care about nothing else.
accelerometer::AccelerometerData motion(MotionType type) {
  accelerometer::AccelerometerData data;
  data.clear(type);
  return data;
}

class EstimatedLocationBaseTest : public ::testing::Test {
protected:
  helpers::VirtualClock clock{2000.0};
};

TEST_F(EstimatedLocationBaseTest, ConstructionRecordsIdentityAndTimes) {
  const ProbeMaster master(FeedWithBeaconChirps | FeedWithBeaconList);
  EXPECT_EQ(master.provider, Ruvo);
  EXPECT_EQ(master.operatingRegions, RegionIndoorBle);
  EXPECT_EQ(master.responses, RespondWithLatLon | RespondWithFloor);
  EXPECT_EQ(master.status, STA_INITIALIZING);
  EXPECT_EQ(master.lastResetType, RT_FULL);
  EXPECT_EQ(master.creationTime, 2000.0);
  EXPECT_EQ(master.lastResetTime, 2000.0);
  // No change has happened yet; the motion change time simply starts at the construction time.
  EXPECT_EQ(master.motionChangeTime, 2000.0);
  EXPECT_EQ(master.accelData.motion, MT_UNINITIALIZED);
  EXPECT_FALSE(master.motionChanged);
  EXPECT_FALSE(master.lastGoodLocation.isValid());
  EXPECT_EQ(master.lastReturnedLocation.provider, None);
}

TEST_F(EstimatedLocationBaseTest, WantedFeedMask) {
  struct Case {
    int wanted;
    DataFeedType feed;
    bool wants;
  };
  const int ruvo = FeedWithBeaconChirps | FeedWithBeaconList;
  const int beryl = FeedWithBeaconChirps | FeedWithBeaconFloor | FeedWithEnvironment;
  // FeedWithNone has no bit to match, so it is not wanted even by a master with other feeds, and a
  // master with an empty mask wants nothing.
  const Case cases[] = {
      {ruvo, FeedWithBeaconChirps, true}, {ruvo, FeedWithBeaconList, true},
      {ruvo, FeedWithBeaconFloor, false}, {ruvo, FeedWithNone, false},
      {beryl, FeedWithEnvironment, true}, {beryl, FeedWithBeaconList, false},
      {FeedWithNone, FeedWithCMX, false}, {FeedWithGuidePlan, FeedWithGuidePlan, true},
  };
  for (const Case &c : cases) {
    const ProbeMaster master(c.wanted);
    EXPECT_EQ(master.wantsFeed(c.feed), c.wants) << std::hex << c.wanted << " feed " << c.feed;
  }
}

TEST_F(EstimatedLocationBaseTest, FeedResetAndHeartbeatRecordTheirStatus) {
  ProbeMaster master(FeedWithCMX);
  // Calls go through a base reference to exercise virtual dispatch: the override sets lastFeed,
  // and the base body it calls sets the status.
  EstimatedLocationBase &base = master;
  base.feedData(FeedWithCMX, FeedPayload{});
  EXPECT_EQ(master.status, STA_feedData);
  EXPECT_EQ(master.lastFeed, FeedWithCMX);

  clock.advance(7);
  base.reset(RT_FLOOR_CHANGE);
  EXPECT_EQ(master.status, STA_reset);
  EXPECT_EQ(master.lastResetType, RT_FLOOR_CHANGE);
  // 2000 at construction plus the 7 s advanced.
  EXPECT_EQ(master.lastResetTime, 2007.0);

  base.heartbeat(gyroscope::GyroNotification{});
  EXPECT_EQ(master.status, STA_heartbeat);
}

TEST_F(EstimatedLocationBaseTest, MotionChangeIsFlaggedOnlyWhenTheMotionTypeChanges) {
  ProbeMaster master(FeedWithNone);
  // Moves off the construction time, so that 2001 can only come from the motion change. The first
  // record counts as a change because the motion starts as MT_UNINITIALIZED.
  clock.advance(1);
  master.setAccelData(motion(MT_WALKING));
  EXPECT_EQ(master.status, STA_setAccelData);
  EXPECT_TRUE(master.motionChanged);
  EXPECT_EQ(master.motionChangeTime, 2001.0);

  // A consumer acted on it; the same motion again leaves the flag and its time alone.
  master.motionChanged = false;
  clock.advance(1);
  accelerometer::AccelerometerData faster = motion(MT_WALKING);
  faster.speedMeasured = 1.4;
  master.setAccelData(faster);
  EXPECT_FALSE(master.motionChanged);
  EXPECT_EQ(master.motionChangeTime, 2001.0);
  // The record itself is replaced even when the motion type stays the same.
  EXPECT_EQ(master.accelData.speedMeasured, 1.4);

  clock.advance(1);
  master.setAccelData(motion(MT_STATIONARY));
  EXPECT_TRUE(master.motionChanged);
  EXPECT_EQ(master.motionChangeTime, 2003.0);
  EXPECT_EQ(master.accelData.motion, MT_STATIONARY);
}

TEST_F(EstimatedLocationBaseTest, BaseAnswerIsEmptyAndKeepsTheLastGoodLocation) {
  ProbeMaster master(FeedWithNone);
  graph::IndoorLocation good(47.0, 8.0, 2, 0, Ruvo);
  good.description = "good";
  master.lastGoodLocation = good;
  // Both remembered locations start out valid, so the test can tell that the empty answer replaces
  // the last returned one and leaves the last good one.
  master.lastReturnedLocation = good;

  const EstimatedLocationData answer = master.getCookedEstimatedLocation();
  EXPECT_EQ(master.status, STA_getCookedEstimatedLocation);
  EXPECT_TRUE(answer.isIndoorLocationData());
  EXPECT_FALSE(answer.getLocation().isValid());
  EXPECT_EQ(answer.getLocation().provider, None);
  EXPECT_FALSE(master.lastReturnedLocation.isValid());
  EXPECT_EQ(master.lastGoodLocation.description, "good");
}

TEST_F(EstimatedLocationBaseTest, DeletingThroughTheBaseRunsTheMastersDestructor) {
  static_assert(std::has_virtual_destructor_v<EstimatedLocationBase>);
  bool destroyed = false;
  std::unique_ptr<EstimatedLocationBase> master = std::make_unique<ProbeMaster>(FeedWithNone, &destroyed);
  // This is the reset of the smart pointer, which deletes the master, and not
  // EstimatedLocationBase::reset, which takes a reset type.
  master.reset();
  EXPECT_TRUE(destroyed);
}

} // namespace
} // namespace algorithm

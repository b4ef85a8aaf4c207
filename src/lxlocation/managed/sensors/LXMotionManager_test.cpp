/*
 * Feeds motion samples and app state changes through a test platform and counts the notifications
 * that come out. The fixture starts the relay before each test, and time advances only when a test
 * says so, which lets samples be placed just inside or just past the grace period.
 */
#include "lxlocation/managed/sensors/LXMotionManager.h"

#include <gtest/gtest.h>

#include "lxlocation/public/LXLocationConstants.h"
#include "lxlocation/testing/NotificationRecorder.h"
#include "lxlocation/testing/TestPlatform.h"

namespace lxlocation {
namespace {

using testing::NotificationRecorder;
using testing::TestPlatform;

class LXMotionManagerTest : public ::testing::Test {
protected:
  // Passes 0.5 so that the check for 0.01 shows the argument has no effect.
  void SetUp() override { relay->startWithGyroscopeUpdateInterval(0.5); }

  // Delivers one sample and runs what it posts.
  void sample(double yaw) {
    CMDeviceMotion motion;
    motion.attitude.yaw = yaw;
    platform.motion->deliverDeviceMotion(motion);
    platform.time.runUntilIdle();
  }

  TestPlatform platform;
  std::shared_ptr<LXMotionManager> relay = LXMotionManager::create(platform.platform);
  NotificationRecorder posted{kNotificationCoreMotionUpdated};
};

TEST_F(LXMotionManagerTest, RelaysEachSampleEveryHundredthOfASecondOnTheMainQueue) {
  EXPECT_DOUBLE_EQ(platform.motion->deviceMotionUpdateInterval(), 0.01);
  sample(0.25);
  platform.motion->deliverDeviceMotion(std::nullopt);
  platform.time.runUntilIdle();
  ASSERT_EQ(posted.received.size(), 2u);
  EXPECT_EQ(posted.received[0].object, relay.get());
  const auto *motion = posted.received[0].userInfoValue<CMDeviceMotion>(kCoreMotionDataKey);
  ASSERT_NE(motion, nullptr);
  EXPECT_DOUBLE_EQ(motion->attitude.yaw, 0.25);
  // The lookup returns a pointer to the stored value, so a non-null result means the key is there
  // and holds a null.
  EXPECT_NE(posted.received[1].userInfoValue<std::nullptr_t>(kCoreMotionDataKey), nullptr);
}

TEST_F(LXMotionManagerTest, StopEndsTheUpdatesAndANewStartResumesThem) {
  relay->stop();
  EXPECT_FALSE(platform.motion->isDeliveringDeviceMotion());
  relay->startWithGyroscopeUpdateInterval(0.5);
  sample(1.0);
  EXPECT_EQ(posted.received.size(), 1u);
}

TEST_F(LXMotionManagerTest, SamplesPauseInTheBackgroundAndResumeAGracePeriodAfterBecomingActive) {
  platform.lifecycle->setApplicationState(UIApplicationState::Background);
  // Lets the gate take in the state change before the sample arrives.
  platform.time.runUntilIdle();
  sample(0.1);
  platform.lifecycle->setApplicationState(UIApplicationState::Active);
  // 0.9 s after becoming active is still within the grace period, so this sample is dropped; the
  // further 0.2 s brings it to 1.1 s, and the next sample passes.
  platform.time.advance(0.9);
  sample(0.2);
  EXPECT_TRUE(posted.received.empty());
  platform.time.advance(0.2);
  sample(0.3);
  ASSERT_EQ(posted.received.size(), 1u);
  EXPECT_DOUBLE_EQ(posted.received[0].userInfoValue<CMDeviceMotion>(kCoreMotionDataKey)->attitude.yaw, 0.3);
}

// The app becomes active and leaves again 0.5 s later. The sample comes 1.5 s after the
// activation, when an undisturbed grace period would have ended, so this fails if the earlier
// activation still opens the gate.
TEST_F(LXMotionManagerTest, AnAppThatLeavesAgainWithinTheGracePeriodStaysPaused) {
  platform.lifecycle->setApplicationState(UIApplicationState::Inactive);
  platform.lifecycle->setApplicationState(UIApplicationState::Active);
  platform.time.advance(0.5);
  platform.lifecycle->setApplicationState(UIApplicationState::Background);
  platform.time.advance(1.0);
  sample(0.4);
  EXPECT_TRUE(posted.received.empty());
  EXPECT_FALSE(relay->shouldCollectData());
}

} // namespace
} // namespace lxlocation

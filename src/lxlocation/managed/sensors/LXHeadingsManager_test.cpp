/*
 * Runs the headings manager over a test platform and records the notifications it posts. One test
 * follows a heading from the platform to the recorder and checks that stopping ends the relay; the
 * other checks that missing permission is reported as a failure instead of a heading.
 */
#include "lxlocation/managed/sensors/LXHeadingsManager.h"

#include <gtest/gtest.h>

#include "lxlocation/public/LXLocationConstants.h"
#include "lxlocation/testing/NotificationRecorder.h"
#include "lxlocation/testing/TestPlatform.h"

namespace lxlocation {
namespace {

using testing::NotificationRecorder;

class LXHeadingsManagerTest : public ::testing::Test {
protected:
  // Declared first because the data manager is built from it; members are initialised in
  // declaration order.
  testing::TestPlatform platform;
  std::shared_ptr<LXLocationDataManager> dataManager = LXLocationDataManager::create(platform.platform);
  std::shared_ptr<LXHeadingsManager> headings = LXHeadingsManager::create(dataManager);
  NotificationRecorder updated{kNotificationHeadingUpdated};
  NotificationRecorder failed{kNotificationHeadingsManagerFailed};
};

TEST_F(LXHeadingsManagerTest, RelaysHeadingsBetweenStartAndStop) {
  platform.location->setAuthorizationStatus(CLAuthorizationStatus::AuthorizedWhenInUse);
  headings->start();
  EXPECT_TRUE(platform.location->isUpdatingHeading());
  CLHeading heading;
  heading.trueHeading = 42.0;
  platform.location->deliverHeading(heading);
  platform.time.runUntilIdle();
  ASSERT_EQ(updated.received.size(), 1u);
  EXPECT_EQ(updated.received[0].object, headings.get());
  EXPECT_DOUBLE_EQ(updated.received[0].userInfoValue<CLHeading>(kHeadingDataKey)->trueHeading, 42.0);

  headings->stop();
  EXPECT_FALSE(platform.location->isUpdatingHeading());
  // Delivered after the stop on purpose: the count below must stay at one.
  platform.location->deliverHeading(heading);
  platform.time.runUntilIdle();
  EXPECT_EQ(updated.received.size(), 1u);
}

TEST_F(LXHeadingsManagerTest, APermissionErrorBecomesAFailureNotification) {
  platform.location->setAuthorizationStatus(CLAuthorizationStatus::Restricted);
  // Settles the status change first, so that the failure comes from the start call itself. No
  // queue runs between that call and the check, which shows the error is posted synchronously.
  platform.time.runUntilIdle();
  headings->start();
  ASSERT_EQ(failed.received.size(), 1u);
  const auto *error = failed.received[0].userInfoValue<LXError>(kHeadingsManagerErrorKey);
  ASSERT_NE(error, nullptr);
  EXPECT_EQ(error->code, 500);
  EXPECT_TRUE(updated.received.empty());
}

} // namespace
} // namespace lxlocation

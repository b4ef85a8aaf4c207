/*
 * Checks the observer by posting real notifications to the process-wide default center and
 * counting which handlers run. Because that center is shared, each observer lives in a local scope
 * and takes its registrations away when it ends.
 */
#include "lxlocation/managed/sensors/AppNotificationObserver.h"

#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "lxlocation/platform/AppLifecycle.h"

namespace lxlocation {
namespace {

TEST(AppNotificationObserverTest, ASecondHandlerReplacesTheFirstRegistration) {
  std::vector<std::string> calls;
  AppNotificationObserver observer;
  observer.setAppDidBecomeActiveHandler([&](const Notification &) { calls.push_back("first"); });
  observer.setAppDidBecomeActiveHandler([&](const Notification &) { calls.push_back("second"); });
  NotificationCenter::defaultCenter().post(UIApplicationDidBecomeActiveNotification);
  // Holding exactly one entry rules out both a surviving first handler and a double call.
  EXPECT_EQ(calls, std::vector<std::string>{"second"});
  EXPECT_EQ(observer.observers().size(), 1u);
  EXPECT_TRUE(observer.appDidBecomeActiveHandler());
}

TEST(AppNotificationObserverTest, AnEmptyHandlerAndDestructionUnregister) {
  int calls = 0;
  {
    AppNotificationObserver observer;
    observer.setAppWillResignActiveHandler([&](const Notification &) { ++calls; });
    observer.setAppDidEnterBackgroundHandler([&](const Notification &) { ++calls; });
    // Clears one of two handlers, so of the two posts that follow just the background one counts
    // and the total is 1.
    observer.setAppWillResignActiveHandler({});
    EXPECT_FALSE(observer.appWillResignActiveHandler());
    NotificationCenter::defaultCenter().post(UIApplicationWillResignActiveNotification);
    NotificationCenter::defaultCenter().post(UIApplicationDidEnterBackgroundNotification);
    EXPECT_EQ(calls, 1);
  }
  // The observer is gone by now but the counter it captured is still alive, so a leftover
  // registration would show up as a count of 2.
  NotificationCenter::defaultCenter().post(UIApplicationDidEnterBackgroundNotification);
  EXPECT_EQ(calls, 1);
}

} // namespace
} // namespace lxlocation

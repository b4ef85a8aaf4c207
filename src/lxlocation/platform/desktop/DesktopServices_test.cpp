/*
 * Checks the small desktop services against real files, threads and the clock: the device
 * identifier, directory resolution, the thread queue, the run loop and the services that report no
 * hardware. The queue and loop tests share plain variables with their tasks, so each reads its
 * results only after a join or after the loop has returned. Expected log lines are gathered by a
 * LogCapture made before the object under test, so that it is in place when the tasks throw.
 */
#include <atomic>
#include <chrono>
#include <future>
#include <regex>
#include <stdexcept>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "lxlocation/platform/desktop/AtomicFile.h"
#include "lxlocation/platform/desktop/DesktopDeviceInfo.h"
#include "lxlocation/platform/desktop/DesktopRunLoop.h"
#include "lxlocation/platform/desktop/NoHardwareServices.h"
#include "lxlocation/platform/desktop/ThreadExecutor.h"
#include "lxlocation/platform/desktop/XdgPaths.h"
#include "lxlocation/testing/LogCapture.h"
#include "lxlocation/testing/TemporaryDirectory.h"

namespace lxlocation::desktop {
namespace {

// The same machine and app give the same identifier, and changing either one changes it.
TEST(DesktopDeviceInfoTest, TheIdentifierIsAnAppSpecificKeyedHashNeverTheMachineId) {
  const std::string machineId = "0123456789abcdef0123456789abcdef";
  const auto first = DesktopDeviceInfo::appSpecificIdentifier(machineId, "com.example.one");
  EXPECT_EQ(first, DesktopDeviceInfo::appSpecificIdentifier(machineId, "com.example.one"));
  EXPECT_NE(first, DesktopDeviceInfo::appSpecificIdentifier(machineId, "com.example.two"));
  EXPECT_NE(first,
            DesktopDeviceInfo::appSpecificIdentifier("fedcba9876543210fedcba9876543210", "com.example.one"));
  // The shape is an upper-case UUID: the third group starts with the version digit 4, the fourth
  // with a variant digit 8, 9, A or B.
  EXPECT_TRUE(std::regex_match(
      first, std::regex("[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}")))
      << first;
  // Hyphens go first, since a run of machine id digits split over two groups would otherwise
  // escape the search. The text searched for is upper case because the identifier is.
  std::string compact = first;
  std::erase(compact, '-');
  EXPECT_EQ(compact.find("0123456789ABCDEF"), std::string::npos);

  lxlocation::testing::TemporaryDirectory directory;
  // The file ends in a newline, as a machine-id file does; the equality with `first` below holds
  // only if that newline stays out of the hash.
  ASSERT_TRUE(writeFileAtomically(directory.path() / "machine-id", machineId + "\n"));
  const DesktopDeviceInfo device("com.example.one", directory.path() / "machine-id");
  EXPECT_EQ(device.uniqueGlobalDeviceIdentifier(), first);
  EXPECT_FALSE(device.machine().empty());
  const auto connection = device.connection();
  EXPECT_TRUE(connection == "wifi" || connection == "wired" || connection == "none") << connection;
}

// An unset, empty or relative value falls back to the directory below home: "relative/dir" gives
// /home/u/.config, while "/x/cache" is taken as it is.
TEST(XdgPathsTest, UsesAbsoluteXdgValuesElseTheHomeDefaults) {
  EXPECT_EQ(XdgPaths::resolve("/x/cache", "/home/u", ".cache"), "/x/cache");
  EXPECT_EQ(XdgPaths::resolve(nullptr, "/home/u", ".cache"), "/home/u/.cache");
  EXPECT_EQ(XdgPaths::resolve("", "/home/u", ".config"), "/home/u/.config");
  EXPECT_EQ(XdgPaths::resolve("relative/dir", "/home/u", ".config"), "/home/u/.config");
}

TEST(ThreadExecutorTest, ASerialQueueRunsTasksInOrderOffTheCallersThread) {
  // Needs no lock: a single worker appends to it, and the join at the end of the block puts those
  // writes before the reads below.
  std::vector<int> order;
  std::atomic<bool> offThread{true};
  const auto caller = std::this_thread::get_id();
  {
    ThreadExecutor queue("serial", 1);
    for (int i = 0; i < 100; ++i) {
      queue.async([&, i] {
        order.push_back(i);
        if (std::this_thread::get_id() == caller) {
          offThread = false;
        }
      });
    }
  } // runs what is queued, then joins
  ASSERT_EQ(order.size(), 100u);
  for (int i = 0; i < 100; ++i) {
    EXPECT_EQ(order[static_cast<std::size_t>(i)], i);
  }
  EXPECT_TRUE(offThread);
}

TEST(ThreadExecutorTest, ATaskThatThrowsIsLoggedAndTheQueueGoesOn) {
  lxlocation::testing::LogCapture log;
  std::promise<void> after;
  {
    // Three tasks throw on two threads, so if a throw cost the queue its thread, none would be
    // left to fulfil the promise.
    ThreadExecutor queue("worker", 2);
    queue.async([] { throw std::runtime_error("boom"); });
    queue.async([] { throw 42; });
    // Reading past the end of an empty array makes the JSON library throw its own exception type,
    // whose text starts with the bracketed name matched below.
    queue.async([] { (void)Value::array().at(3); });
    queue.async([&after] { after.set_value(); });
  }
  // A wait of zero seconds is enough, as the queue's destructor has already run the task and
  // joined.
  EXPECT_EQ(after.get_future().wait_for(std::chrono::seconds(0)), std::future_status::ready);
  const std::string lines = log.all();
  EXPECT_NE(lines.find("Exception escaped a task of the worker queue: boom"), std::string::npos) << lines;
  EXPECT_NE(lines.find("Exception escaped a task of the worker queue: an exception of unknown type"),
            std::string::npos);
  EXPECT_NE(lines.find("Exception escaped a task of the worker queue: [json.exception.out_of_range"),
            std::string::npos);
}

TEST(DesktopRunLoopTest, RunsPostsFromAnyThreadInOrderUntilStopped) {
  DesktopRunLoop loop;
  std::vector<int> order;
  RunLoop *current = nullptr;
  loop.post([&] {
    order.push_back(1);
    current = RunLoop::current();
  });
  // Joined before the next post, so that 2 is certain to be queued between 1 and 3.
  std::thread other([&] { loop.post([&] { order.push_back(2); }); });
  other.join();
  loop.post([&] {
    order.push_back(3);
    loop.stop();
  });
  // Queued behind the task that stops the loop, so `run()` returns without it and the order is {1,
  // 2, 3}. It is kept rather than dropped: `runFor(0.0)` below finds it due and runs it.
  loop.post([&] { order.push_back(4); });
  loop.run();
  EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(current, &loop);
  // The current loop is set just while a loop runs; outside it there is none.
  EXPECT_EQ(RunLoop::current(), nullptr);
  loop.runFor(0.0);
  EXPECT_EQ(order.back(), 4);
}

TEST(DesktopRunLoopTest, ATaskThatThrowsIsLoggedAndTheLoopAndItsTimersGoOn) {
  lxlocation::testing::LogCapture log;
  DesktopRunLoop loop;
  int firings = 0;
  // Throws on each firing, also on the third, after it has asked the loop to stop. Reaching 3
  // shows that a repeating timer is scheduled again after a failure, and the exact count that no
  // firing follows the stop.
  const auto timer = loop.scheduleRepeating(0.001, [&] {
    if (++firings == 3) {
      loop.stop();
    }
    throw std::runtime_error("tick failed");
  });
  loop.post([] { throw std::logic_error("post failed"); });
  loop.run();
  timer->invalidate();
  EXPECT_EQ(firings, 3);
  const std::string lines = log.all();
  EXPECT_NE(lines.find("Exception escaped a task of a run loop: post failed"), std::string::npos) << lines;
  EXPECT_NE(lines.find("Exception escaped a task of a run loop: tick failed"), std::string::npos);
}

// Callers see an undecided authorization, no location, no motion sensors and an empty BSSID, not
// an error.
TEST(NoHardwareServicesTest, NothingIsAuthorizedOrAvailable) {
  NoHardwareLocationService location;
  EXPECT_EQ(location.authorizationStatus(), CLAuthorizationStatus::NotDetermined);
  EXPECT_FALSE(location.location());
  NoHardwareMotionService motion;
  EXPECT_FALSE(motion.isDeviceMotionAvailable());
  EXPECT_FALSE(motion.isRelativeAltitudeAvailable());
  EXPECT_EQ(NoWifiInfo().currentBSSID(), "");
}

} // namespace
} // namespace lxlocation::desktop

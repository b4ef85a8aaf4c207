/*
 * Tests filtering, delivery order, typed user info, removal during a delivery and the delivering
 * thread. Each case uses its own center rather than the process-wide one, so observers do not
 * carry over between tests.
 */
#include "lxlocation/foundation/NotificationCenter.h"

#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "lxlocation/foundation/Value.h"

namespace lxlocation {
namespace {

TEST(NotificationCenterTest, DeliversByNameAndObjectInTheOrderObserved) {
  NotificationCenter center;
  std::vector<std::string> seen;
  // Only the addresses of these two matter; they are distinct identities although both hold 0.
  const int poster = 0;
  const int other = 0;
  center.addObserver("A", nullptr, [&](const Notification &n) { seen.push_back("any:" + n.name); });
  center.addObserver("A", &poster, [&](const Notification &n) { seen.push_back("poster:" + n.name); });
  center.addObserver("", nullptr, [&](const Notification &n) { seen.push_back("all:" + n.name); });
  center.post("A", &poster);
  center.post("A", &other);
  center.post("B");
  // The first post matches all three observers, the second skips the one bound to poster, and "B"
  // reaches only the observer with the empty name.
  EXPECT_EQ(seen, (std::vector<std::string>{"any:A", "poster:A", "all:A", "any:A", "all:A", "all:B"}));
}

TEST(NotificationCenterTest, CarriesTypedUserInfo) {
  NotificationCenter center;
  Value received;
  const double *sample = nullptr;
  double copied = 0.0;
  center.addObserver("dot", nullptr, [&](const Notification &n) {
    if (const auto *value = n.userInfoValue<Value>("dot")) {
      received = *value;
    }
    // The entry holds a Value, so asking for a double gives nullptr. A pointer found this way
    // points into the notification, which is why the other values are copied out.
    sample = n.userInfoValue<double>("dot");
    if (const auto *number = n.userInfoValue<double>("sample")) {
      copied = *number;
    }
  });
  center.post("dot", nullptr, {{"dot", Value{{"lat", 1.5}}}, {"sample", 2.5}});
  EXPECT_EQ(received["lat"], 1.5);
  EXPECT_EQ(sample, nullptr); // another type under that key
  EXPECT_EQ(copied, 2.5);
}

TEST(NotificationCenterTest, RemovedObserversHearNothingEvenDuringADelivery) {
  NotificationCenter center;
  int first = 0;
  int second = 0;
  // Captured by reference, so the first handler sees the real token assigned below, before
  // anything is posted.
  NotificationCenter::Token secondToken = 0;
  const auto firstToken = center.addObserver("n", nullptr, [&](const Notification &) {
    ++first;
    center.removeObserver(secondToken);
  });
  secondToken = center.addObserver("n", nullptr, [&](const Notification &) { ++second; });
  center.post("n");
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 0);
  center.removeObserver(firstToken);
  center.post("n");
  // Still 1, because the second post comes after the first observer was removed.
  EXPECT_EQ(first, 1);
  EXPECT_NE(firstToken, 0u);
}

TEST(NotificationCenterTest, DeliversOnThePostingThread) {
  NotificationCenter center;
  std::thread::id deliveredOn;
  center.addObserver("n", nullptr, [&](const Notification &) { deliveredOn = std::this_thread::get_id(); });
  std::thread::id postedOn;
  std::thread poster([&] {
    postedOn = std::this_thread::get_id();
    center.post("n");
  });
  // The join orders the writes to both thread ids before they are read here.
  poster.join();
  EXPECT_EQ(deliveredOn, postedOn);
}

} // namespace
} // namespace lxlocation

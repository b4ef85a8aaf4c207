/*
 * Plays short configurations against the test platform's clock, which moves only when a test
 * advances it, so hours of pauses would cost no waiting. Each test compares the list from
 * played(), pairs of latitude and seconds since the start, where the latitude tells which step was
 * played.
 */
#include "lxlocation/providers/mock/LXMockLocationManager.h"

#include <gtest/gtest.h>

#include "lxlocation/testing/RecordingLocationManagerDelegate.h"
#include "lxlocation/testing/TestPlatform.h"

namespace lxlocation {
namespace {

// The pauses used here are multiples of 0.5, which a double of this size holds exactly, so the
// times can be compared without a tolerance.
constexpr double kStart = 1700000000.0;

class LXMockLocationManagerTest : public ::testing::Test {
protected:
  // JSON that does not unpack gives a null configuration, and the manager is made with that.
  std::shared_ptr<LXMockLocationManager> make(const char *json) {
    auto manager = LXMockLocationManager::initWithMockLocationManagerWithConfiguration(
        LXMockLocationManagerConfiguration::unpack(Value::parse(json)));
    manager->setDelegate(delegate);
    return manager;
  }
  // The latitude of each location played and the time it was played, seconds from the start.
  std::vector<std::pair<double, double>> played() const {
    std::vector<std::pair<double, double>> played;
    for (const auto &location : delegate->locations()) {
      // Uses the stamp set when the step was played, not the moment the delegate heard of it,
      // which may be later.
      played.emplace_back(location->coordinate().latitude, secondsSince1970(location->timestamp()) - kStart);
    }
    return played;
  }

  testing::TestPlatform platform{kStart};
  std::shared_ptr<testing::RecordingLocationManagerDelegate> delegate =
      std::make_shared<testing::RecordingLocationManagerDelegate>();
};

// The first step has its own pause of 0.5; the second has none and takes the list's 2.
constexpr char kTwoSteps[] = R"({"updateInterval":2,"locations":[
    {"latitude":1,"longitude":0,"floorID":3,"horizontalAccuracy":4,"updateInterval":0.5},
    {"latitude":2,"longitude":0}]})";
constexpr char kTwoStepsRepeating[] = R"({"updateInterval":2,"repeats":true,"locations":[
    {"latitude":1,"longitude":0,"updateInterval":0.5},{"latitude":2,"longitude":0}]})";

TEST_F(LXMockLocationManagerTest, PlaysEachStepAfterThePauseBeforeItThenStops) {
  auto manager = make(kTwoSteps);
  manager->startUpdatingLocation();
  platform.time.advance(20.0);
  EXPECT_EQ(played(), (std::vector<std::pair<double, double>>{{1, 0}, {2, 0.5}}));
  const auto first = delegate->locations().front();
  EXPECT_EQ(first->floorID(), 3);
  EXPECT_EQ(first->horizontalAccuracy(), 4);
  // Reaching the end stops the timers but not the updating state, which only a stop clears.
  EXPECT_TRUE(manager->updatingLocation());
  // Played to its end, a configuration without repeats plays nothing on a later start.
  manager->stopUpdatingLocation();
  manager->startUpdatingLocation();
  platform.time.advance(20.0);
  // The index stayed at 2, past the last step, through the stop and the start.
  EXPECT_EQ(delegate->locations().size(), 2u);
}

TEST_F(LXMockLocationManagerTest, RepeatsFromTheFirstStepWithoutEnd) {
  auto manager = make(kTwoStepsRepeating);
  manager->startUpdatingLocation();
  platform.time.advance(5.0);
  // The pauses 0.5 and 2 alternate: 0, 0.5, 2.5, 3.0, 5.0. A step due exactly at the end of the
  // advance is still played.
  EXPECT_EQ(played(),
            (std::vector<std::pair<double, double>>{{1, 0}, {2, 0.5}, {1, 2.5}, {2, 3.0}, {1, 5.0}}));
}

TEST_F(LXMockLocationManagerTest, AStopKeepsThePlaceAndAStartGoesOnWithTheNextStep) {
  auto manager = make(kTwoStepsRepeating);
  manager->startUpdatingLocation();
  manager->stopUpdatingLocation();
  platform.time.advance(10.0);
  EXPECT_EQ(played(), (std::vector<std::pair<double, double>>{{1, 0}}));
  manager->startUpdatingLocation();
  manager->startUpdatingLocation(); // a second start plays the step after, and still one chain
  platform.time.advance(3.0);
  // At 10 the first start plays latitude 2; the second cancels its timer, wraps to the first step
  // and plays latitude 1 at once. From there one chain gives 10.5, 12.5 and 13; a second chain
  // would add entries.
  EXPECT_EQ(played(), (std::vector<std::pair<double, double>>{
                          {1, 0}, {2, 10}, {1, 10}, {2, 10.5}, {1, 12.5}, {2, 13}}));
}

TEST_F(LXMockLocationManagerTest, WithoutAConfigurationNothingIsPlayed) {
  auto manager = make(R"({"locations":[],"repeats":true})");
  EXPECT_EQ(manager->configuration(), nullptr);
  EXPECT_TRUE(manager->locationServicesAvailable());
  manager->startUpdatingLocation();
  platform.time.advance(10.0);
  EXPECT_TRUE(delegate->reports().empty());
}

} // namespace
} // namespace lxlocation

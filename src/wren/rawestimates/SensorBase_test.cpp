/*
 * Checks the small contract the sensor masters inherit: feed selection by bit mask, a reset that
 * does nothing in the base, and destruction through a base pointer. A probe subclass records what
 * reaches it, and no settings are needed.
 */
#include "wren/rawestimates/SensorBase.h"

#include <memory>
#include <type_traits>

#include <gtest/gtest.h>

namespace algorithm {
namespace {

using namespace settings;

// Set up as the heading master is: its own bit and four wanted feeds.
class ProbeSensor : public SensorBase {
public:
  explicit ProbeSensor(bool *destroyed = nullptr) : SensorBase(nullptr), destroyed_(destroyed) {
    provider = Heading;
    wantedFeeds =
        FeedWithEnvironment | FeedWithCompassSensorData | FeedWithRouteCooked | FeedWithDeviceMotionData;
  }
  ~ProbeSensor() override {
    if (destroyed_ != nullptr) {
      *destroyed_ = true;
    }
  }
  // Feed bits are collected with OR, so one number shows which feeds arrived, though not how
  // often.
  void feedData(DataFeedType type, const FeedPayload &) override { fed = fed | type; }

  int fed = FeedWithNone;

private:
  bool *destroyed_;
};

TEST(SensorBaseTest, WantedFeedMaskSelectsTheFeeds) {
  ProbeSensor sensor;
  // Four distinct bits make up the mask: 0x800000, 0x400000, 0x10000 and 0x800.
  EXPECT_EQ(sensor.wantedFeeds, 0xc10800);
  struct Case {
    DataFeedType feed;
    bool wants;
  };
  // FeedWithNone shares no bit with the mask, so it counts as unwanted.
  const Case cases[] = {
      {FeedWithEnvironment, true},     {FeedWithCompassSensorData, true},
      {FeedWithRouteCooked, true},     {FeedWithDeviceMotionData, true},
      {FeedWithGyroSensorData, false}, {FeedWithStepCooked, false},
      {FeedWithNone, false},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(sensor.wantsFeed(c.feed), c.wants) << c.feed;
  }
}

TEST(SensorBaseTest, BaseResetLeavesTheSensorAlone) {
  ProbeSensor sensor;
  SensorBase &base = sensor;
  base.feedData(FeedWithCompassSensorData, FeedPayload{});
  base.reset(RT_FULL);
  EXPECT_EQ(sensor.fed, FeedWithCompassSensorData);
  EXPECT_EQ(sensor.provider, Heading);
  EXPECT_EQ(sensor.settings, nullptr);
}

TEST(SensorBaseTest, DeletingThroughTheBaseRunsTheSensorsDestructor) {
  static_assert(std::has_virtual_destructor_v<SensorBase>);
  bool destroyed = false;
  std::unique_ptr<SensorBase> sensor = std::make_unique<ProbeSensor>(&destroyed);
  // This is the smart pointer's reset, which deletes the probe, not SensorBase::reset.
  sensor.reset();
  EXPECT_TRUE(destroyed);
}

} // namespace
} // namespace algorithm

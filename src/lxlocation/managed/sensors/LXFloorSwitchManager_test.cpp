/*
 * Drives the floor decision with hand-made pressure samples and floors, and checks the answer
 * along with the notification or log text that goes with it. Table tests build a new manager for
 * each case, because the windows, the learnt pressure and the accepted floor carry over from call
 * to call. A floor is recorded before the decision about it is asked for, as the manager expects.
 */
#include "lxlocation/managed/sensors/LXFloorSwitchManager.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "lxlocation/public/LXLocationConstants.h"
#include "lxlocation/testing/LogCapture.h"
#include "lxlocation/testing/NotificationRecorder.h"
#include "lxlocation/testing/TestPlatform.h"

namespace lxlocation {
namespace {

using testing::NotificationRecorder;
using testing::TestPlatform;

class LXFloorSwitchManagerTest : public ::testing::Test {
protected:
  // The reason posted for the last decision, "" when the fix was accepted.
  std::string decide(std::int64_t floor) {
    // Comparing the counts shows that a discard posts exactly one notification and an acceptance
    // none.
    const auto before = prevention.received.size();
    const bool discarded = floorSwitch->shouldDiscardChangedFloorId(floor);
    if (!discarded) {
      EXPECT_EQ(prevention.received.size(), before);
      return "";
    }
    EXPECT_EQ(prevention.received.size(), before + 1);
    return *prevention.received.back().userInfoValue<std::string>(LXFloorSwitchPrevention);
  }
  void pressures(const std::vector<double> &samples) {
    for (const double kPa : samples) {
      floorSwitch->addPressureReading(kPa);
    }
  }
  void floors(const std::vector<std::int64_t> &oldestFirst) {
    for (const auto floor : oldestFirst) {
      floorSwitch->updateFloorReadings(floor);
    }
  }

  TestPlatform platform;
  // Initialised from platform, which must therefore be declared above it.
  std::shared_ptr<LXFloorSwitchManager> floorSwitch =
      std::make_shared<LXFloorSwitchManager>(platform.motion, platform.time.mainLoop());
  NotificationRecorder prevention{LXLocationDebugNotification};
};

// A fix on floor 1, a pressure trace, then a fix that moves to floor 2.
struct PressureCase {
  const char *trace;
  std::vector<double> samples;
  const char *reason; // "" accepted
};

TEST_F(LXFloorSwitchManagerTest, APressureTraceDecidesWhetherTheFloorMayChange) {
  const double p = 101.3;
  // The first sample falls out of the window, so the learnt mean is p + 0.0012. From there p +
  // 0.031 is 0.0298 away and p - 0.029 is 0.0302 away, both over 0.025, while p + 0.021 is 0.0198
  // away and holds the floor.
  const std::vector<double> steady{p, p + 0.001, p + 0.002, p, p + 0.001, p + 0.002};
  const auto then = [&](std::vector<double> more) {
    auto samples = steady;
    samples.insert(samples.end(), more.begin(), more.end());
    return samples;
  };
  // Two floors are too few for a vote, so a refusal here comes from the pressure alone. In the
  // last case the flag opened by p + 0.031 stays open when the pressure returns.
  const std::vector<PressureCase> cases{
      {"no samples: the first fix allows a change", {}, ""},
      {"five steady samples are not evaluated yet", {p, p, p, p, p}, ""},
      {"six steady samples learn the floor's pressure", steady, "Pressure"},
      {"an amplitude of 0.01 kPa learns nothing", {p, p + 0.01, p, p + 0.005, p, p + 0.01}, ""},
      {"0.03 kPa above the learnt pressure", then({p + 0.031}), ""},
      {"0.03 kPa below it", then({p - 0.029}), ""},
      {"0.02 kPa above it holds the floor", then({p + 0.021}), "Pressure"},
      {"back at the learnt pressure after a departure", then({p + 0.031, p + 0.001}), ""},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.trace);
    floorSwitch = std::make_shared<LXFloorSwitchManager>(platform.motion, platform.time.mainLoop());
    // Floor 1 has to come before the samples: the first floor recorded opens the flag, which would
    // undo the closing that steady samples bring about.
    floors({1});
    pressures(c.samples);
    floorSwitch->updateFloorReadings(2);
    EXPECT_EQ(decide(2), c.reason);
  }
}

TEST_F(LXFloorSwitchManagerTest, TheLearntPressureIsTheMeanOfTheNewestFive) {
  // The 100.0 is pushed out before the first evaluation. The other five average 101.302 and span
  // 0.004, under the 0.008 limit.
  pressures({100.0, 101.300, 101.302, 101.301, 101.303, 101.304});
  ASSERT_TRUE(floorSwitch->currentFloorPressure());
  EXPECT_NEAR(*floorSwitch->currentFloorPressure(), 101.302, 1e-4);
  EXPECT_FALSE(floorSwitch->isFloorChangeAllowed());
  EXPECT_EQ(floorSwitch->pressureReadings().size(), 5u);
}

TEST_F(LXFloorSwitchManagerTest, AnAcceptedChangeLearnsTheNewFloorsPressureAfresh) {
  floors({1});
  // The sixth sample learns 101.3 and closes the flag; 101.34 is 0.04 away and opens it again.
  pressures({101.3, 101.3, 101.3, 101.3, 101.3, 101.3, 101.34});
  floors({2});
  EXPECT_EQ(decide(2), "");
  EXPECT_FALSE(floorSwitch->currentFloorPressure());
  // Each sample now re-evaluates the full window: the fifth at the new pressure learns it.
  pressures({101.34, 101.34, 101.34});
  // The window still holds one 101.3 and so spans 0.04: nothing is learnt, and the flag stays open
  // for this change.
  floors({3});
  EXPECT_EQ(decide(3), "");
  pressures({101.34});
  floors({2});
  EXPECT_EQ(decide(2), "Pressure");
}

// Floors recorded oldest first while changes are allowed, then the new fix's floor.
struct MajorityCase {
  const char *floors;
  std::vector<std::int64_t> held;
  std::int64_t next;
  const char *reason;
};

TEST_F(LXFloorSwitchManagerTest, TheLastFiveFloorsOutvoteAChange) {
  // Without samples the flag opened by the first floor stays open, so the vote alone decides. The
  // held floors are not asked about, so the last of them is the accepted floor: in the final case
  // 1 and 2 tie with two each, the answer is 5, and the change to 1 is refused.
  const std::vector<MajorityCase> cases{
      {"3,3,4,3,4 newest first: the oldest 4 drops, 3 wins", {4, 3, 4, 3, 3}, 4, "Majority"},
      {"the majority agrees with the change", {2, 2, 2, 1}, 2, ""},
      {"fewer than five floors never outvote", {1, 1, 1}, 2, ""},
      {"a tie the new floor is not in keeps the floor", {1, 1, 2, 2}, 3, "Majority"},
      {"a tie the new floor is in keeps the floor too", {2, 2, 1, 5}, 1, "Majority"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.floors);
    floorSwitch = std::make_shared<LXFloorSwitchManager>(platform.motion, platform.time.mainLoop());
    floors(c.held);
    floorSwitch->updateFloorReadings(c.next);
    EXPECT_EQ(decide(c.next), c.reason);
  }
}

TEST_F(LXFloorSwitchManagerTest, ATieAnswersTheCurrentFloor) {
  EXPECT_FALSE(floorSwitch->majorityFloorId());
  floors({7, 7, 8, 8, 9, 6});
  // Held newest first: 6, 9, 8, 8, 7: 8 wins outright.
  EXPECT_EQ(floorSwitch->majorityFloorId(), 8);
  floors({7});
  // 7, 6, 9, 8, 8.
  EXPECT_EQ(floorSwitch->majorityFloorId(), 8);
  floors({9});
  // 9, 7, 6, 9, 8: 9 wins.
  EXPECT_EQ(floorSwitch->majorityFloorId(), 9);
  floors({7});
  // 7, 9, 7, 6, 9: 7 and 9 tie; 9 is the floor of the last fix let through.
  EXPECT_EQ(floorSwitch->majorityFloorId(), 9);
}

// As the managed manager drives it: every fix is recorded, and only one that changes the accepted
// floor is asked about. The window also holds the fixes that were dropped.
TEST_F(LXFloorSwitchManagerTest, ATieKeepsTheAcceptedFloorWhateverWasDropped) {
  const struct {
    const char *name;
    std::vector<std::int64_t> fixes;
    std::int64_t accepted;
  } cases[] = {
      // 13 13 12 12 11: a tie between 13 and 12 after the first 13 was dropped.
      {"a dropped fix breaks no tie", {10, 11, 12, 12, 13, 13}, 12},
      {"a clear majority still moves the floor", {10, 11, 12, 12, 13, 13, 13}, 13},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    floorSwitch = std::make_shared<LXFloorSwitchManager>(platform.motion, platform.time.mainLoop());
    std::optional<std::int64_t> accepted;
    // In both cases 12 is accepted, the first 13 loses to it, and the second 13 makes a tie that
    // answers 12. A third 13 holds three of the five places and passes.
    for (const auto floor : c.fixes) {
      floorSwitch->updateFloorReadings(floor);
      // The short circuit matters: a fix on the accepted floor is not asked about, which the
      // manager takes as let through.
      if (!accepted || *accepted == floor || !floorSwitch->shouldDiscardChangedFloorId(floor)) {
        accepted = floor;
      }
    }
    EXPECT_EQ(accepted, c.accepted);
  }
}

TEST_F(LXFloorSwitchManagerTest, TheMessagesSayWhyAFixIsDiscarded) {
  testing::LogCapture log;
  floors({1});
  // Six equal samples span 0, hence "amplitude: 0" in the message, and close the flag that floor 1
  // opened.
  pressures({101.3, 101.3, 101.3, 101.3, 101.3, 101.3});
  floors({2});
  decide(2);
  EXPECT_NE(log.all().find("No significant pressure difference detected, floor switch not allowed. Pressure "
                           "amplitude: 0 stablePressureMaxAmplitude: 0.008"),
            std::string::npos);
  EXPECT_NE(
      log.all().find("Location being discarded due to no significant barometric pressure (altitude) "
                     "changes detected. Feature active due to stabilizeFloorSwitching being set to YES."),
      std::string::npos);
  // A sample 0.1 kPa from the learnt pressure reopens the flag, so the next refusal has to come
  // from the vote. The window is then 1, 2, 2, 2, 2, newest first.
  pressures({101.4});
  floors({2, 2, 2, 1});
  decide(1);
  EXPECT_NE(log.all().find("Location being discarded due to the majority of recent locations being on a "
                           "different floor. Majority floor ID: 2, New floor ID: 1. Feature active due to "
                           "stabilizeFloorSwitching being set to YES."),
            std::string::npos);
}

TEST_F(LXFloorSwitchManagerTest, TheAltimeterFeedsTheWindowAndAResetAllowsTheNextFirstFix) {
  floorSwitch->startUpdates();
  ASSERT_TRUE(platform.motion->isDeliveringAltitude());
  for (int i = 0; i < 6; ++i) {
    platform.motion->deliverAltitude(CMAltitudeData{0.0, 101.3, 0.0});
  }
  // The handler was registered with an executor on the main loop, so the loop must run before the
  // results are checked.
  platform.time.runUntilIdle();
  EXPECT_TRUE(floorSwitch->currentFloorPressure());
  EXPECT_FALSE(floorSwitch->isFloorChangeAllowed());

  floorSwitch->stopAndResetUpdates();
  EXPECT_FALSE(platform.motion->isDeliveringAltitude());
  EXPECT_FALSE(floorSwitch->currentFloorPressure());
  EXPECT_FALSE(floorSwitch->lastFloorReadings());
  // Learning closed the flag and the reset left it closed; this floor opens it, being the first
  // since the reset.
  floors({4});
  EXPECT_TRUE(floorSwitch->isFloorChangeAllowed());
}

TEST_F(LXFloorSwitchManagerTest, WithoutAnAltimeterNothingStarts) {
  // startUpdates reads the availability when called, so changing it after construction is early
  // enough.
  platform.motion->setRelativeAltitudeAvailable(false);
  floorSwitch->startUpdates();
  EXPECT_FALSE(platform.motion->isDeliveringAltitude());
}

} // namespace
} // namespace lxlocation

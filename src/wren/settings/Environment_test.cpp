/*
 * Checks how an Environment records changes, using a virtual clock where exact times matter. The
 * cases run from a new object through a changed and an equal comparison to each axis alone, then
 * cover mask text and logging. The comparing tests build a previous and a current object, call
 * detectChangesFrom on the current one and read back what it recorded.
 */
#include "wren/settings/Environment.h"

#include <gtest/gtest.h>

#include "wren/helpers/Clock.h"
#include "wren/helpers/DiagnosticSink.h"

namespace algorithm::settings {
namespace {

TEST(EnvironmentTest, NewEnvironmentHasNoChangesAndPrintsItsValues) {
  // The clock must be in place before the Environment is built, since the constructor reads the
  // time.
  helpers::VirtualClock clock(1000.0);
  const Environment environment(EMT_AUTOMATIC, ENT_UNKNOWN, MET_UNKNOWN);

  EXPECT_FALSE(environment.anyChanged);
  EXPECT_FALSE(environment.motionChanged);
  EXPECT_FALSE(environment.navigationChanged);
  EXPECT_FALSE(environment.magneticChanged);
  EXPECT_EQ(environment.navigationWas, ENT_UNKNOWN);
  EXPECT_DOUBLE_EQ(environment.motionChangeTime, 1000.0);
  EXPECT_DOUBLE_EQ(environment.navigationChangeTime, 1000.0);
  EXPECT_DOUBLE_EQ(environment.magneticChangeTime, 1000.0);
  EXPECT_EQ(environment.toString(), "Environment object values\n"
                                    "    motionType=[EMT_AUTOMATIC],was=[EMT_AUTOMATIC]\n"
                                    "    navigationType=[ENT_UNKNOWN],was=[ENT_UNKNOWN]\n"
                                    "    magneticType=[MET_UNKNOWN]was=[MET_UNKNOWN]\n");
}

TEST(EnvironmentTest, ChangeThenEqualEnvironmentKeepsPreviousValuesAndTimes) {
  helpers::VirtualClock clock(1000.0);
  const Environment previous(EMT_AUTOMATIC, ENT_INIT, MET_UNKNOWN);
  // Building at 1005 and comparing at 1007 separates the two times: an axis that changed takes
  // 1007, an unchanged one keeps its construction time 1005.
  clock.advance(5);
  Environment current(EMT_AUTOMATIC, ENT_BLE_COVERED, MET_UNKNOWN);
  clock.advance(2);

  EXPECT_TRUE(current.detectChangesFrom(previous));
  EXPECT_TRUE(current.anyChanged);
  EXPECT_TRUE(current.navigationChanged);
  EXPECT_EQ(current.navigationWas, ENT_INIT);
  EXPECT_DOUBLE_EQ(current.navigationChangeTime, 1007.0);
  EXPECT_FALSE(current.motionChanged);
  EXPECT_FALSE(current.magneticChanged);
  EXPECT_DOUBLE_EQ(current.motionChangeTime, 1005.0);
  EXPECT_DOUBLE_EQ(current.magneticChangeTime, 1005.0);
  EXPECT_TRUE(current.navigationTransition(ENT_INIT, ENT_BLE_COVERED));
  // The start value must match too: navigationWas is ENT_INIT, so ENT_UNKNOWN as the origin fails.
  EXPECT_FALSE(current.navigationTransition(ENT_UNKNOWN, ENT_BLE_COVERED));
  EXPECT_EQ(current.toString(), "Environment object values\n"
                                "    motionType=[EMT_AUTOMATIC],was=[EMT_AUTOMATIC]\n"
                                "    navigationType=[ENT_BLE_COVERED],was=[ENT_INIT]\n"
                                "    magneticType=[MET_UNKNOWN]was=[MET_UNKNOWN]\n");

  // The clock is now at 1010: 1010 - 1007 = 3 for navigation and 1010 - 1005 = 5 for motion.
  clock.advance(3);
  EXPECT_DOUBLE_EQ(current.secondsSinceNavigationChange(), 3.0);
  EXPECT_DOUBLE_EQ(current.secondsSinceMotionChange(), 5.0);

  // A copy has equal axis values, so this comparison clears the flags but leaves ENT_INIT and 1007
  // from the earlier change.
  const Environment same = current;
  EXPECT_FALSE(current.detectChangesFrom(same));
  EXPECT_FALSE(current.anyChanged);
  EXPECT_FALSE(current.navigationChanged);
  EXPECT_FALSE(current.motionChanged);
  EXPECT_FALSE(current.magneticChanged);
  EXPECT_EQ(current.navigationWas, ENT_INIT);
  EXPECT_DOUBLE_EQ(current.navigationChangeTime, 1007.0);
  EXPECT_DOUBLE_EQ(current.motionChangeTime, 1005.0);
  EXPECT_TRUE(current.navigationTransition(ENT_INIT, ENT_BLE_COVERED));
}

// Each axis is compared on its own: a change on one leaves the others' flags, values and times alone.
TEST(EnvironmentTest, EachAxisChangesOnItsOwn) {
  struct Case {
    const char *name;
    Environment previous;
    bool motion, navigation, magnetic;
  };
  // Built before the virtual clock starts at 2000, so an axis that keeps the time from base can be
  // told from one that moved.
  const Environment base(EMT_AUTOMATIC, ENT_BLE_COVERED, MET_COMPASS_MOSTLY_CORRECT);
  helpers::VirtualClock clock(2000.0);
  // Each case holds the older environment and the axes expected to differ from base; the last
  // differs on all three.
  const Case cases[] = {
      {"motion", Environment(EMT_STATIONARY, ENT_BLE_COVERED, MET_COMPASS_MOSTLY_CORRECT), true, false,
       false},
      {"navigation", Environment(EMT_AUTOMATIC, ENT_OUTDOOR, MET_COMPASS_MOSTLY_CORRECT), false, true, false},
      {"magnetic", Environment(EMT_AUTOMATIC, ENT_BLE_COVERED, MET_NEVER_TRUST_COMPASS), false, false, true},
      {"all", Environment(EMT_NO_CHANGE, ENT_NO_CHANGE, MET_UNKNOWN), true, true, true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // Each case needs a fresh copy, because detectChangesFrom writes into the object and would
    // carry values over to the next.
    Environment current = base;
    EXPECT_TRUE(current.detectChangesFrom(c.previous));
    EXPECT_TRUE(current.anyChanged);
    EXPECT_EQ(current.motionChanged, c.motion);
    EXPECT_EQ(current.navigationChanged, c.navigation);
    EXPECT_EQ(current.magneticChanged, c.magnetic);
    EXPECT_EQ(current.motionWas, c.motion ? c.previous.motionType : base.motionWas);
    EXPECT_EQ(current.navigationWas, c.navigation ? c.previous.navigationType : base.navigationWas);
    EXPECT_EQ(current.magneticWas, c.magnetic ? c.previous.magneticType : base.magneticWas);
    EXPECT_DOUBLE_EQ(current.motionChangeTime, c.motion ? 2000.0 : base.motionChangeTime);
    EXPECT_DOUBLE_EQ(current.navigationChangeTime, c.navigation ? 2000.0 : base.navigationChangeTime);
    EXPECT_DOUBLE_EQ(current.magneticChangeTime, c.magnetic ? 2000.0 : base.magneticChangeTime);
  }
}

TEST(EnvironmentTest, MagneticMasksPrintEveryBit) {
  Environment current(
      EMT_STATIONARY, ENT_OUTDOOR,
      static_cast<MagneticEnvironmentType>(MET_ALWAYS_TRUST_COMPASS | MET_NEVER_TRUST_COMPASS));
  // Masks are compared as whole values: 0x1 | 0x4 = 0x5 differs from 0x2, so the old mask moves
  // into magneticWas.
  current.detectChangesFrom(Environment(EMT_STATIONARY, ENT_OUTDOOR, MET_COMPASS_MOSTLY_CORRECT));
  EXPECT_EQ(current.toString(), "Environment object values\n"
                                "    motionType=[EMT_STATIONARY],was=[EMT_STATIONARY]\n"
                                "    navigationType=[ENT_OUTDOOR],was=[ENT_OUTDOOR]\n"
                                "    magneticType=[MET_ALWAYS_TRUST_COMPASS,MET_NEVER_TRUST_COMPASS]"
                                "was=[MET_COMPASS_MOSTLY_CORRECT]\n");
}

TEST(EnvironmentTest, LogWritesTheTextUnchanged) {
  const Environment environment(EMT_AUTOMATIC, ENT_UNKNOWN, MET_UNKNOWN);
  // The capture has to exist before log() runs in order to hold its output.
  helpers::DiagnosticCapture capture;
  environment.log();
  EXPECT_EQ(capture.text(), environment.toString());
}

} // namespace
} // namespace algorithm::settings

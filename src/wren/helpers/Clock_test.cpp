/*
 * Checks the real clock against the standard library, then the virtual clock's start, moves and
 * removal.
 */
#include "wren/helpers/Clock.h"

#include <gtest/gtest.h>

#include <chrono>

namespace algorithm::helpers {
namespace {

TEST(Clock, WallClockIsSecondsSince1970WithMicroseconds) {
  const double before = std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
  const double now = doubletime();
  // The two clock reads happen at different moments, hence the one-second allowance.
  EXPECT_NEAR(now, before, 1.0);
  EXPECT_DOUBLE_EQ(now * 1e6, static_cast<double>(static_cast<long long>(now * 1e6 + 0.5)));
}

TEST(Clock, VirtualClockReplacesAndRestoresTheWallClock) {
  {
    VirtualClock clock(1000.0);
    EXPECT_EQ(doubletime(), 1000.0);
    clock.advance(0.5);
    EXPECT_EQ(doubletime(), 1000.5);
    clock.set(42.25);
    EXPECT_EQ(doubletime(), 42.25);
    EXPECT_EQ(clock.now(), 42.25);
  }
  // The inner scope has ended the virtual clock, so a value this far above 42.25 must be wall
  // time.
  EXPECT_GT(doubletime(), 1.7e9);
}

} // namespace
} // namespace algorithm::helpers

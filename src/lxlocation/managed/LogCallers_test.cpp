// Every logging helper of the managed SDK names its caller in the line, not itself.

#include <functional>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "lxlocation/managed/beacons/LXLocationDataManager.h"
#include "lxlocation/managed/bridge/LXManagedPositionAlgorithmWrapper.h"
#include "lxlocation/managed/recording/LXRecordedDataIOManager.h"
#include "lxlocation/managed/sensors/LXFloorSwitchManager.h"
#include "lxlocation/managed/venue/Venue.h"
#include "lxlocation/testing/LogCapture.h"
#include "lxlocation/testing/TestPlatform.h"

namespace lxlocation {
namespace {

// Each case triggers one log line through a different helper and expects the function that called
// the helper. The lambdas use `platform` by reference, so it is declared before the table. The
// bridge case logs from its destructor as the lambda ends; its message already holds the class
// name, so only the "~" shows that the caller was recorded.
TEST(LogCallers, EachHelperNamesTheFunctionThatCalledIt) {
  testing::TestPlatform platform;
  const struct {
    const char *helper;
    std::function<void()> logSomething;
    const char *message;
    const char *caller; // the function that logged through the helper
  } cases[] = {
      {"bridge", [] { LXManagedPositionAlgorithmWrapper bridge; },
       "Deallocating LXManagedPositionAlgorithmWrapper", "~LXManagedPositionAlgorithmWrapper"},
      {"venue",
       [] {
         // The null pointer stands for no platform values; the call is made only for the line it
         // logs.
         Venue venue;
         Venue::unpackPlatformSpecific(nullptr, venue);
       },
       "Platform specific values:", "unpackPlatformSpecific"},
      {"floor switch",
       [&] {
         const auto floorSwitch =
             std::make_shared<LXFloorSwitchManager>(platform.motion, platform.time.mainLoop());
         floorSwitch->shouldDiscardChangedFloorId(2);
       },
       "no significant barometric pressure", "shouldDiscardChangedFloorId"},
      {"location data manager",
       [&] { LXLocationDataManager::create(platform.platform)->startUpdatingHeading(); },
       "authorization status is not determinde", "applyAuthorization"},
      {"recorded data",
       [&] { LXRecordedDataIOManager(platform.platform).readDataset(platform.files.path() / "none"); },
       "File read error", "readDataset"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.helper);
    // A fresh capture per case keeps an earlier case's lines from matching.
    const testing::LogCapture log;
    c.logSomething();
    const std::string line = log.lineWith(c.message);
    // Stops here if the message was never logged, so that a missing line is not mistaken for a
    // wrong caller.
    ASSERT_FALSE(line.empty());
    EXPECT_THAT(line, ::testing::HasSubstr(c.caller));
  }
}

} // namespace
} // namespace lxlocation

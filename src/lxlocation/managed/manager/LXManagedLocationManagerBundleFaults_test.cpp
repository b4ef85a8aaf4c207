// What the app hears, and what the log says, when a bundle fails its validation or its engine set-up.

#include <filesystem>
#include <fstream>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "lxlocation/managed/manager/LXManagedLocationManager.h"
#include "lxlocation/platform/desktop/XdgPaths.h"
#include "lxlocation/public/LXLocationConstants.h"
#include "lxlocation/testing/LogCapture.h"
#include "lxlocation/testing/ManagedManagerFixture.h"

namespace lxlocation {
namespace {

using ::testing::HasSubstr;
using testing::ManagedManagerTest;
using ::testing::Not;
namespace fs = std::filesystem;

// Serves broken building bundles to a manager and checks both what the delegate hears and what the
// captured log says. Tests of a failing start go through failedStart, which returns once the first
// error has arrived; they then read the error from the fixture's delegate. The floor test uses
// startedBuilding instead, because one bad floor must not keep the venue from starting. A
// LogCapture has to exist before the start, or the line logged during the failure is missed.
class ManagedBundleFaultsTest : public ManagedManagerTest {
protected:
  // Starts a manager over the bundle and waits for the first error the delegate hears.
  std::shared_ptr<LXManagedLocationManager> failedStart(const std::string &bundleBytes, int status = 200) {
    // Errors left from an earlier call in the same test would end the wait below at once, and
    // front() would return the old error.
    delegate->clear();
    serve(kBuildingPath, bundleBytes, status);
    auto manager = LXManagedLocationManager::initWithBuildingId(kBuilding);
    manager->setDelegate(delegate);
    manager->startUpdatingLocation();
    // EXPECT rather than ASSERT: a fatal assertion returns without a value, which a function
    // returning a pointer cannot do.
    EXPECT_TRUE(pumpUntil([&] { return !delegate->errors().empty(); }));
    EXPECT_FALSE(manager->isUpdatingLocation());
    return manager;
  }
};

TEST_F(ManagedBundleFaultsTest, ABerylVenueWithoutUsableBeaconsFailsItsSetUpToTheDelegate) {
  // Absent file, JSON cut off in mid-array, and valid JSON with no entries: all three must end in
  // the same error.
  const struct {
    const char *name;
    std::function<void(const fs::path &)> files;
  } cases[] = {
      {"missing map", [](const fs::path &directory) { fs::remove(directory / "beaconFloorMap.json"); }},
      {"corrupt map",
       [](const fs::path &directory) {
         std::ofstream(directory / "beaconFloorMap.json", std::ios::trunc) << R"({"data": [)";
       }},
      {"empty map",
       [](const fs::path &directory) {
         std::ofstream(directory / "beaconFloorMap.json", std::ios::trunc) << R"({"data": []})";
       }},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    const testing::LogCapture log;
    const auto manager = failedStart(bundle({}, c.files));
    // Exactly one report per failed start; the assertion is fatal because front() needs an
    // element.
    ASSERT_EQ(delegate->errors().size(), 1U);
    const LXError error = delegate->errors().front();
    EXPECT_EQ(error.domain, kLXErrorDomain);
    EXPECT_EQ(error.code, -1);
    EXPECT_THAT(error.localizedDescription(), HasSubstr("beacon floor map"));
    EXPECT_EQ(delegate->reports().front().loop, platform.time.mainLoop().get());
    // The line names the manager's function that logged it, and carries the error's user info.
    const std::string line = log.lineWith("Error parsing building bundle with ID 9001:");
    EXPECT_THAT(line, HasSubstr("finishLoadForStart"));
    EXPECT_THAT(line, HasSubstr("beacon floor map"));
  }
}

TEST_F(ManagedBundleFaultsTest, AnUnusableBerylFloorIsSkippedAndTheVenueStillStarts) {
  const testing::LogCapture log;
  const auto manager = startedBuilding([](Value &building) {
    // The first corvoId is text and the second a usable number, so one mapping entry remains and
    // the log counts the bad floor, from one, as "1 of 2".
    building["berylConfig"]["floors"] = Value::array(
        {{{"corvoId", "../201"}}, {{"corvoId", algorithm::wrentest::SyntheticVenue::kLowerFloorId}}});
  });
  EXPECT_TRUE(delegate->errors().empty());
  ASSERT_TRUE(manager->venue());
  EXPECT_EQ(manager->venue()->configBeryl_fingerprintJSONMapping.size(), 1U);
  EXPECT_EQ(manager->floorID(), algorithm::wrentest::SyntheticVenue::kLowerFloorId);
  EXPECT_THAT(log.all(), HasSubstr("Beryl floor 1 of 2 skipped: its corvoId is not an integer."));
}

TEST_F(ManagedBundleFaultsTest, ALoadErrorIsLoggedWithItsHttpResponseRedacted) {
  const testing::LogCapture log;
  failedStart("not found", 404);
  // The delegate's error carries the HTTP status as its code, while the log line must show neither
  // the response's fields nor the path.
  EXPECT_EQ(delegate->errors().front().code, 404);
  const std::string line = log.lineWith("Error loading building ID 9001 bundle:");
  EXPECT_THAT(line, HasSubstr("\"LXHTTPURLResponse\":\"<redacted"));
  EXPECT_THAT(line, Not(HasSubstr("statusCode")));
  EXPECT_THAT(line, Not(HasSubstr(kBuildingPath)));
}

TEST_F(ManagedBundleFaultsTest, AFailureWhoseTextIsNotUtf8ReachesTheDelegate) {
  // A Latin-1 directory name, which Linux allows: the errors name files below it.
  const fs::path latin1 = platform.files.path() / "caf\xE9";
  // Must be in place before failedStart creates its manager, so that the load works below the
  // Latin-1 directory.
  platform.platform->paths = std::make_shared<desktop::XdgPaths>(latin1, platform.files.path() / "config");
  // Once without a capture and once with one, since the delegate has to hear the error either way.
  for (const bool logging : {false, true}) {
    SCOPED_TRACE(logging);
    std::optional<testing::LogCapture> log;
    if (logging) {
      log.emplace();
    }
    failedStart(bundle({}, [](const fs::path &directory) { fs::remove(directory / "segments.json"); }));
    const LXError error = delegate->errors().front();
    EXPECT_EQ(error.code, 405);
    // The description keeps the raw byte 0xE9, which alone is not valid UTF-8; only the log line
    // replaces it.
    EXPECT_THAT(error.localizedDescription(), HasSubstr("caf\xE9"));
    if (log) {
      // The line shows the byte as the replacement character.
      EXPECT_THAT(log->lineWith("Error loading building ID 9001 bundle:"), HasSubstr("caf\xEF\xBF\xBD"));
    }
  }
}

} // namespace
} // namespace lxlocation

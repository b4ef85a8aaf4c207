/*
 * Checks the process-wide settings manager in its three states: nothing loaded, an unlisted
 * building loaded and a listed one loaded. The fixture empties the list and the current settings
 * around each test, since both outlive a single test. The last test also follows the scale factor
 * into the location utility.
 */
#include "lxlocation/managed/venue/LXSettingsManager.h"

#include <gtest/gtest.h>

#include "lxlocation/utility/LXLocationUtility.h"

namespace lxlocation {
namespace {

// The manager is process-wide: each test starts from an empty one.
class LXSettingsManagerTest : public ::testing::Test {
protected:
  void SetUp() override { reset(); }
  // Also emptied afterwards, so that other tests in the same process do not find a building
  // loaded.
  void TearDown() override { reset(); }
  static void reset() {
    manager().setBuildingSettings({});
    manager().setCurrentBuildingSettings(std::nullopt);
  }
  static LXSettingsManager &manager() { return LXSettingsManager::sharedManager(); }
};

TEST_F(LXSettingsManagerTest, AnswersZeroUntilABuildingIsLoaded) {
  EXPECT_EQ(&LXSettingsManager::sharedManager(), &manager());
  EXPECT_FALSE(manager().currentBuildingSettings().has_value());
  // With no building the answer is 0, not the default 5.758491797900262 that a loaded building
  // would have.
  EXPECT_EQ(manager().buildingScaleFactor(), 0.0);
  EXPECT_EQ(manager().accelerometerQueueSize(), 0);
  EXPECT_EQ(manager().gyroscopeQueueSize(), 0.0);
  EXPECT_EQ(manager().distanceConstant(), 0.0);
}

TEST_F(LXSettingsManagerTest, UnknownBuildingLoadsTheDefaultsWithoutListingThem) {
  manager().loadForBuildingID(42);
  ASSERT_TRUE(manager().currentBuildingSettings().has_value());
  EXPECT_EQ(manager().currentBuildingSettings()->buildingID, 42);
  // The defaults became current without being added to the list.
  EXPECT_TRUE(manager().buildingSettings().empty());
  EXPECT_EQ(manager().accelerometerUpdateInterval(), 0.01);
  EXPECT_EQ(manager().accelerometerTimeLimit(), 0.5);
  EXPECT_EQ(manager().accelerometerStationaryThreshold(), 0.0001);
  EXPECT_EQ(manager().accelerometerQueueSize(), 1);
  EXPECT_EQ(manager().algorithmUpdateInterval(), 1.0);
  EXPECT_EQ(manager().headingUpperAndLowerBound(), 85.0);
  EXPECT_EQ(manager().buildingScaleFactor(), 5.758491797900262);
  EXPECT_EQ(manager().stationarySpeed(), 0.3048);
  EXPECT_EQ(manager().walkingSpeed(), 0.42672);
  EXPECT_EQ(manager().rawPositionToEdgeDistanceThreshold(), 60.0);
  EXPECT_EQ(manager().headingsManagerQueueSize(), 10);
  // Stored as the integer 10 and answered as a double.
  EXPECT_EQ(manager().gyroscopeQueueSize(), 10.0);
  EXPECT_EQ(manager().gyroscopeDelta(), 10.0);
  EXPECT_EQ(manager().endOfEdgeThreshold(), 2.743);
  EXPECT_EQ(manager().distanceConstant(), 58228.667921);
}

TEST_F(LXSettingsManagerTest, ListedBuildingLoadsItsFirstSettings) {
  LXBuildingSettings first = LXSettingsManager::defaultBuildingSettingsWithID(7);
  first.buildingScaleFactor = 2.0;
  LXBuildingSettings second = first;
  second.buildingScaleFactor = 3.0;
  LXBuildingSettings other = LXSettingsManager::defaultBuildingSettingsWithID(8);
  // Building 7 is listed twice, behind building 8: the lookup must go by identifier, not position,
  // and take the entry with factor 2.0 rather than 3.0.
  manager().setBuildingSettings({other, first, second});

  EXPECT_EQ(manager().settingsForBuilding(7)->buildingScaleFactor, 2.0);
  // A lookup of an unlisted building gives nothing; the defaults come in only through
  // loadForBuildingID.
  EXPECT_FALSE(manager().settingsForBuilding(9).has_value());
  manager().loadForBuildingID(7);
  EXPECT_EQ(manager().buildingScaleFactor(), 2.0);
  // The location utility scales its distances by the loaded building.
  EXPECT_EQ(LXLocationUtility::buildingScaleFactor(), 2.0);
}

} // namespace
} // namespace lxlocation

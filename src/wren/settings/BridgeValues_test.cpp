/*
 * Checks both bridge writers on one Settings object, first with empty optionals and then with
 * every optional filled. Fields are read back directly after the two calls, so a swapped pair of
 * windows fails on the field concerned.
 */
#include "wren/settings/BridgeValues.h"

#include <gtest/gtest.h>

#include "wren/settings/Settings.h"

namespace algorithm::settings {
namespace {

// The engine's own defaults differ from the bridge's values, so a value left unwritten shows.
TEST(BridgeValues, WriteTheBridgeValuesWhereNothingIsGiven) {
  Settings settings;
  // A new Settings already holds 15.0, SBT_AVG_ALL, EST_MostConfident and BCT_Mean, so these four
  // are first moved away; otherwise their checks would pass without any write.
  settings.MAX_DISTANCE_WHILE_WALKING = 1.0;
  settings.elm.stationaryBehavior = SBT_LOCK_IN_PLACE;
  settings.elm.providerSelectionType = EST_Mean;
  settings.beryl.chirpTransformation = BCT_Loudest;

  applyBridgeValues(settings);
  applyBridgeBerylValues(settings, {.confidenceFactor = 0.9f,
                                    .initialFloorId = 7,
                                    .movingMaxWindow = std::nullopt,
                                    .stationaryMaxWindow = std::nullopt});

  EXPECT_EQ(settings.MAX_DISTANCE_WHILE_WALKING, 15.0);
  EXPECT_EQ(settings.audit.minBeaconPower, -100.0f);
  EXPECT_EQ(settings.audit.beaconsRequiredForBleNav, 4);
  EXPECT_EQ(settings.audit.queueSizeForBleNav, 3.0f);
  EXPECT_EQ(settings.audit.queueSizeForFloor, 5.0f);
  // 3 comes from the fallback; a new AuditSettings holds 22.
  EXPECT_EQ(settings.audit.beaconsRequiredForFloor, 3);
  EXPECT_EQ(settings.elm.movingMaxWindow, 5.0f);
  EXPECT_EQ(settings.elm.stationaryMaxWindow, 30.0f);
  EXPECT_EQ(settings.elm.stationaryBehavior, SBT_AVG_ALL);
  EXPECT_EQ(settings.elm.providerSelectionType, EST_MostConfident);

  EXPECT_EQ(settings.beryl.confidenceFactor, 0.9f);
  EXPECT_EQ(settings.beryl.floorId, 7);
  EXPECT_EQ(settings.beryl.movingMaxWindow, 6.0f);
  EXPECT_EQ(settings.beryl.stationaryMaxWindow, 20.0f);
  EXPECT_EQ(settings.beryl.chirpTransformation, BCT_Mean);
  EXPECT_EQ(settings.beryl.euclideanMaxScore, 999.0f);
}

TEST(BridgeValues, GivenValuesReplaceTheBridgeDefaults) {
  Settings settings;
  // The numbers differ from the fallbacks, so 2.0 in place of 5.0 can only come from the argument.
  applyBridgeValues(
      settings, {.beaconsRequiredForFloor = 8, .elmMovingMaxWindow = 2.0f, .elmStationaryMaxWindow = 12.0f});
  // 5000000000 is above 4294967295, the largest unsigned 32-bit number, so a floor id narrowed to
  // 32 bits on the way would not survive.
  applyBridgeBerylValues(settings, {.confidenceFactor = 0.5f,
                                    .initialFloorId = 5000000000LL,
                                    .movingMaxWindow = 4.0f,
                                    .stationaryMaxWindow = 9.0f});

  EXPECT_EQ(settings.audit.beaconsRequiredForFloor, 8);
  EXPECT_EQ(settings.elm.movingMaxWindow, 2.0f);
  EXPECT_EQ(settings.elm.stationaryMaxWindow, 12.0f);
  EXPECT_EQ(settings.beryl.floorId, 5000000000LL);
  EXPECT_EQ(settings.beryl.movingMaxWindow, 4.0f);
  EXPECT_EQ(settings.beryl.stationaryMaxWindow, 9.0f);
}

} // namespace
} // namespace algorithm::settings

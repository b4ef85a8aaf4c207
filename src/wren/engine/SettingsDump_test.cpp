/*
 * Builds settings in memory, dumps them and checks the text line by line. The small helpers split
 * the text and match either whole lines or line starts, and the tests use them to cover defaults,
 * provider sections, masking, missing markers and a state without an engine.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "wren/helpers/Clock.h"
#include "wren/settings/Settings.h"

namespace algorithm::settings {
namespace {

// getline gives no extra empty item for a line end that closes the text, so the result does not
// show whether the last line was ended.
std::vector<std::string> lines(const std::string &text) {
  std::vector<std::string> result;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    result.push_back(line);
  }
  return result;
}

// Compares whole lines, so an expected value of 3 is not satisfied by 30, and the indentation
// counts too.
bool hasLine(const std::string &text, const std::string &line) {
  for (const std::string &candidate : lines(text)) {
    if (candidate == line) {
      return true;
    }
  }
  return false;
}

int countLinesStartingWith(const std::string &text, const std::string &prefix) {
  int count = 0;
  for (const std::string &line : lines(text)) {
    // rfind with position 0 can only match at the very start, which makes it a prefix test that
    // does not search the rest of the line.
    count += line.rfind(prefix, 0) == 0 ? 1 : 0;
  }
  return count;
}

TEST(SettingsDumpTest, DefaultsHaveNoProviderReplayOrFamilySection) {
  const Settings settings;
  const std::string text = settings.toStringInitSettings();
  EXPECT_EQ(lines(text).front(), "Settings object values");
  for (const char *line :
       {"    ALGORITHM_INTERVAL=0.5", "    MAX_NOPATH_TO_CENTER=1000", "    walkThresholdMin=2e-05",
        "    magneticEnvironment=[MET_COMPASS_MOSTLY_CORRECT]", "    locationProviders=[None]",
        "    stationaryBehavior=[SBT_AVG_ALL]", "    providerSelectionType=[EST_MostConfident]",
        "    SIG_INRANGE(rssi)=(rssi < -10.0)", "    TUNE_ALGO_BACKGROUND_TIMEOUT_INTERVAL=30"}) {
    EXPECT_TRUE(hasLine(text, line)) << line;
  }
  EXPECT_EQ(countLinesStartingWith(text, "  location provider - "), 0);
  EXPECT_FALSE(hasLine(text, "  Replay support"));
  // Checked on the raw text because lines() would hide a missing final line end.
  EXPECT_EQ(text.back(), '\n');
}

TEST(SettingsDumpTest, OnlyTheConfiguredProvidersHaveSections) {
  struct Case {
    int providers;
    std::vector<std::string> sections;
  };
  const Case cases[] = {
      {Audit, {"  location provider - Audit"}},
      {Beryl | Audit, {"  location provider - Beryl", "  location provider - Audit"}},
      {Ruvo | CMX | Guide,
       {"  location provider - Ruvo", "  location provider - Ruvo - floor change settings",
        "  location provider - CMX", "  location provider - Guide"}},
  };
  for (const Case &c : cases) {
    Settings settings;
    // Combining the flags gives an int, so it has to be cast back to the enum type before it can
    // be assigned.
    settings.elm.locationProviders = static_cast<EstimatedLocationProviderType>(c.providers);
    std::vector<std::string> found;
    for (const std::string &line : lines(settings.toStringInitSettings())) {
      // The prefix also matches the floor change heading, so Ruvo contributes two entries.
      // Comparing the vectors checks the order as well as the presence.
      if (line.rfind("  location provider - ", 0) == 0) {
        found.push_back(line);
      }
    }
    EXPECT_EQ(found, c.sections) << c.providers;
  }
}

TEST(SettingsDumpTest, SecretsAreMaskedAndEmptySecretsStayEmpty) {
  Settings settings;
  // Selects both providers that print a secret: the password is set and must be masked, while the
  // key keeps its empty default and must leave a bare label.
  settings.elm.locationProviders = static_cast<EstimatedLocationProviderType>(Awarepoint | Accuware);
  settings.accuware.configAccuware_password = "hunter2";
  const std::string text = settings.toStringInitSettings();
  EXPECT_EQ(text.find("hunter2"), std::string::npos);
  EXPECT_TRUE(hasLine(text, "    configAccuware_password=********"));
  EXPECT_TRUE(hasLine(text, "    configAwarepoint_SDKKey="));
}

TEST(SettingsDumpTest, MarkerOnlyOnTheSecondMapMeasuresAgainstMissingOnes) {
  Settings settings;
  graph::IndoorLocation marker(52.52, 13.405, 2, 2, Corvo);
  marker.confidenceFactor = 1.0f;
  settings.POI_XY_MARKER_2[2] = marker;
  const std::string text = settings.toStringInitSettings();
  EXPECT_TRUE(hasLine(text, "    FloorId=2"));
  EXPECT_TRUE(hasLine(text, "      distance POI_XY_MARKER_1->POI_XY_MARKER_2 = 999m"));
  EXPECT_TRUE(hasLine(text, "      distance POI_XY_MARKER_2->POI_XY_MARKER_3 = 999m"));
  // The dump looked up floor 2 in both of these maps; they must still be empty, since a lookup
  // must not add entries.
  EXPECT_TRUE(settings.POI_XY_MARKER_1.empty());
  EXPECT_TRUE(settings.POI_XY_MARKER_3.empty());
}

TEST(SettingsDumpTest, DynamicValuesOfAFreshSettings) {
  // Comes before the settings so that clock readings from here on are virtual.
  helpers::VirtualClock clock(1.7e9);
  Settings settings;
  settings.elm.locationProviders = Audit;
  // A pin at 0, 0 does not count as valid, so assigning it must not bring up a droppedPin line.
  settings.droppedPin = graph::IndoorLocation(0.0, 0.0);
  const std::string text = settings.toStringDynamicValues();
  EXPECT_EQ(lines(text).front(), "Dynamic values");
  EXPECT_TRUE(hasLine(text, "  EDGE_THRESHOLD=5(EDGE_THRESHOLD_NORMAL=5,EDGE_THRESHOLD_OUTDOOR=15)"));
  EXPECT_EQ(countLinesStartingWith(text, "  droppedPin="), 0);
  for (const char *finding :
       {"  algoCurrentFloorId=[FLOOR_ID_UNKNOWN]", "  elmLastFloorId=[FLOOR_ID_UNKNOWN]",
        "  elmLastKnownFloorId=[FLOOR_ID_UNKNOWN]", "  auditLastFloorId=[FLOOR_ID_UNKNOWN]",
        "  berylCurrentFloorId=[FLOOR_ID_UNKNOWN]"}) {
    EXPECT_TRUE(hasLine(text, finding)) << finding;
  }
  EXPECT_TRUE(hasLine(text, "  initial floor NOT ACQUIRED"));
  EXPECT_TRUE(hasLine(text, "  initial blueDot NOT ACQUIRED"));
  // Without an engine the lines that read it are left out.
  for (const char *engineLine : {"  algoCompassData=", "  algoAccelData=", "  algoGyroData=",
                                 "  cookedOrangeDot=", "  cookedBlueDot="}) {
    EXPECT_EQ(countLinesStartingWith(text, engineLine), 0) << engineLine;
  }
  // The last blue dot is printed without a validity check, so its line is there even though none
  // was set.
  EXPECT_EQ(countLinesStartingWith(text, "  lastBlueDot="), 1);
}

} // namespace
} // namespace algorithm::settings

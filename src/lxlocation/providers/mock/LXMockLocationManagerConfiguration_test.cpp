/*
 * Checks how mock configurations and their steps are read from JSON, with one table of inputs for
 * each. A row names the JSON and whether it unpacks; the remaining columns count only for rows
 * that do. The tables also fix which values are converted from strings and which are ignored.
 */
#include "lxlocation/providers/mock/LXMockLocationManagerConfiguration.h"

#include <gtest/gtest.h>

#include "lxlocation/foundation/Floor.h"

namespace lxlocation {
namespace {

TEST(LXMockLocationManagerConfigurationTest, UnpacksAUsableListOrNothing) {
  struct Case {
    const char *json;
    bool configured;
    // For rows that are refused, this and the columns after it are fillers that are not compared.
    std::size_t steps;
    bool repeats;
    double defaultInterval;
  };
  // The row with latitude 95 and the bare 7 has three elements and one usable step: 95 is no valid
  // latitude and 7 is no dictionary. The text "YES" counts as true for "repeats".
  const std::vector<Case> cases = {
      {R"({"name":"walk","locations":[{"latitude":1,"longitude":2}],"repeats":true,"updateInterval":0.5})",
       true, 1, true, 0.5},
      {R"({"locations":[{"latitude":1,"longitude":2},{"latitude":3,"longitude":4}]})", true, 2, false, 2.0},
      {R"({"locations":[{"latitude":1,"longitude":2}],"updateInterval":0})", true, 1, false, 2.0},
      {R"({"locations":[{"latitude":1,"longitude":2}],"updateInterval":-1})", true, 1, false, 2.0},
      {R"({"locations":[{"latitude":1,"longitude":2}],"repeats":"YES"})", true, 1, true, 2.0},
      // Steps that do not unpack are skipped.
      {R"({"locations":[{"latitude":95,"longitude":2},{"latitude":1,"longitude":2},7]})", true, 1, false,
       2.0},
      {R"({"locations":[]})", false, 0, false, 0},
      {R"({"locations":{"latitude":1,"longitude":2}})", false, 0, false, 0},
      {R"({"repeats":true})", false, 0, false, 0},
      // Nothing to play, so nothing to repeat.
      {R"({"locations":[{"latitude":95,"longitude":2},{"longitude":2}],"repeats":true})", false, 0, false, 0},
      {R"([{"latitude":1,"longitude":2}])", false, 0, false, 0},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.json);
    const auto configuration = LXMockLocationManagerConfiguration::unpack(Value::parse(c.json));
    // An assertion rather than an expectation: if a row expected to be refused or accepted goes
    // the other way, the test ends here with the JSON in the trace.
    ASSERT_EQ(configuration != nullptr, c.configured);
    if (!configuration) {
      continue;
    }
    EXPECT_EQ(configuration->locations().size(), c.steps);
    EXPECT_EQ(configuration->repeats(), c.repeats);
    EXPECT_EQ(configuration->defaultUpdateInterval(), c.defaultInterval);
  }
  // The key is "description" in the JSON, though the accessor is configurationDescription().
  const auto named = LXMockLocationManagerConfiguration::unpack(Value::parse(
      R"({"name":"walk","description":"lobby loop","locations":[{"latitude":1,"longitude":2}]})"));
  EXPECT_EQ(named->name(), "walk");
  EXPECT_EQ(named->configurationDescription(), "lobby loop");
}

TEST(LXMockLocationStepTest, UnpacksTheCoordinateFloorAccuracyAndPause) {
  struct Case {
    const char *json;
    bool unpacked;
    std::int64_t floor;
    double accuracy;
    double interval;
  };
  // Strings are treated unevenly: the coordinate "1.5" and "2" is accepted, but the interval "3"
  // is ignored and gives 0, which stands for the configuration's default. A null latitude is
  // refused like a missing one.
  const std::vector<Case> cases = {
      {R"({"latitude":1,"longitude":2,"floorID":3,"horizontalAccuracy":4.5,"updateInterval":3})", true, 3,
       4.5, 3},
      {R"({"latitude":1,"longitude":2})", true, kNoFloor, 0, 0},
      {R"({"latitude":1,"longitude":2,"updateInterval":"3"})", true, kNoFloor, 0, 0},
      {R"({"latitude":"1.5","longitude":"2"})", true, kNoFloor, 0, 0},
      {R"({"latitude":95,"longitude":2})", false, 0, 0, 0},
      {R"({"latitude":1})", false, 0, 0, 0},
      {R"({"latitude":null,"longitude":2})", false, 0, 0, 0},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.json);
    const auto step = LXMockLocationStep::unpack(Value::parse(c.json));
    ASSERT_EQ(step != nullptr, c.unpacked);
    if (!step) {
      continue;
    }
    EXPECT_EQ(step->location().floorID(), c.floor);
    EXPECT_EQ(step->location().horizontalAccuracy(), c.accuracy);
    EXPECT_EQ(step->updateInterval(), c.interval);
    // The epoch, as a step gets its real time only when the manager plays it.
    EXPECT_EQ(secondsSince1970(step->location().timestamp()), 0.0);
  }
}

} // namespace
} // namespace lxlocation

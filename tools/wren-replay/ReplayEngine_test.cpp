/*
 * Builds real ReplayEngine objects over a synthetic venue written to a scratch directory and looks
 * at their settings and at the list of fed references. No log is replayed: the tests call the blue
 * dot callback themselves, with floors of their choice. A test that needs another venue overwrites
 * one document first and builds afterwards, since build() reads the directory anew at each call.
 */
#include "wren-replay/ReplayEngine.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "wren-replay/SyntheticVenueDirectory.h"
#include "wren/helpers/Clock.h"
#include "wren/helpers/DiagnosticSink.h"
#include "wrentest/ScratchDirectory.h"
#include "wrentest/SyntheticVenue.h"

namespace wrenreplay {
namespace {

using namespace algorithm::settings;
using algorithm::wrentest::SyntheticVenue;
using Floors = std::vector<std::int64_t>;

class ReplayEngineTest : public ::testing::Test {
protected:
  // Each test starts from a fresh copy of the venue, so overwriting a document does not reach the
  // next test.
  void SetUp() override { writeSyntheticVenueDirectory(venue, scratch.path()); }

  std::unique_ptr<ReplayEngine> build(EstimatedLocationProviderType providers = Beryl | Audit) {
    return std::make_unique<ReplayEngine>(readVenueDirectory(scratch.path(), warnings), providers, start,
                                          warnings);
  }
  void writeFloors(const std::string &json) { writeTextFile(scratch.path() / kFloorsFile, json); }
  // Plays the engine's part by calling the listener directly, so a test decides the sequence of
  // floors itself.
  static void blueDotOn(ReplayEngine &engine, std::int64_t floorId) {
    algorithm::graph::IndoorLocation dot(floorId, ELM);
    engine.onBluedotPositionUpdate(dot);
  }

  algorithm::helpers::DiagnosticCapture quiet;
  std::ostringstream warningText;
  // Takes warningText by reference, so the stream has to be declared first.
  ReplayWarnings warnings{warningText};
  algorithm::helpers::VirtualClock clock{1.7e9};
  wrentest::ScratchDirectory scratch;
  const SyntheticVenue venue;
  const RecordingStart start{.venueName = "Synthetic venue", .deviceType = "Phone", .startingFloorId = 202};
};

TEST_F(ReplayEngineTest, SettingsAreTheBridgesOnTheRecordingsFirstFloor) {
  const auto replay = build();
  const Settings &settings = replay->settings();
  EXPECT_EQ(settings.Name, "Synthetic venue");
  EXPECT_EQ(settings.elm.locationProviders, Beryl | Audit);
  // One value of each group of the bridge's values shows the group is written.
  EXPECT_EQ(settings.audit.queueSizeForBleNav, 3.0f);
  EXPECT_EQ(settings.beryl.euclideanMaxScore, 999.0f);
  // The value comes from the recording's starting floor, as nothing has been fed yet.
  EXPECT_EQ(settings.beryl.floorId, 202);
  EXPECT_EQ(settings.universalFloorMapping.size(), 2u);
  EXPECT_TRUE(replay->referenceFeeds().empty()); // two floors: nothing fed before a blue dot
}

TEST_F(ReplayEngineTest, ReferenceIsFedWheneverTheBlueDotsFloorChanges) {
  const auto replay = build();
  // The first 201 feeds and the second does not; -1 is passed over; the first 202 feeds and the
  // second does not; the last 201 feeds again.
  for (const std::int64_t floor : {-1, 201, 201, -1, 202, 202, 201}) {
    blueDotOn(*replay, floor);
  }
  // A dot without a floor changes nothing; a return to a floor feeds it again.
  EXPECT_EQ(replay->referenceFeeds(), (Floors{201, 202, 201}));
  EXPECT_EQ(replay->settings().beryl.floorId, 201);
}

TEST_F(ReplayEngineTest, FloorWithoutReferenceOrOutsideTheMappingFeedsNothing) {
  // Floor 202 is mapped but names no reference file, and 203 is not mapped at all. Neither may add
  // a feed, and 201 must still be fed after them.
  writeFloors(R"([{"floorId": 201, "fingerprintReferenceFile": "reference-201.json"}, {"floorId": 202}])");
  const auto replay = build();
  blueDotOn(*replay, 202);
  blueDotOn(*replay, 203);
  blueDotOn(*replay, 201);
  EXPECT_EQ(replay->referenceFeeds(), (Floors{201}));
}

TEST_F(ReplayEngineTest, SingleMappedFloorIsFedAtTheStartWhenBerylIsOn) {
  writeFloors(R"([{"floorId": 201, "fingerprintReferenceFile": "reference-201.json"}])");
  EXPECT_EQ(build(Beryl | Audit)->referenceFeeds(), (Floors{201}));
  // The floor has a reference here too, so the empty list is due to the missing Beryl bit alone.
  EXPECT_TRUE(build(Audit)->referenceFeeds().empty());
}

TEST_F(ReplayEngineTest, BeaconsTheReaderRefusesStopTheSetUp) {
  // "major" is a boolean where a number belongs. The reader throws for such an element and does
  // not skip it, and the constructor puts the file's path in front.
  writeTextFile(scratch.path() / kBeaconsFile, R"({"data": [{"uuid": "u", "major": true, "minor": 1}]})");
  try {
    build();
    FAIL() << "built";
  } catch (const std::runtime_error &error) {
    EXPECT_EQ(std::string(error.what()), (scratch.path() / kBeaconsFile).string() +
                                             ": parseBeaconJSON: Mandatory property missing or wrong type.");
  }
}

} // namespace
} // namespace wrenreplay

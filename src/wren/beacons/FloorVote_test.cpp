#include "wren/beacons/FloorVote.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "wren/beacons/AuditReading.h"
#include "wren/helpers/Clock.h"

namespace algorithm {
namespace {

using beacons::AuditReading;
using beacons::BeaconIdentification;
using beacons::FloorEntry;
using beacons::FloorList;

struct FloorStats {
  std::int64_t floorId;
  long chirps;
  int beacons;
  float maxRssi;
  float meanRssi;
};

// A list holding the floors in the order given, with the chirp and beacon counts given; the signal
// statistics are set afterwards, so each case states exactly the numbers the rules look at.
void fill(FloorList &list, const std::vector<FloorStats> &floors) {
  for (const FloorStats &stats : floors) {
    for (long chirp = 0; chirp < stats.chirps; ++chirp) {
      AuditReading reading;
      reading.floorId = stats.floorId;
      reading.rssi = stats.maxRssi;
      const auto minor = static_cast<std::uint16_t>(stats.floorId * 100 + chirp % stats.beacons);
      reading.identification = BeaconIdentification("UUID", 1, minor);
      list.bump(reading);
    }
    FloorEntry *entry = list.findFloorEntry(stats.floorId);
    entry->maxRssi = stats.maxRssi;
    entry->meanRssi = stats.meanRssi;
  }
}

struct VoteCase {
  std::string label;
  std::vector<FloorStats> floors;
  int beaconsRequiredForFloor;
  std::int64_t expectedFloor; // -1: no floor
  std::string expectedLastRule;
};

// The runner-up most cases measure against: 10 chirps from 2 beacons, maximum -62, mean -80.
constexpr FloorStats kRunnerUp{2, 10, 2, -62.0f, -80.0f};

class FloorVoteRules : public testing::TestWithParam<VoteCase> {};

TEST_P(FloorVoteRules, LastAgreeingRuleNamesTheVote) {
  const helpers::VirtualClock clock(1000.0);
  const VoteCase &c = GetParam();
  FloorList list;
  fill(list, c.floors);
  FloorVote vote;
  const FloorEntry *chosen = vote.getFloorFromData(list, c.beaconsRequiredForFloor);
  EXPECT_EQ(chosen == nullptr ? -1 : chosen->floorId, c.expectedFloor);
  EXPECT_EQ(vote.testName, c.expectedLastRule);
  if (c.expectedFloor != -1) {
    EXPECT_EQ(vote.conflicts, 0);
    EXPECT_GE(vote.agreeing, 1);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Rules, FloorVoteRules,
    testing::Values(
        VoteCase{"Glad", {{1, 5, 2, -70.0f, -75.0f}}, 3, 1, "(Glad) - all chirps on one floor; easy!"},
        VoteCase{"GladNeedsEnoughChirps", {{1, 2, 2, -70.0f, -75.0f}}, 3, -1, ""},
        VoteCase{"Fish", {{1, 10, 2, -48.0f, -80.0f}, kRunnerUp}, 3, 1, "(Fish) - strongest MaxRssi+14"},
        VoteCase{"FishNeedsEnoughChirps", {{1, 10, 2, -48.0f, -80.0f}, kRunnerUp}, 11, -1, ""},
        VoteCase{"Thump", {{1, 10, 2, -60.0f, -67.0f}, kRunnerUp}, 3, 1, "(Thump) - strongest MeanRssi+12.3"},
        VoteCase{
            "Chuckle", {{1, 22, 2, -62.0f, -77.0f}, kRunnerUp}, 3, 1, "(Chuckle) - highest ChirpCount*2.15"},
        VoteCase{
            "Snake", {{1, 10, 5, -62.0f, -77.0f}, kRunnerUp}, 3, 1, "(Snake) - highest BeaconCount*2.01"},
        VoteCase{"Wiggle",
                 {{1, 10, 2, -60.0f, -65.0f}, kRunnerUp},
                 3,
                 1,
                 "(Wiggle) - strongest MaxRssi's rssiMean+15.0"},
        VoteCase{"Durian",
                 {{1, 10, 2, -46.0f, -80.0f}, kRunnerUp},
                 3,
                 1,
                 "(Durian) - strongest MeanRssi's rssiMax+16.0"},
        VoteCase{"Zoom",
                 {{1, 17, 2, -60.0f, -70.0f}, kRunnerUp},
                 3,
                 1,
                 "(Zoom) - strongest MaxRssi's mean+6 and chirps*1.58"},
        // d = 10: f = 1.957, so 20 chirps against 10 pass and 19 do not.
        VoteCase{"Whiz",
                 {{1, 20, 2, -52.0f, -80.0f}, kRunnerUp},
                 3,
                 1,
                 "(Whiz) - more chirps than lineFit for rssiMax"},
        VoteCase{"WhizNeedsTheLineFitsChirps", {{1, 19, 2, -52.0f, -80.0f}, kRunnerUp}, 3, -1, ""},
        VoteCase{"Snuggle",
                 {{1, 15, 2, -62.0f, -75.0f}, kRunnerUp},
                 3,
                 1,
                 "(Snuggle) - more chirps than lineFit for rssiMean"},
        // Against a runner-up that leads the maximum ranking: at d = 9 the mean line fit gives
        // f = 1.141 and fires; at d = 10 f = 1.057 <= 1.1 and it never fires, however many chirps.
        VoteCase{"SnuggleAtDifferenceNine",
                 {{1, 20, 2, -62.0f, -71.0f}, {2, 10, 2, -61.0f, -80.0f}},
                 3,
                 1,
                 "(Snuggle) - more chirps than lineFit for rssiMean"},
        VoteCase{"SnuggleNeverFiresAtDifferenceTen",
                 {{1, 20, 2, -62.0f, -70.0f}, {2, 10, 2, -61.0f, -80.0f}},
                 3,
                 -1,
                 ""},
        VoteCase{"Gumdrop",
                 {{1, 14, 3, -54.0f, -80.0f}, kRunnerUp},
                 3,
                 1,
                 "(Gumdrop) - strongest MaxRssi+8 and chirps*1.35 and beaconCount*1.25"},
        VoteCase{"Plop",
                 {{1, 18, 4, -62.0f, -77.0f}, kRunnerUp},
                 3,
                 1,
                 "(Plop) - strongest MaxRssi's beacons*1.70 and chirps*1.70"},
        VoteCase{
            "Hero", {{1, 22, 2, -62.0f, -79.0f}, kRunnerUp}, 3, 1, "(Hero) - close MaxRssi and chirps*2.1"},
        VoteCase{"Whistle",
                 {{1, 10, 2, -53.0f, -70.0f}, kRunnerUp},
                 3,
                 1,
                 "(Whistle) - strongest MeanRssi+10; MaxRssi+9"},
        VoteCase{"Treacle",
                 {{1, 10, 2, -51.0f, -73.0f}, kRunnerUp},
                 3,
                 1,
                 "(Treacle) - strongest MeanRssi+7; MaxRssi+11"},
        VoteCase{
            "Enchilada", {{1, 12, 3, -58.0f, -77.0f}, kRunnerUp}, 3, 1, "(Enchilada) - everything agreeing"},
        VoteCase{"Slytherin", {{1, 16, 3, -54.0f, -75.0f}, kRunnerUp}, 3, 1, "(Slytherin) - everything"},
        // Without the 10 dB penalty for its single beacon floor 1 would lead the mean ranking and win
        // "Treacle"; with it no rule fires.
        VoteCase{"SingleBeaconFloorRanksLowerByMean",
                 {{1, 10, 1, -50.0f, -65.0f}, {2, 10, 2, -62.0f, -74.0f}},
                 3,
                 -1,
                 ""},
        // Floor 1 wins "Fish" (15 dB louder), floor 2 "Chuckle" (2.2 times the chirps): no floor. The
        // record still names the last rule that agreed with the first choice.
        VoteCase{"ConflictYieldsNoFloor",
                 {{1, 10, 2, -60.0f, -70.0f}, {2, 22, 2, -75.0f, -80.0f}},
                 3,
                 -1,
                 "(Treacle) - strongest MeanRssi+7; MaxRssi+11"}),
    [](const testing::TestParamInfo<VoteCase> &info) { return info.param.label; });

TEST(FloorVote, ConflictIsCountedAndClearsTheChoice) {
  const helpers::VirtualClock clock(1000.0);
  FloorList list;
  fill(list, {{1, 10, 2, -60.0f, -70.0f}, {2, 22, 2, -75.0f, -80.0f}});
  FloorVote vote;
  EXPECT_EQ(vote.getFloorFromData(list, 3), nullptr);
  EXPECT_EQ(vote.conflicts, 1);
  EXPECT_EQ(vote.agreeing, 3); // "Fish", "Whistle" and "Treacle" for floor 1; "Chuckle" disagreed
  EXPECT_EQ(vote.chosen, nullptr);

  // The next vote starts from a clean record.
  FloorList single;
  fill(single, {{1, 5, 2, -70.0f, -75.0f}});
  EXPECT_NE(vote.getFloorFromData(single, 3), nullptr);
  EXPECT_EQ(vote.conflicts, 0);
  EXPECT_EQ(vote.agreeing, 1);
  EXPECT_EQ(vote.notChosen, nullptr);
}

TEST(FloorVote, SeveralAgreeingRulesKeepTheLastName) {
  const helpers::VirtualClock clock(1000.0);
  FloorList list;
  fill(list, {{1, 16, 3, -54.0f, -75.0f}, kRunnerUp});
  FloorVote vote;
  const FloorEntry *chosen = vote.getFloorFromData(list, 3);
  ASSERT_NE(chosen, nullptr);
  EXPECT_EQ(vote.agreeing, 4); // Snuggle, Gumdrop, Enchilada, Slytherin
  ASSERT_NE(vote.notChosen, nullptr);
  EXPECT_EQ(vote.notChosen->floorId, 2);
}

} // namespace
} // namespace algorithm

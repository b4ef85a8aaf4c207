/*
 * Pins down the statistics drawn from a beacon's recent samples, the confidence score built on
 * them, and the health verdict with its texts. Most tests turn (rssi, seconds) pairs into a
 * history through samples(), pass it to BeaconStats::of and compare the fields or strings that
 * come back. Scores and verdicts run as parameter tables, and the verdict tests share a fixture
 * that holds the limits. Texts are compared character for character, so a change of wording,
 * number format or rule order shows up here.
 */
#include "wren/beacons/BeaconStats.h"

#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <string>
#include <vector>

#include "wren/beacons/BeaconFamily.h"
#include "wren/settings/Settings.h"
#include "wrentest/BerlinFix.h"
#include "wrentest/ScopedTimeZone.h"

namespace algorithm::beacons {
namespace {

// Samples as (rssi, seconds) pairs.
std::deque<BeaconHistoryReading> samples(const std::vector<std::pair<float, double>> &values) {
  std::deque<BeaconHistoryReading> result;
  for (const auto &[rssi, time] : values) {
    result.push_back({rssi, time});
  }
  return result;
}

// GoogleTest builds a new fixture for each test, so HealthExplanation can change its settings
// without touching the other tests.
class BeaconStatsRules : public ::testing::Test {
protected:
  BeaconStatsRules() {
    settings.minSamplesToCalculate = 3;
    family.uuid = "UUID-1";
    family.minBeaconPower = -90;
    family.maxBeaconPowerStdDev = 8;
    family.minBeaconSamplesPerSecond = 0.5;
    family.maxBeaconSampleBad = 0.3;
  }
  settings::Settings settings;
  BeaconFamily family;
};

// An RSSI of 0 marks a bad sample: it counts towards the total and the bad ratio but stays out of
// the average, minimum and maximum.
TEST(BeaconStats, CountsRatesAndSpread) {
  // Two good samples 0.5 s apart with a bad one between them.
  const BeaconStats s = BeaconStats::of(samples({{-70, 10.0}, {0, 10.25}, {-80, 10.5}}));
  EXPECT_EQ(s.numSamplesTotal, 3);
  EXPECT_EQ(s.numSamplesGood, 2);
  EXPECT_EQ(s.numSamplesBad, 1);
  EXPECT_DOUBLE_EQ(s.badRatio, 1.0 / 3.0);
  EXPECT_EQ(s.rssiMin, -80.0f);
  EXPECT_EQ(s.rssiMax, -70.0f);
  EXPECT_EQ(s.rssiDelta, 10.0f);
  EXPECT_EQ(s.rssiAvg, -75.0f);
  // The spread divides by n - 1: the good samples lie 5 either side of -75, so (25 + 25) / 1 = 50
  // goes under the root.
  EXPECT_FLOAT_EQ(s.rssiStdDev, std::sqrt(50.0f));
  // Rates count the gaps between samples: one gap between the good ones in 0.5 s gives 2, two gaps
  // among all three give 4.
  EXPECT_DOUBLE_EQ(s.chirpsPerSecondGood, 2.0);
  EXPECT_DOUBLE_EQ(s.chirpsPerSecondTotal, 4.0);
  EXPECT_EQ(s.timestampGoodOldest, 10.0);
  EXPECT_EQ(s.timestampGoodNewest, 10.5);
}

TEST(BeaconStats, EmptyAndSilentHistories) {
  const BeaconStats none = BeaconStats::of({});
  EXPECT_EQ(none.numSamplesTotal, 0);
  EXPECT_EQ(none.badRatio, 0.0);
  EXPECT_EQ(none.rssiStdDev, 0.0f);
  // With bad samples alone the total rate is expected to be 0, although the two are 1 s apart.
  const BeaconStats silent = BeaconStats::of(samples({{0, 1.0}, {0, 2.0}}));
  EXPECT_EQ(silent.numSamplesGood, 0);
  EXPECT_EQ(silent.rssiAvg, 0.0f);
  EXPECT_EQ(silent.badRatio, 1.0);
  EXPECT_EQ(silent.chirpsPerSecondTotal, 0.0);
}

// One good sample has no spread: 0, not the NaN of 0 / 0 that slips past every threshold.
TEST(BeaconStats, OneGoodSampleHasNoSpread) {
  const BeaconStats s = BeaconStats::of(samples({{-70, 1.0}, {0, 1.5}}));
  EXPECT_EQ(s.rssiStdDev, 0.0f);
  EXPECT_FALSE(std::isnan(s.confidenceFactor()));
  EXPECT_EQ(s.toString(nullptr, nullptr).find("nan"), std::string::npos);
}

// `name` becomes the suffix of the generated test's name, so it must be unique in its table and
// made of letters and digits.
struct ConfidenceCase {
  const char *name;
  std::vector<std::pair<float, double>> samples;
  float expected;
};

class Confidence : public ::testing::TestWithParam<ConfidenceCase> {};

TEST_P(Confidence, IsTheProductOfTheScores) {
  EXPECT_FLOAT_EQ(BeaconStats::of(samples(GetParam().samples)).confidenceFactor(), GetParam().expected);
}

// The zero cases each sit on the lower end of one score's range, and a single 0 wipes out the
// product: 3 good samples, an average of -100, or 6 gaps in 60 s for a rate of 0.1. In "halves"
// the count scores (5 - 3) / (7 - 3) = 0.5 and the average (-85 + 100) / 30 = 0.5, hence 0.25.
INSTANTIATE_TEST_SUITE_P(
    BeaconStats, Confidence,
    ::testing::Values(
        // Seven steady good samples at -70 dBm, one a second: every score is 1.
        ConfidenceCase{
            "certain", {{-70, 0}, {-70, 1}, {-70, 2}, {-70, 3}, {-70, 4}, {-70, 5}, {-70, 6}}, 1.0f},
        ConfidenceCase{"threeGood", {{-60, 0}, {-60, 0.5}, {-60, 1}}, 0.0f},
        ConfidenceCase{"atTheFloor",
                       {{-100, 0}, {-100, 1}, {-100, 2}, {-100, 3}, {-100, 4}, {-100, 5}, {-100, 6}},
                       0.0f},
        ConfidenceCase{
            "tooSlow", {{-70, 0}, {-70, 10}, {-70, 20}, {-70, 30}, {-70, 40}, {-70, 50}, {-70, 60}}, 0.0f},
        // Five good samples (0.5), -85 dBm (0.5), otherwise perfect.
        ConfidenceCase{"halves", {{-85, 0}, {-85, 1}, {-85, 2}, {-85, 3}, {-85, 4}}, 0.25f}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(BeaconStats, ConfidenceReasonNamesEveryScore) {
  const BeaconStats s = BeaconStats::of(samples({{-85, 0}, {-85, 1}, {-85, 2}, {-85, 3}, {-85, 4}}));
  // Each line gives the score, the best end of the range, the value and the worst end. The value
  // is printed after clamping to the range: the real deviation of 0 appears as 3, and the real
  // rate of 4 gaps in 4 s, 1.0, appears as 0.9.
  EXPECT_EQ(s.confidenceFactorReason(), "  rssiStdDev: 1.000000 <= 3.000000 < 3.000000 < 30.000000\n"
                                        "  chirpsPerSecondTotal: 1.000000 <= 0.900000 > 0.900000 > 0.100000\n"
                                        "  badRatio: 1.000000 <= 0.000000 < 0.000000 < 1.000000\n"
                                        "  rssiAvg: 0.500000 <= -70.000000 > -85.000000 > -100.000000\n"
                                        "  numSamplesGood: 0.500000 <= 7.000000 > 5.000000 > 3.000000\n");
}

struct HealthCase {
  const char *name;
  std::vector<std::pair<float, double>> samples;
  std::string reason;
};

// The fixture base is already a ::testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would add a second Test base.
class Health : public BeaconStatsRules, public ::testing::WithParamInterface<HealthCase> {};

TEST_P(Health, RulesInOrder) {
  const BeaconStats s = BeaconStats::of(samples(GetParam().samples));
  EXPECT_EQ(s.unhealthyReason(&settings, &family), GetParam().reason);
  EXPECT_EQ(s.isHealthy(&settings, &family), GetParam().reason == "OK");
}

// Broken rules are joined by "; " in a fixed order, which these strings pin down. The figures
// follow from the samples: 2 bad of 5 give 0.4; four deviations of 10 around -70 give sqrt(400 /
// 3) = 11.547; 2 gaps in 10 s give 0.2. The silent case has no complaint about its average, since
// that is 0 and so above -90.
INSTANTIATE_TEST_SUITE_P(
    BeaconStats, Health,
    ::testing::Values(
        HealthCase{"healthy", {{-70, 0}, {-72, 0.5}, {-71, 1}, {-70, 1.5}}, "OK"},
        HealthCase{"fewGood",
                   {{-70, 0}, {-70, 0.5}},
                   "numSamplesGood(2) < 3(venue.json ruvo.minSamplesToCalculateWalking, "
                   "ruvo.minSamplesToCalculateStationary)"},
        HealthCase{"weakAndOftenBad",
                   {{-95, 0}, {0, 0.25}, {-95, 0.5}, {0, 0.75}, {-95, 1}},
                   "rssiAvg(-95.000000) < -90.000000(venue.json minBeaconPower); "
                   "badRatio(0.400000) > 0.300000(venue.json maxBeaconSampleBad)"},
        HealthCase{"spread",
                   {{-60, 0}, {-80, 0.5}, {-60, 1}, {-80, 1.5}},
                   "rssiStdDev(11.547005) > 8.000000(venue.json maxBeaconPowerStdDev)"},
        HealthCase{"slow",
                   {{-70, 0}, {-70, 5}, {-70, 10}},
                   "chirpsPerSecondTotal(0.200000) < 0.500000(venue.json minBeaconSamplesPerSecond)"},
        HealthCase{
            "silent",
            {{0, 0}, {0, 1}, {0, 2}},
            "numSamplesGood(0) < 3(venue.json ruvo.minSamplesToCalculateWalking, "
            "ruvo.minSamplesToCalculateStationary); chirpsPerSecondTotal(0.000000) < 0.500000(venue.json "
            "minBeaconSamplesPerSecond); badRatio(1.000000) > 0.300000(venue.json maxBeaconSampleBad)"}),
    [](const auto &info) { return std::string(info.param.name); });

// Without a family only the settings' minimum applies: nothing reads a missing family.
TEST_F(BeaconStatsRules, ABeaconWithoutFamilyMeetsOnlyTheMinimumOfSamples) {
  // Three good samples just meet the minimum, while the fixture's family would reject this history
  // three times over: a deviation of about 22.5 against 8, 4 gaps in 30 s against a rate of 0.5,
  // and a bad ratio of 0.4 against 0.3.
  const BeaconStats weak = BeaconStats::of(samples({{-99, 0}, {0, 0.1}, {0, 0.2}, {-99, 9}, {-60, 30}}));
  EXPECT_TRUE(weak.isHealthy(&settings, nullptr));
  EXPECT_EQ(weak.unhealthyReason(&settings, nullptr), "OK");
  const BeaconStats few = BeaconStats::of(samples({{-60, 0}}));
  EXPECT_FALSE(few.isHealthy(&settings, nullptr));
  EXPECT_EQ(BeaconStats::unhealthyExplain(&settings, nullptr).find("RSSI"), std::string::npos);
}

TEST(BeaconStats, ConfidenceExplanation) {
  EXPECT_EQ(BeaconStats::confidenceFactorExplain(),
            "Beacon confidenceFactor ranges from 0(trash) to 1.0(certain); it is computed from:\n"
            "  RSSI average -100.000000 - -70.000000, bigger is better\n"
            "  RSSI standard deviation 3.000000 - 30.000000, smaller is better\n"
            "  total chirps per second 0.100000 - 0.900000, bigger is better\n"
            "  ratio of bad chirps 0.000000 - 1.000000, smaller is better\n"
            "  number of good chirps 3.000000 - 7.000000, bigger is better\n");
}

TEST_F(BeaconStatsRules, HealthExplanation) {
  // Two different minimums, so that swapping the walking and standing lines would fail the test.
  settings.ruvo.minSamplesToCalculateWalking = 4;
  settings.ruvo.minSamplesToCalculateStationary = 6;
  EXPECT_EQ(
      BeaconStats::unhealthyExplain(&settings, &family),
      "A beacon with uuid='UUID-1' will be considered UNHEALTHY if one or more of the following are true:\n"
      "  number of good chirps < 4, if walking (venues.json ruvo.minSamplesToCalculateWalking)\n"
      "  number of good chirps < 6, if standing (venues.json ruvo.minSamplesToCalculateStationary)\n"
      "  RSSI average < -90.000000 (venues.json minBeaconPower)\n"
      "  RSSI standard deviation > 8.000000 (venues.json maxBeaconPowerStdDev)\n"
      "  total chirps per second < 0.500000 (venues.json minBeaconSamplesPerSecond)\n"
      "  ratio of bad chirps > 0.300000 (venues.json maxBeaconSampleBad)\n");
}

TEST_F(BeaconStatsRules, Text) {
  // The text shows timestamps in local time, so the zone is fixed to keep the result independent
  // of the machine.
  wrentest::ScopedTimeZone berlin("Europe/Berlin");
  const double t = wrentest::kSummerTime;
  // The good samples lie 1.25 either side of -71.25, so the deviation is sqrt(3.125) = 1.76777.
  // Two good samples are below the score's range of 3 to 7, which makes the confidence 0.
  const BeaconStats s = BeaconStats::of(samples({{-70, t}, {0, t + 0.25}, {-72.5, t + 0.5}}));
  EXPECT_EQ(
      s.toString(&settings, &family),
      std::string("[numSamplesTotal=3,numSamplesGood=2,numSamplesBad=1,badRatio=0.333333,rssiStdDev=1.76777,"
                  "rssiAvg=-71.25,rssiMin=-72.5,rssiMax=-70,rssiDelta=2.5,chirpsPerSecondGood=2,"
                  "timestampGoodOldest=") +
          wrentest::kSummerText + ",timestampGoodNewest=2020-06-01 12:15:02.750,confidenceFactor=0," +
          "UNHEALTHY (numSamplesGood(2) < 3(venue.json ruvo.minSamplesToCalculateWalking, "
          "ruvo.minSamplesToCalculateStationary); badRatio(0.333333) > 0.300000(venue.json "
          "maxBeaconSampleBad))]");
  const BeaconStats good = BeaconStats::of(samples({{-70, t}, {-70, t + 0.5}, {-70, t + 1}}));
  const std::string text = good.toString(&settings, &family);
  EXPECT_EQ(text.substr(text.size() - 9), ",healthy]");
}

} // namespace
} // namespace algorithm::beacons

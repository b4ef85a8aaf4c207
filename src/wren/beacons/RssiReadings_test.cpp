/*
 * Checks the sample statistics against hand-worked windows, then sorting, lookup and logging. A
 * table of cases runs through one parameterised test that calls the four statistics on the same
 * window. A separate test pins the exact float rounding of the weighted sum, and the last one
 * takes two beacons through the list from adding to the logged text.
 */
#include "wren/beacons/RssiReadings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <vector>

#include "wren/beacons/RssiReadingsList.h"
#include "wren/helpers/DiagnosticSink.h"

namespace algorithm::beacons {
namespace {

const BeaconIdentification kBeacon("5A4BCFCE-174E-4BAC-A814-092E77F6B7E5", 100, 1);

// Builds a window whose timestamps rise by one second from 100, so a test can tell equal rssi
// values apart by their time.
RssiReadings samples(const std::vector<float> &values) {
  RssiReadings readings(kBeacon);
  double t = 100.0;
  for (float v : values) {
    readings.push_back(RssiReading{v, t++});
  }
  return readings;
}

// One window with the results expected of it, sentinels included: the empty window expects -1000
// as strongest and 999 as deviation.
struct StatisticsCase {
  std::vector<float> values;
  float strongest;
  float mean;
  float weighted;
  float deviation;
};

class RssiStatisticsTest : public testing::TestWithParam<StatisticsCase> {};

TEST_P(RssiStatisticsTest, Statistics) {
  const StatisticsCase &c = GetParam();
  const RssiReadings readings = samples(c.values);
  EXPECT_FLOAT_EQ(readings.findStrongestReading(), c.strongest);
  EXPECT_FLOAT_EQ(readings.computeArithmeticMean(), c.mean);
  // The tolerance absorbs the rounding of expected values worked out in float, such as -80 * 0.4 +
  // -60 * 0.6 = -68.
  EXPECT_NEAR(readings.computeWeightedAverage(), c.weighted, 1e-4);
  EXPECT_NEAR(readings.computeStandardDeviation(), c.deviation, 1e-4);
}

INSTANTIATE_TEST_SUITE_P(
    Windows, RssiStatisticsTest,
    testing::Values(StatisticsCase{{}, -1000.0f, 0.0f, 0.0f, 999.0f},
                    StatisticsCase{{-70.0f}, -70.0f, -70.0f, -70.0f, 0.0f},
                    // A lone sample out of range: no weighted value.
                    StatisticsCase{{-10.0f}, -1000.0f, 0.0f, 0.0f, 0.0f},
                    StatisticsCase{{-80.0f, -60.0f}, -60.0f, -70.0f, -80.0f * 0.4f + -60.0f * 0.6f, 10.0f},
                    // The out-of-range sample takes no weight and the rest are not renormalised.
                    StatisticsCase{{-60.0f, -5.0f, -70.0f},
                                   -60.0f,
                                   -65.0f,
                                   -30.0f,
                                   static_cast<float>(std::sqrt((25.0 + 3600.0 + 25.0) / 3.0))},
                    StatisticsCase{{-50.0f, -60.0f, -70.0f, -80.0f},
                                   -50.0f,
                                   -65.0f,
                                   -5.0f - 12.0f - 21.0f - 32.0f,
                                   static_cast<float>(std::sqrt((225.0 + 25.0 + 25.0 + 225.0) / 4.0))},
                    StatisticsCase{{-50.0f, -60.0f, -70.0f, -80.0f, -90.0f},
                                   -50.0f,
                                   -70.0f,
                                   -5.0f - 9.0f - 14.0f - 20.0f - 27.0f,
                                   static_cast<float>(std::sqrt(1000.0 / 5.0))},
                    StatisticsCase{
                        {-60.0f, -60.0f, -60.0f, -60.0f, -60.0f, -60.0f}, -60.0f, -60.0f, 444.0f, 0.0f}));

TEST(RssiReadings, WeightedAverageHoldsItsRunningSumAsAFloat) {
  // Summing in double and rounding once at the end lands one float step away in these windows.
  struct Case {
    std::vector<float> values;
    float weighted;
  };
  // In the third window -5 is out of range, so the sum is 0.15 * -66 + 0.3 * -51, about -25.2.
  for (const Case &c : {Case{{-99.0f, -52.0f}, -70.7999954f}, Case{{-66.0f, -51.0f, -70.0f}, -63.6999969f},
                        Case{{-66.0f, -5.0f, -51.0f}, -25.1999989f}}) {
    // Compared exactly, because one float step at this size is far below the 1e-4 tolerance of the
    // table test and would go unnoticed there.
    EXPECT_EQ(samples(c.values).computeWeightedAverage(), c.weighted) << c.values.size() << " samples";
  }
}

TEST(RssiReadings, AtAndSort) {
  // The two -80 samples get the timestamps 101 and 103, which show whether the sort keeps their
  // order.
  RssiReadings readings = samples({-60.0f, -80.0f, -70.0f, -80.0f});
  EXPECT_THROW(readings.at(4), std::out_of_range);
  readings.sortByRssiAscending();
  EXPECT_FLOAT_EQ(readings.at(0).rssi, -80.0f);
  EXPECT_DOUBLE_EQ(readings.at(0).timestamp, 101.0); // stable: the earlier -80 stays first
  EXPECT_DOUBLE_EQ(readings.at(1).timestamp, 103.0);
  EXPECT_FLOAT_EQ(readings.at(3).rssi, -60.0f);
}

TEST(RssiReadingsList, FindsAndAddsEntriesInOrder) {
  RssiReadingsList list;
  const BeaconIdentification other("5A4BCFCE-174E-4BAC-A814-092E77F6B7E5", 100, 2);
  EXPECT_EQ(list.findBeacon(kBeacon), nullptr);
  // The returned pointer is used at once, since the next addBeacon may move the entries.
  list.addBeacon(kBeacon)->push_back(RssiReading{-70.0f, 1.0});
  list.addBeacon(other)->push_back(RssiReading{-50.0f, 1.0});
  // Lower-case letters and numbers given as text must still match the first entry, so the sample
  // joins it and the size stays 2.
  list.findBeacon(BeaconIdentification("5a4bcfce-174e-4bac-a814-092e77f6b7e5", "100", "1"))
      ->push_back(RssiReading{-90.0f, 2.0});
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].readings.size(), 2u);
  // The first entry holds -70 and then -90, so only a sort of its samples brings -90 to the front.
  list.sortByRssiAscending();
  EXPECT_FLOAT_EQ(list[0].at(0).rssi, -90.0f);

  helpers::DiagnosticCapture capture;
  list.log();
  // Logging follows the sorted order and puts a space after each sample, the last one included.
  EXPECT_NE(capture.text().find(" count=2: -90 -70 \n"), std::string::npos) << capture.text();
  EXPECT_NE(capture.text().find(" count=1: -50 \n"), std::string::npos);
}

} // namespace
} // namespace algorithm::beacons

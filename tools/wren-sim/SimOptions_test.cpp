/*
 * Checks the command line parser from both sides: what a good line yields, including the defaults
 * of options left out, and what a bad line is told. Refusals are run from a table and matched on
 * part of the message, so the rest of the wording may change.
 */
#include "SimOptions.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace algorithm::sim {
namespace {

using Arguments = std::vector<std::string>;

TEST(SimOptionsTest, DefaultsAndEveryOptionRead) {
  const SimOptions defaults = parseSimOptions({"--out", "dir"});
  EXPECT_EQ(defaults.out, "dir");
  EXPECT_EQ(defaults.seed, 1u);
  EXPECT_EQ(defaults.walks, 3);
  EXPECT_EQ(defaults.duration, 180.0);
  EXPECT_EQ(defaults.beaconsPerFloor, 30);
  EXPECT_FALSE(defaults.bundle);

  // The seed is the largest 64-bit unsigned value, which a signed parse would refuse. Noise 0 and
  // 4 beacons sit on their lower bounds and show that these are included. --bundle is followed
  // directly by --out, which shows that the flag takes no value.
  const SimOptions all =
      parseSimOptions({"--seed", "18446744073709551615", "--walks", "12", "--duration", "42.5",
                       "--radio-noise", "0", "--sensor-noise", "2", "--beacons-per-floor", "4",
                       "--survey-spacing", "0.5", "--bundle", "--out", "x"});
  EXPECT_EQ(all.seed, 18446744073709551615u);
  EXPECT_EQ(all.walks, 12);
  EXPECT_EQ(all.duration, 42.5);
  EXPECT_EQ(all.radioNoise, 0.0);
  EXPECT_EQ(all.sensorNoise, 2.0);
  EXPECT_EQ(all.beaconsPerFloor, 4);
  EXPECT_EQ(all.surveySpacing, 0.5);
  EXPECT_TRUE(all.bundle);
  // Help alone is accepted although --out is missing.
  EXPECT_TRUE(parseSimOptions({"--help"}).help);
}

TEST(SimOptionsTest, BadCommandLinesAreRefusedNamingTheOption) {
  // Some values lie just outside a range, such as 0 and 100 walks for 1 to 99. For "nan" and "inf"
  // the expected part stops at "not", so it fits both "not a number" and "not a finite number".
  const struct {
    Arguments arguments;
    const char *message; // a part of the message
  } cases[] = {
      {{}, "--out"},
      {{"--seed", "3"}, "--out"},
      {{"--out"}, "--out needs a value"},
      {{"--out", "d", "--walks"}, "--walks needs a value"},
      {{"--out", "d", "--frobnicate", "1"}, "unknown option --frobnicate"},
      {{"--out", "d", "stray"}, "unexpected argument 'stray'"},
      {{"--out", "d", "--seed", "-1"}, "--seed: not a number"},
      {{"--out", "d", "--seed", "12x"}, "--seed: not a number"},
      {{"--out", "d", "--walks", "0"}, "--walks must lie between 1 and 99"},
      {{"--out", "d", "--walks", "100"}, "--walks must lie between"},
      {{"--out", "d", "--duration", "5"}, "--duration must lie between 10 and 3600"},
      {{"--out", "d", "--duration", "nan"}, "--duration: not"},
      {{"--out", "d", "--duration", "inf"}, "--duration: not"},
      {{"--out", "d", "--radio-noise", "-1"}, "--radio-noise must lie between"},
      {{"--out", "d", "--sensor-noise", "11"}, "--sensor-noise must lie between"},
      {{"--out", "d", "--beacons-per-floor", "3"}, "--beacons-per-floor must lie between 4 and 99"},
      {{"--out", "d", "--survey-spacing", "0.1"}, "--survey-spacing must lie between 0.25 and 10"},
      {{"--out", ""}, "--out needs a directory"},
  };
  for (const auto &c : cases) {
    // The joined arguments label a failure, since several cases expect similar messages.
    std::string joined;
    for (const std::string &argument : c.arguments) {
      joined += argument + " ";
    }
    SCOPED_TRACE(joined);
    try {
      parseSimOptions(c.arguments);
      // Reached only if the parser did not throw. It records the failure without ending the test,
      // so the remaining cases still run.
      ADD_FAILURE() << "accepted";
    } catch (const std::invalid_argument &error) {
      EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << error.what();
    }
  }
}

} // namespace
} // namespace algorithm::sim

/*
 * Checks the command line reader through its two public functions: full and minimal command lines,
 * the exact message for each kind of fault, and the provider lists on their own. The messages are
 * compared in full because they are what the user gets to see.
 */
#include "wren-replay/ReplayOptions.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace wrenreplay {
namespace {

using namespace algorithm::settings;

TEST(ReplayOptions, ReadsEveryOption) {
  // The order differs from the usage line, and --realtime stands between two options with values
  // to show that it takes none itself.
  const std::vector<std::string> arguments = {"--log",       "walk.log", "--realtime", "--venue", "venue",
                                              "--providers", "Audit",    "--out",      "dots.csv"};
  const ReplayOptions options = parseReplayOptions(arguments);
  EXPECT_EQ(options.venueDirectory, "venue");
  EXPECT_EQ(options.logPath, "walk.log");
  EXPECT_EQ(options.outPath, "dots.csv");
  EXPECT_EQ(options.providers, Audit);
  EXPECT_TRUE(options.realtime);
}

TEST(ReplayOptions, DefaultsToBerylAndAuditOnTheVirtualClockToStandardOutput) {
  // Just the two mandatory options, so the other fields keep the defaults from the struct.
  const std::vector<std::string> arguments = {"--venue", "venue", "--log", "walk.log"};
  const ReplayOptions options = parseReplayOptions(arguments);
  EXPECT_EQ(options.providers, Beryl | Audit);
  EXPECT_FALSE(options.outPath.has_value());
  EXPECT_FALSE(options.realtime);
}

TEST(ReplayOptions, RefusesBadCommandLinesNamingTheFault) {
  struct Case {
    std::vector<std::string> arguments;
    std::string message;
  };
  // A missing option shows only once the whole line is read, while an empty or absent value stops
  // at once: the fourth case complains about the value of --venue, not about a missing option.
  const std::vector<Case> cases = {
      {{"--log", "walk.log"}, "option --venue is missing"},
      {{"--venue", "venue"}, "option --log is missing"},
      {{"--venue", "venue", "--log"}, "option --log needs a value"},
      {{"--venue", "", "--log", "walk.log"}, "option --venue needs a value"},
      {{"--venue", "venue", "--log", "walk.log", "--verbose"}, "unknown option \"--verbose\""},
      {{"--venue", "venue", "--log", "walk.log", "--providers", "Beryl,Senion"},
       "unknown provider name \"Senion\""},
  };
  for (const Case &c : cases) {
    try {
      parseReplayOptions(c.arguments);
      // ADD_FAILURE records the fault and lets the loop go on to the remaining cases, where FAIL
      // would leave the test.
      ADD_FAILURE() << "accepted: " << c.message;
    } catch (const std::invalid_argument &error) {
      EXPECT_EQ(error.what(), c.message);
    }
  }
}

TEST(ReplayOptions, ProviderNamesAreTheEnginesProviderNames) {
  struct Case {
    const char *names;
    EstimatedLocationProviderType providers;
  };
  // The four-name list takes the split loop past a second comma. The repeated name works because
  // the bits are joined with OR.
  const Case cases[] = {
      {"Beryl", Beryl},
      {"Beryl,Audit", Beryl | Audit},
      {"GPS,CMX,Mist,Zir", GPS | CMX | Mist | Zir},
      {"Audit,Audit", Audit}, // naming one twice is harmless
  };
  for (const Case &c : cases) {
    EXPECT_EQ(parseProviderNames(c.names), c.providers) << c.names;
  }
  // Names are exact: the empty mask's name, a stray comma or another case are no providers.
  for (const char *bad : {"None", "", "Beryl,", ",Audit", "beryl"}) {
    // The empty string and the stray commas all end in a lookup of an empty name, which no
    // provider has.
    EXPECT_THROW(parseProviderNames(bad), std::invalid_argument) << bad;
  }
}

} // namespace
} // namespace wrenreplay

/*
 * Tests parseCommandLine from both sides: one long valid line whose every part is looked up in the
 * result, and a table of bad lines with a piece of the message each must give. The cases need no
 * files, as parsing does not open the paths.
 */
#include "wren-accuracy/CommandLine.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>

namespace accuracy {
namespace {

TEST(CommandLineTest, AVenueHoldsForTheWalksAfterIt) {
  const CommandLine line = parseCommandLine(
      {"--svg-dir", "maps",   "--venue", "a",  "--walk",       "w1",      "t1",
       "d1",        "--walk", "w2",      "t2", "d2",           "--venue", "b",
       "--walk",    "w3",     "t3",      "d3", "--max-median", "4",       "--min-floor-right",
       "95"});
  // Stops the test on a wrong count before the walks are indexed.
  ASSERT_EQ(line.walks.size(), 3u);
  EXPECT_EQ(line.walks[1].name, "w2");
  EXPECT_EQ(line.walks[1].venueDirectory, "a");
  EXPECT_EQ(line.walks[1].truthPath, "t2");
  EXPECT_EQ(line.walks[1].dotsPath, "d2");
  EXPECT_EQ(line.walks[2].venueDirectory, "b");
  EXPECT_EQ(line.svgDirectory, "maps");
  EXPECT_EQ(line.maxMedian, 4.0);
  EXPECT_EQ(line.minFloorRight, 95.0);
}

TEST(CommandLineTest, BadLinesSayWhatIsWrong) {
  struct BadCase {
    std::vector<std::string> arguments;
    std::string message;
  };
  // Each line passes the checks that come before the one it is meant to fail. The walk with too
  // few values has a venue, for instance, because the venue is checked before the values are
  // counted. "a/b" fails only on its slash and ".hidden" only on its leading dot.
  const BadCase cases[] = {
      {{}, "no --walk given"},
      {{"--venue", "v"}, "no --walk given"},
      {{"--walk", "w", "t", "d"}, "--walk needs a --venue before it"},
      {{"--venue", "v", "--walk", "w", "t"}, "--walk needs 3 values"},
      {{"--venue"}, "--venue needs 1 value"},
      {{"--frobnicate"}, "unknown option \"--frobnicate\""},
      {{"--max-median", "four"}, "--max-median takes a number"},
      {{"--min-floor-right", "-5"}, "--min-floor-right takes a number of at least 0"},
      {{"--venue", "v", "--walk", "../escape", "t", "d"}, "walk name \"../escape\""},
      {{"--venue", "v", "--walk", "a/b", "t", "d"}, "walk name \"a/b\""},
      {{"--venue", "v", "--walk", ".hidden", "t", "d"}, "walk name \".hidden\""},
      {{"--venue", "v", "--walk", "w", "t", "d", "--walk", "w", "t2", "d2"}, "given twice"},
  };
  for (const BadCase &c : cases) {
    EXPECT_THAT([&] { parseCommandLine(c.arguments); },
                testing::ThrowsMessage<std::invalid_argument>(testing::HasSubstr(c.message)))
        << c.message;
  }
}

} // namespace
} // namespace accuracy

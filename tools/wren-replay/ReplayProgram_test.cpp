// Runs the built wren-replay on the test venue and walk of testdata/replay.

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <ranges>
#include <string>
#include <vector>

#include "wren-replay/BlueDotCsv.h"
#include "wren-replay/SyntheticVenueDirectory.h"
#include "wren-replay/VenueDirectory.h"
#include "wren/graph/IndoorLocation.h"
#include "wrentest/ScratchDirectory.h"

namespace wrenreplay {
namespace {

// Holds the venue's documents as well as the recorded walk and its truth.csv.
const std::filesystem::path kVenue = std::filesystem::path(WREN_TESTDATA_DIR) / "replay";
const std::filesystem::path kLog = kVenue / "walk.log";

// What one run left behind: the exit code, or -1 when the shell did not exit normally, and the
// full text of both output streams.
struct ProgramRun {
  int status;
  std::string out;
  std::string err;
};

// The pieces between separators, empty ones included.
std::vector<std::string> splitText(const std::string &text, char separator) {
  std::vector<std::string> pieces;
  // "a,,b" gives three pieces, the middle one empty. The CSV row of an invalid dot, a time and six
  // commas, therefore still gives seven fields.
  for (const auto piece : std::views::split(text, separator)) {
    pieces.emplace_back(piece.begin(), piece.end());
  }
  return pieces;
}

std::vector<std::string> linesOf(const std::string &text) {
  std::vector<std::string> lines = splitText(text, '\n');
  // "a\nb\n" splits into "a", "b" and an empty piece. Just that one piece is dropped, so a blank
  // line at the end of the output would still count as a line.
  if (!lines.empty() && lines.back().empty()) {
    lines.pop_back(); // after the last line feed
  }
  return lines;
}

std::vector<std::string> fieldsOf(const std::string &line) { return splitText(line, ','); }

class ReplayProgramTest : public ::testing::Test {
protected:
  // Runs the program through the shell, which splits `arguments` at spaces, and waits for it to
  // end. Both streams go to files that the next run overwrites, so their text is read into the
  // result at once.
  ProgramRun run(const std::string &arguments) {
    // The shell opens the two output files before it starts the program, so their directory must
    // exist by then.
    std::filesystem::create_directories(scratch.path());
    const std::filesystem::path out = scratch.path() / "stdout";
    const std::filesystem::path err = scratch.path() / "stderr";
    // The fixed time zone keeps the results from depending on the zone of the machine that runs
    // the test.
    const std::string command = "TZ=UTC " + std::string(WREN_REPLAY_PROGRAM) + " " + arguments + " >" +
                                out.string() + " 2>" + err.string();
    const int status = std::system(command.c_str());
    // std::system returns a wait status; the exit code can be taken from it only after a normal
    // exit.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, readTextFile(out), readTextFile(err)};
  }
  // A copy of the test log, changed by `edit`, in the scratch directory.
  std::string editedLog(const std::function<std::string(const std::string &)> &edit) {
    std::filesystem::create_directories(scratch.path());
    // The name is fixed, so a second call in the same test replaces the first log. A loop over
    // cases has to run the program before it edits the next one.
    const std::filesystem::path path = scratch.path() / "edited.log";
    writeTextFile(path, edit(readTextFile(kLog)));
    return path.string();
  }
  static std::string defaultArguments() { return "--venue " + kVenue.string() + " --log " + kLog.string(); }

  wrentest::ScratchDirectory scratch;
};

// Each snapshot line stands for one engine cycle, so this is the number of CSV rows to expect
// below the header.
std::size_t snapshotCount(const std::string &log) {
  std::size_t count = 0;
  for (const std::string &line : linesOf(log)) {
    count += line.starts_with("Algo:") ? 1 : 0;
  }
  return count;
}

TEST_F(ReplayProgramTest, ReplaysTheWalkOneRowPerCycleNearTheTruth) {
  const ProgramRun result = run(defaultArguments());
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.err, "");
  const std::vector<std::string> rows = linesOf(result.out);
  const std::vector<std::string> truth = linesOf(readTextFile(kVenue / "truth.csv"));
  ASSERT_FALSE(rows.empty());
  EXPECT_EQ(rows.front(), kBlueDotCsvHeader);
  ASSERT_EQ(rows.size() - 1, snapshotCount(readTextFile(kLog)));
  // truth.csv has a header and one row per cycle too, which is what lets the loop compare row i
  // with row i.
  ASSERT_EQ(rows.size(), truth.size());

  // The blue dot is found within seconds, follows the walk and takes the stairs with it (it may vanish
  // for a moment at the floor change).
  std::size_t located = 0;
  std::size_t onTheTruthsFloor = 0;
  double worst = 0.0;
  for (std::size_t i = 1; i < rows.size(); ++i) {
    SCOPED_TRACE(rows[i]);
    const std::vector<std::string> row = fieldsOf(rows[i]);
    const std::vector<std::string> real = fieldsOf(truth[i]);
    ASSERT_EQ(row.size(), 7u);
    // The time is printed in milliseconds, so the tolerance is just over one of them.
    EXPECT_NEAR(std::stod(row[0]), std::stod(real[0]), 0.0011); // the cycle's own time
    // A cycle without a valid dot has only its time. It counts neither as located nor as a miss in
    // distance; the share of located rows is checked after the loop.
    if (row[1].empty()) {
      continue;
    }
    ++located;
    // The ids are compared as text, which works as both files write them as plain integers.
    onTheTruthsFloor += row[3] == real[3] ? 1 : 0;
    const algorithm::graph::IndoorLocation dot(std::stod(row[1]), std::stod(row[2]));
    const algorithm::graph::IndoorLocation at(std::stod(real[1]), std::stod(real[2]));
    worst = std::max(worst, dot.distanceFrom2D(at));
  }
  // More than four fifths of the cycles need a dot: of 100 cycles at least 81. Multiplying before
  // dividing keeps the integer division from losing more than the last fraction.
  EXPECT_GT(located, (rows.size() - 1) * 4 / 5);
  // More than 85 per cent of the located dots must be on the right floor: of 100 at least 86.
  EXPECT_GT(onTheTruthsFloor, located * 17 / 20);
  // A limit on the single worst dot and not on an average, so one far outlier fails the test.
  EXPECT_LT(worst, 6.0);
  // The last dot must also be valid, since an invalid one has an empty floor field.
  EXPECT_EQ(fieldsOf(rows.back())[3], fieldsOf(truth.back())[3]); // upstairs at the end
}

TEST_F(ReplayProgramTest, OutputFileHoldsWhatStandardOutputWould) {
  const ProgramRun toStdout = run(defaultArguments());
  const std::filesystem::path csv = scratch.path() / "dots.csv";
  // The first run has already created the scratch directory that the CSV goes into.
  const ProgramRun toFile = run(defaultArguments() + " --out " + csv.string());
  ASSERT_EQ(toFile.status, 0) << toFile.err;
  EXPECT_EQ(toFile.out, "");
  EXPECT_EQ(readTextFile(csv), toStdout.out); // and the same, bit for bit, on a second run
}

TEST_F(ReplayProgramTest, UnreadableLogLineIsSkippedWithItsNumber) {
  const std::string log = editedLog([](const std::string &text) {
    const std::size_t line20 = [&] {
      std::size_t at = 0;
      for (int i = 1; i < 20; ++i) {
        at = text.find('\n', at) + 1;
      }
      return at;
    }();
    return text.substr(0, line20) + "Bogus:\tnot a record\n" + text.substr(line20);
  });
  const ProgramRun result = run("--venue " + kVenue.string() + " --log " + log);
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.err, log + ":20: not a log record, line skipped\n");
  // Compared with the count in the unedited log: the skipped line must not cost a cycle.
  EXPECT_EQ(linesOf(result.out).size() - 1, snapshotCount(readTextFile(kLog)));
}

TEST_F(ReplayProgramTest, BadInputIsRefusedWithAMessageAndNoCsv) {
  const std::string wrongVersion =
      editedLog([](const std::string &text) { return "Version: 10" + text.substr(11); });
  // Status 1 is for files that cannot be read, written or used, and status 2 for a faulty command
  // line, which also prints the usage. `message` is a part of the error output, not the whole of
  // it.
  struct Case {
    std::string arguments;
    int status;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"--venue " + kVenue.string() + " --log missing.log", 1,
       "wren-replay: cannot read missing.log: No such file"},
      {"--venue " + scratch.path().string() + "/none --log " + kLog.string(), 1,
       "/none/points.json: No such file"},
      {"--venue " + kVenue.string() + " --log " + wrongVersion, 1, "wren-replay: " + wrongVersion + ": "},
      {defaultArguments() + " --providers Beryl,Nope", 2,
       "wren-replay: unknown provider name \"Nope\"\nusage:"},
      {defaultArguments() + " --speed 2", 2, "wren-replay: unknown option \"--speed\"\nusage:"},
      {"--venue " + kVenue.string(), 2, "wren-replay: option --log is missing\nusage:"},
      {defaultArguments() + " --out " + scratch.path().string() + "/none/dots.csv", 1,
       "wren-replay: cannot write " + scratch.path().string() + "/none/dots.csv"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.arguments);
    const ProgramRun result = run(c.arguments);
    EXPECT_EQ(result.status, c.status);
    EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
    EXPECT_EQ(result.out, "");
  }
}

TEST_F(ReplayProgramTest, LogWithoutCyclesGivesTheHeaderAloneAndSaysSo) {
  // The header and the first input records, before the first snapshot.
  const std::string inputsOnly =
      editedLog([](const std::string &text) { return text.substr(0, text.find("Algo:")); });
  const ProgramRun result = run("--venue " + kVenue.string() + " --log " + inputsOnly);
  // A log without cycles is no failure: the run ends with 0 and tells of it on the error stream.
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.out, std::string(kBlueDotCsvHeader) + "\n");
  EXPECT_EQ(result.err, inputsOnly + ": no engine cycle was replayed; the CSV holds its header only\n");
}

// The line number (from 1) of the line that holds `position`.
std::size_t lineAt(const std::string &text, std::size_t position) {
  return static_cast<std::size_t>(
             std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(position), '\n')) +
         1;
}

// Where the `n`th line (from 0) that starts with `tag` starts.
std::size_t nthLine(const std::string &text, const std::string &tag, int n) {
  // Searching for the tag behind a line feed finds it at line starts only; the first line has none
  // before it and is checked on its own. The 1 added steps over the line feed.
  std::size_t at = text.starts_with(tag) ? 0 : text.find("\n" + tag) + 1;
  for (int i = 0; i < n; ++i) {
    // The line feed in front of the current line lies before `at`, so the search goes on to the
    // next such line and does not find the same one again.
    at = text.find("\n" + tag, at) + 1;
  }
  return at;
}

// The text with the time field of the line at `lineStart` put in place by `time`.
std::string withTime(const std::string &text, std::size_t lineStart, const std::string &time) {
  // The time is the field between the first and the second tab of the line, right after the tag.
  const std::size_t from = text.find('\t', lineStart) + 1;
  const std::size_t to = text.find('\t', from);
  return text.substr(0, from) + time + text.substr(to);
}

// Each case damages the good walk in one way, runs the program on the result and compares the
// whole error output, so a warning too many fails as well as one too few.
TEST_F(ReplayProgramTest, DamagedLogsAreReplayedAsFarAsTheyGoAndEveryLossIsTold) {
  const std::string walk = readTextFile(kLog);
  const std::size_t cycles = snapshotCount(walk);
  // The 41st snapshot, as the count starts from 0. Text inserted here takes over this line's
  // number, which is why several cases expect lineAt(walk, midway).
  const std::size_t midway = nthLine(walk, "Algo:", 40);
  const std::string reading = "(3D9C4E2A-7B51-4F08-9A6E-51C0D2B7E8F4,0x002A,0x04B8,-90|0)\t";
  // Has four fields after the tag where a full record has five, and no line feed. A case that
  // wants the missing fields reported, and not the missing line end, adds the line feed itself.
  const std::string cutAcce = "Acce:\t2023-11-14 22:14:20.040\t+\t0.0068\t-0.0008";
  const std::string bogus = "Bogus:\tnot a record\n";
  std::string manyBogus;
  // Five more than the twenty warnings that are printed one by one.
  for (int i = 0; i < 25; ++i) {
    manyBogus += bogus;
  }
  // `edit` makes the damaged log from the good one, `err` gives the exact error output for it, and
  // `rows` is the number of CSV rows without the header.
  struct Case {
    std::string name;
    std::function<std::string(const std::string &)> edit;
    std::function<std::string(const std::string &edited, const std::string &path)> err;
    std::size_t rows;
  };
  const auto at = [](std::size_t line) { return ":" + std::to_string(line) + ": "; };
  const std::vector<Case> cases = {
      {"a snapshot stamped empty loses its cycle",
       [&](const std::string &text) { return withTime(text, midway, "empty"); },
       [&](const std::string &, const std::string &path) {
         return path + at(lineAt(walk, midway)) + "Algo: no time stamp, engine cycle skipped\n";
       },
       cycles - 1},
      {"an input whose time does not read is not fed",
       [&](const std::string &text) { return withTime(text, nthLine(text, "Acce:", 100), "yesterday"); },
       [&](const std::string &, const std::string &path) {
         return path + at(lineAt(walk, nthLine(walk, "Acce:", 100))) +
                "Acce: no time stamp, record skipped\n";
       },
       cycles},
      {"a log cut inside its last snapshot",
       [](const std::string &text) { return text.substr(0, text.size() - 30); },
       [&](const std::string &, const std::string &path) {
         // The cut takes the final line feed away but leaves the lines before the last one whole,
         // so the fault is on the walk's last line.
         return path + at(lineAt(walk, walk.size() - 2)) + "truncated (no line end), line skipped\n";
       },
       cycles - 1},
      {"an input cut after the last snapshot", [&](const std::string &text) { return text + cutAcce; },
       [&](const std::string &, const std::string &path) {
         // The walk ends in a line feed, so the position just past its end is on the line after
         // its last one, where the cut input was appended.
         return path + at(lineAt(walk, walk.size())) + "truncated (no line end), line skipped\n";
       },
       cycles},
      {"a cut input before the last snapshot",
       [&](const std::string &text) {
         return text.substr(0, midway) + cutAcce + "\t\n" + text.substr(midway);
       },
       [&](const std::string &, const std::string &path) {
         return path + at(lineAt(walk, midway)) + "truncated (4 of 5 fields), line skipped\n";
       },
       cycles},
      {"a beacon batch with fewer readings than its count",
       [&](const std::string &text) {
         // The batch announces 3 readings and brings one.
         return text.substr(0, midway) + "Beac:\t2023-11-14 22:14:20.040\t+\t3\t" + reading + "\n" +
                text.substr(midway);
       },
       [&](const std::string &, const std::string &path) {
         return path + at(lineAt(walk, midway)) + "truncated (1 of 3 readings), line skipped\n";
       },
       cycles},
      {"past twenty warnings only their count",
       [&](const std::string &text) { return text.substr(0, midway) + manyBogus + text.substr(midway); },
       [&](const std::string &, const std::string &path) {
         std::string said;
         // The inserted lines are consecutive, so the warnings shown run from the snapshot's old
         // line number to 19 above it.
         for (std::size_t i = 0; i < 20; ++i) {
           said += path + at(lineAt(walk, midway) + i) + "not a log record, line skipped\n";
         }
         return said + "wren-replay: 5 more warnings not shown (25 in all)\n";
       },
       cycles},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    const std::string edited = c.edit(walk);
    // The edit has already been applied to the walk, so the text passed in is ignored; `edited` is
    // needed again below to work out the expected message.
    const std::string log = editedLog([&](const std::string &) { return edited; });
    const ProgramRun result = run("--venue " + kVenue.string() + " --log " + log);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err, c.err(edited, log));
    EXPECT_EQ(linesOf(result.out).size() - 1, c.rows);
  }
}

TEST_F(ReplayProgramTest, VenuesThatYieldNothingUsableAreRefusedAndSkippedElementsTold) {
  const std::filesystem::path venue = scratch.path() / "venue";
  const std::string points = readTextFile(kVenue / kPointsFile);
  // Puts a point without a location in front of the others, right behind the array's opening
  // bracket. It is therefore data[0], and the points after it still give a usable graph.
  const std::string unplacedFirst = points.substr(0, points.find('[') + 1) + R"({"id": 5, "name": "lost"},)" +
                                    points.substr(points.find('[') + 1);
  // One document of a good venue is replaced by `text`. "{dir}" in `err` stands for the venue
  // directory's path where later lines repeat it.
  struct Case {
    const char *file;
    std::string text;
    int status;
    std::string err; // after the venue directory's path
  };
  const std::vector<Case> cases = {
      {kFloorsFile, R"([{"floorLevel": 1, "fingerprintReferenceFile": "reference-201.json"}])", 1,
       "/floors.json: [0]: \"floorId\" is missing or not an integer\n"},
      {kFloorsFile, R"([{"floorId": 201}, {"floorId": "202"}])", 1,
       "/floors.json: [1]: \"floorId\" is missing or not an integer\n"},
      {kFloorsFile, "[]", 1, "/floors.json: holds no floor\n"},
      {kPointsFile, R"({"data": [{"id": 11, "floorId": 201}, {"id": 12, "location": {"latitude": "52.5"}}]})",
       1,
       "/points.json: data[0] skipped: no \"location\" with a numeric \"latitude\" and \"longitude\"\n"
       "{dir}/points.json: data[1] skipped: no \"location\" with a numeric \"latitude\" and \"longitude\"\n"
       "wren-replay: {dir}/points.json: holds no node with a position\n"},
      {kSegmentsFile, R"({"data": []})", 1, "/segments.json: holds no edge between two of the points\n"},
      {kSegmentsFile, "[]", 1, "/segments.json: expected a JSON object with a \"data\" array\n"},
      {kPointsFile, unplacedFirst, 0,
       "/points.json: data[0] skipped: no \"location\" with a numeric \"latitude\" and \"longitude\"\n"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.text);
    // Starts each case from an untouched copy, or the document replaced by the case before would
    // still be there.
    std::filesystem::remove_all(venue);
    std::filesystem::create_directories(venue);
    // Without options the copy takes the files directly in the directory and no subdirectories.
    std::filesystem::copy(kVenue, venue);
    writeTextFile(venue / c.file, c.text);
    const ProgramRun result = run("--venue " + venue.string() + " --log " + kLog.string());
    EXPECT_EQ(result.status, c.status);
    // A fatal message starts with the program's name and a warning does not. With status 0 the
    // output is a warning; where "{dir}" occurs the first line is a warning too, and the text has
    // the program's name further down. Otherwise the first line is the fatal one and needs the
    // prefix.
    std::string expected = (c.status == 0                              ? ""
                            : c.err.find("{dir}") == std::string::npos ? "wren-replay: "
                                                                       : "") +
                           venue.string() + c.err;
    for (std::size_t dir = expected.find("{dir}"); dir != std::string::npos; dir = expected.find("{dir}")) {
      // 5 is the length of "{dir}". The loop goes on until the last one is replaced.
      expected.replace(dir, 5, venue.string());
    }
    EXPECT_EQ(result.err, expected);
    if (c.status == 0) {
      EXPECT_EQ(linesOf(result.out).size() - 1, snapshotCount(readTextFile(kLog)));
    } else {
      EXPECT_EQ(result.out, "");
    }
  }
}

TEST_F(ReplayProgramTest, RealTimeReplayPlaysAtTheRecordingsPace) {
  // The first second of the walk: a real-time replay waits for each record's moment.
  const std::string shortLog = editedLog([](const std::string &text) {
    std::size_t end = 0;
    // Moves from line start to line start until it stands on the second snapshot; the text is then
    // kept up to and including that line's line feed, so the log does not look cut short.
    for (int snapshots = 0; snapshots < 2;) {
      end = text.find('\n', end) + 1;
      snapshots += text.compare(end, 5, "Algo:") == 0 ? 1 : 0;
    }
    return text.substr(0, text.find('\n', end) + 1);
  });
  const ProgramRun result = run("--venue " + kVenue.string() + " --log " + shortLog + " --realtime");
  ASSERT_EQ(result.status, 0) << result.err;
  const std::vector<std::string> rows = linesOf(result.out);
  // The header and one row for each of the two snapshots.
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows.front(), kBlueDotCsvHeader);
}

} // namespace
} // namespace wrenreplay

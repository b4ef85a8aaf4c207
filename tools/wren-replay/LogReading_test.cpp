/*
 * Builds small logs by hand and checks which lines the engine's LogFile calls faulty, and how
 * readEngineLog turns those faults into warnings or refuses a file. The expected line numbers
 * follow from the length of header() and of the record constants, so a line added to either shifts
 * them. The fixture writes each log into a scratch directory because readEngineLog takes a path.
 */
#include "wren-replay/LogReading.h"

#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "wren-replay/ReplayWarnings.h"
#include "wren-replay/SyntheticVenueDirectory.h"
#include "wren/helpers/DiagnosticSink.h"
#include "wrentest/ScratchDirectory.h"

namespace wrenreplay {
namespace {

using Lines = std::vector<std::size_t>;

std::string header(const std::string &version) {
  return "Version: " + version +
         "\nVenue Name: Synthetic venue\nBuilding ID: 1\nStarting FloorID: 201\nPlatform: Synthetic\n"
         "Device Name: d\nDevice Type: Phone\nDevice OS: none\nNotes: n\n\n   compass __motion__\n type  "
         "timestamp\n";
}

const std::string kNote = "Note:\t2020-06-01 10:15:02.250\t+\thello\t\n";
const std::string kSnapshot = "Algo:\t2020-06-01 10:15:02.500\t+\t\n";

// The lines of the log's faults.
Lines faultLines(const std::string &contents) {
  const algorithm::diagnostic::LogFile log("walk.log", contents);
  Lines lines;
  for (const algorithm::diagnostic::LogLineFault &fault : log.getLineFaults()) {
    lines.push_back(fault.line);
  }
  return lines;
}

TEST(LogReading, UnreadableRecordLinesAreCountedAsAnEditorCountsThem) {
  algorithm::helpers::DiagnosticCapture quiet;
  // Comment lines count as lines but not as header lines; layout lines are no faults.
  const std::string contents = "// recorded by hand\n" + header("11") + kNote + "Noise:\t1\t2\n" +
                               "// a remark\n" + "\n" + kSnapshot + "garbage without a tag";
  EXPECT_EQ(faultLines(contents), (Lines{15, 19}));
  EXPECT_EQ(faultLines(header("11") + kNote + kSnapshot), Lines{});
}

class LogReadingFileTest : public ::testing::Test {
protected:
  std::filesystem::path write(const std::string &contents) {
    std::filesystem::create_directories(scratch.path());
    const std::filesystem::path path = scratch.path() / "walk.log";
    writeTextFile(path, contents);
    return path;
  }
  // Gives the message of the refusal. A file that is read after all gives "no error", which
  // matches none of the expected texts, so the test fails.
  std::string readError(const std::filesystem::path &path) {
    std::ostringstream text;
    ReplayWarnings warnings(text);
    try {
      readEngineLog(path, warnings);
    } catch (const std::runtime_error &error) {
      return error.what();
    }
    return "no error";
  }

  algorithm::helpers::DiagnosticCapture quiet;
  wrentest::ScratchDirectory scratch;
};

TEST_F(LogReadingFileTest, ReadsTheLogAndReportsSkippedLinesByNumber) {
  const std::filesystem::path path = write(header("11") + kNote + "Noise:\t1\n" + kSnapshot);
  std::ostringstream text;
  ReplayWarnings warnings(text);
  const auto log = readEngineLog(path, warnings);
  EXPECT_EQ(log->getStartingFloorId(), 201);
  EXPECT_EQ(log->getLogRecords()->size(), 2u);
  // Twelve header lines and the note come before the skipped line, hence 14; the note and the
  // snapshot are the two records left.
  EXPECT_EQ(text.str(), path.string() + ":14: not a log record, line skipped\n");
}

TEST_F(LogReadingFileTest, RefusesAMissingFileAndOtherVersions) {
  const std::string missing = (scratch.path() / "none.log").string();
  EXPECT_EQ(readError(missing), "cannot read " + missing + ": No such file or directory");
  // A proper log of another version, an empty file and a version line without its colon must all
  // end in a message about the version.
  for (const std::string &contents : {header("10") + kSnapshot, std::string(), std::string("Version 11\n")}) {
    SCOPED_TRACE(contents);
    const std::filesystem::path path = write(contents);
    EXPECT_NE(readError(path).find(path.string() + ": "), std::string::npos);
    EXPECT_NE(readError(path).find("version"), std::string::npos) << readError(path);
  }
}

} // namespace
} // namespace wrenreplay

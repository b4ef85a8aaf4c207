/*
 * Checks LogFile in both directions: the text a new recording writes, and what comes back when
 * such text is read. The reading cases join kHeader with lines from recordLine, acce, comp and
 * algo, hand the text to a LogFile and compare header values, records, line faults or playback
 * iterations. The fixture pins time zone and clock and captures diagnostics, so names, stamps and
 * messages can be compared literally. Iterations come into being with the first
 * getPlaybackIterations call and are dropped when the records are replaced, so the order of calls
 * matters in the later tests.
 */
#include "wren/diagnostic/LogFile.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "wren/helpers/Clock.h"
#include "wren/helpers/DiagnosticSink.h"
#include "wrentest/ScopedTimeZone.h"

namespace {

using namespace algorithm::diagnostic;
namespace helpers = algorithm::helpers;

constexpr double kCreated = 1591006502.25; // 2020-06-01 10:15:02.250 UTC

const std::string kHeader = "Version: 11\n"
                            "Venue Name: Central Station\n"
                            "Building ID: 4711\n"
                            "Starting FloorID: -2\n"
                            "Platform: iOS\n"
                            "Device Name: Test Phone\n"
                            "Device Type: iPhone12,1\n"
                            "Device OS: 14.2\n"
                            "Notes: walk along the platform\n"
                            "\n";
// Compared byte for byte with what a new recording writes, so every blank counts. Neither line
// starts with a record tag; reading skips both and reports them as unknown.
const std::string kTitles =
    "                                   compass __motion__     "
    "________________________gyro________________________"
    "    _____orangeDot_____  _____blueDot_____  _____DroppedPin_____  "
    "_____lastRawEstimatedPositionAtTurn_____"
    "   _____guideDot_____\n"
    " type  timestamp               seq heading type  speed    type time          start°  Δtime  Δangle° "
    "°/sec "
    "conf     lat            lon            floorId level confidence time    lat            lon            "
    "floorId level confidence time\n";

// Adds just the tabs after tag, time and index. The payload brings its own: sensor values end in a
// tab before the line break, while a note is written without one.
std::string recordLine(const std::string &tag, const std::string &time, const std::string &index,
                       const std::string &payload) {
  return tag + "\t" + time + "\t" + index + "\t" + payload + "\n";
}

// The default index + asks for the number after the previous record's; a test passes digits where
// it needs a fixed one. The payload reads as x = 0, y = -0.5, z = -1.
std::string acce(const std::string &time, const std::string &index = "+") {
  return recordLine("Acce:", time, index, "0\t-0.5\t-1\t");
}
// In field order this is magnetic heading 17, true heading 20, accuracy 15, then x, y and z as 0.
// The values are short enough to be written back unchanged.
std::string comp(const std::string &time, const std::string &index = "+") {
  return recordLine("Comp:", time, index, "17\t20\t15\t0\t0\t0\t");
}
std::string algo(const std::string &time, const std::string &index = "+") {
  // The snapshot's fields fall back to their defaults when a line ends early.
  return recordLine("Algo:", time, index, "");
}

class LogFileTest : public ::testing::Test {
protected:
  // The stamps in the texts carry no zone, so expected seconds such as 1591006502.3 hold only
  // while the local zone is UTC.
  wrentest::ScopedTimeZone zone{"UTC"};
  // Gives a LogFile made during the test its creation time, from which the proposed file name is
  // built.
  helpers::VirtualClock clock{kCreated};
  // Collects messages from the start of the test on; a test interested in later output alone calls
  // clear() first.
  helpers::DiagnosticCapture diagnostics;
};

// Reads the numbers after parsing, when LogFile has already turned each + into a real index.
std::vector<int> lineIndexes(LogFile &file) {
  std::vector<int> indexes;
  for (const auto &record : *file.getLogRecords()) {
    indexes.push_back(record->getLineIndex());
  }
  return indexes;
}

TEST_F(LogFileTest, NewRecordingWritesHeaderTitlesAndFileName) {
  LogFile file("Central Station", 4711, -2, "iOS", "Test Phone", "iPhone12,1", "14.2",
               "walk along the platform");
  EXPECT_EQ(file.getFilename(), "iOS_LogV11_2020-06-01_10-15-02.txt");
  // The fraction is cut, not rounded: 02.250 plus 0.7 is 02.950, which still names second 02.
  EXPECT_EQ(LogFile::getFilename(kCreated + 0.7), "2020-06-01_10-15-02");
  EXPECT_EQ(file.getLogFileVersion(), 11u);
  EXPECT_EQ(file.getCreatedTimeStamp(), kCreated);
  const std::string text = file.toString();
  EXPECT_EQ(text, kHeader + kTitles);
  // The platform cannot lead the proposed name into another directory; the header keeps it as given.
  const LogFile odd("V", 1, 2, "../etc/iOS 14", "", "", "", "");
  // Slashes and the blank become underscores while the dots stay.
  EXPECT_EQ(odd.getFilename(), ".._etc_iOS_14_LogV11_2020-06-01_10-15-02.txt");
  EXPECT_EQ(odd.getPlatform(), "../etc/iOS 14");
  // The two title lines: 237 characters each, the second 242 bytes with its degree and delta signs.
  const std::size_t first = kHeader.size();
  // Here first and second are the offsets of the two title lines, and the - 1 leaves out the line
  // break. The second line holds three degree signs and two deltas at two bytes each in UTF-8,
  // hence 237 + 5 = 242 bytes.
  const std::size_t second = text.find('\n', first) + 1;
  EXPECT_EQ(second - first - 1, 237u);
  EXPECT_EQ(text.size() - second - 1, 242u);
}

// Everything the file writes reads back: the header values (the version's blank after the colon
// included) and every record, so the text comes out the same.
TEST_F(LogFileTest, WholeFileSurvivesParsingAndWriting) {
  // The lines carry the numbers 1 to 5 themselves, so nothing is renumbered on reading. The Algo
  // line ends after its index, so the written text is longer than this one and the two cannot be
  // compared directly.
  const std::string text = kHeader + kTitles + comp("2020-06-01 10:15:02.250", "1") +
                           acce("2020-06-01 10:15:02.300", "2") + algo("2020-06-01 10:15:02.500", "3") +
                           recordLine("Note:", "2020-06-01 10:15:02.600", "4", "door") +
                           recordLine("Rout:", "2020-06-01 10:15:02.700", "5", "3000000000\t-4\t");
  const LogFile read("walk.txt", text);
  EXPECT_EQ(read.getFilename(), "walk.txt");
  EXPECT_EQ(read.getLogFileVersion(), 11u);
  EXPECT_EQ(read.getVenueName(), "Central Station");
  EXPECT_EQ(read.getBuildingId(), 4711);
  EXPECT_EQ(read.getStartingFloorId(), -2);
  EXPECT_EQ(read.getPlatform(), "iOS");
  EXPECT_EQ(read.getDeviceName(), "Test Phone");
  EXPECT_EQ(read.getDeviceType(), "iPhone12,1");
  EXPECT_EQ(read.getDeviceOS(), "14.2");
  EXPECT_EQ(read.getNotes(), "walk along the platform");
  // The snapshot line gains its default fields on writing; written again it reads back the same.
  const LogFile again("walk.txt", read.toString());
  EXPECT_EQ(again.toString(), read.toString());
  EXPECT_EQ(read.toString().substr(0, kHeader.size() + kTitles.size()), kHeader + kTitles);
  EXPECT_NE(read.toString().find(comp("2020-06-01 10:15:02.250", "1")), std::string::npos);
  // An id of 3000000000 next to one of -4 fits no 32-bit type, so this line comes back only while
  // ids are kept in 64 bits.
  EXPECT_NE(read.toString().find(recordLine("Rout:", "2020-06-01 10:15:02.700", "5", "3000000000\t-4\t")),
            std::string::npos);
}

TEST_F(LogFileTest, EmptyFileReadsBackItsHeaderAndNoRecords) {
  LogFile written("Hall", 7, 3, "Android", "Pixel", "Phone", "13", "");
  LogFile read("x.txt", written.toString());
  EXPECT_EQ(read.getVenueName(), "Hall");
  EXPECT_EQ(read.getBuildingId(), 7);
  EXPECT_EQ(read.getStartingFloorId(), 3);
  EXPECT_EQ(read.getNotes(), "");
  EXPECT_TRUE(read.getLogRecords()->empty());
  // No records at all gives a null queue. A file with records but no snapshot gives an empty queue
  // instead, as FileWithoutSnapshotsHasNoIterations checks, so callers have to tell the two apart.
  EXPECT_EQ(read.getPlaybackIterations(), nullptr);
  const std::string said = diagnostics.text();
  std::size_t lines = 0;
  // Counts the reported lines by their common text; going on at at + 1 keeps find from returning
  // the same match again.
  for (std::size_t at = said.find("Line = "); at != std::string::npos; at = said.find("Line = ", at + 1)) {
    ++lines;
  }
  EXPECT_EQ(lines, 3u); // the empty line and both title lines
  EXPECT_NE(said.find("VenueName = Hall\n"), std::string::npos);
}

// A value with a line break would push every later header line one down: it is written on one line.
TEST_F(LogFileTest, HeaderValuesWithLineBreaksStayOnTheirLine) {
  // Each character of a line break becomes one blank: \n gives one, while \r\n gives two, so the
  // device name comes back with two blanks in the middle.
  LogFile written("Main\nHall", 7, 3, "iOS", "Dev\r\nPhone", "Phone", "13", "two\nlines");
  const std::string text = written.toString();
  EXPECT_NE(text.find("Venue Name: Main Hall\n"), std::string::npos);
  const LogFile read("x.txt", text);
  EXPECT_EQ(read.getVenueName(), "Main Hall");
  // Building and floor follow the venue line. Were its line break written as it is, both would be
  // read one line off.
  EXPECT_EQ(read.getBuildingId(), 7);
  EXPECT_EQ(read.getStartingFloorId(), 3);
  EXPECT_EQ(read.getDeviceName(), "Dev  Phone");
  EXPECT_EQ(read.getDeviceType(), "Phone");
  EXPECT_EQ(read.getNotes(), "two lines");
}

TEST_F(LogFileTest, HeaderIsReadByPosition) {
  struct Case {
    const char *name;
    std::string text;
    std::string venue;
    std::int64_t building;
    std::string notes;
  };
  // Everything after the venue line. Cases that need their own building line cut the first line
  // off this text with substr.
  const std::string rest = "Building ID: 12\nStarting FloorID: 1\nPlatform: p\nDevice Name: d\n"
                           "Device Type: t\nDevice OS: o\nNotes: n\n";
  // In the shift case the empty line is taken as the venue and "Venue Name: V" as the building,
  // which holds no number and reads as 0. The rest moves along by one, so the notes receive the
  // Device OS value o. A building of 12x reads as 12, because the number ends at the first
  // character that does not belong to it.
  const Case cases[] = {
      {"colon cuts the value", "Version: 11\nVenue Name: Gate: B\n" + rest, "Gate", 12, "n"},
      {"blanks trimmed", "Version: 11\nVenue Name:    Gate B   \n" + rest, "Gate B", 12, "n"},
      {"comment does not count", "// recorded by hand\nVersion: 11\nVenue Name: V\n" + rest, "V", 12, "n"},
      {"empty line shifts", "Version: 11\n\nVenue Name: V\n" + rest, "", 0, "o"},
      {"label does not matter",
       "Version: 11\nAnything: V\nBuilding: 12x\n" + rest.substr(rest.find('\n') + 1), "V", 12, "n"},
      {"no number", "Version: 11\nVenue Name: V\nBuilding ID: none\n" + rest.substr(rest.find('\n') + 1), "V",
       0, "n"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    const LogFile read("x.txt", c.text);
    EXPECT_EQ(read.getVenueName(), c.venue);
    EXPECT_EQ(read.getBuildingId(), c.building);
    EXPECT_EQ(read.getNotes(), c.notes);
    // In the shift case "Notes: n" is left over behind the header; it has no record tag, so it
    // adds no record either.
    EXPECT_TRUE(read.getLogRecords()->empty());
  }
}

TEST_F(LogFileTest, OtherVersionsAreRefused) {
  // 4294967307 is 2^32 + 11, which would pass as 11 if the number were cut to 32 bits. "Version
  // 11" has no colon and therefore no value.
  for (const char *line :
       {"Version: 10", "Version:", "Version 11", "Version: eleven", "Version: 4294967307"}) {
    SCOPED_TRACE(line);
    diagnostics.clear();
    EXPECT_THROW(LogFile("x.txt", std::string(line) + "\nVenue Name: V\n"), std::runtime_error);
    EXPECT_NE(diagnostics.text().find("Wrong log file version. Only support version 11\n"),
              std::string::npos);
  }
  LogFile file("x.txt", kHeader + acce("2020-06-01 10:15:02.300", "1"));
  try {
    // The refusal comes from an object that already holds a record. A caller who catches the
    // exception is left with an empty file, not with the earlier contents.
    file.parseFileContents("y.txt", "Version: 12\n" + acce("2020-06-01 10:15:02.300", "1"));
    FAIL() << "no exception";
  } catch (const std::runtime_error &error) {
    EXPECT_STREQ(error.what(), "Wrong log file version.");
  }
  EXPECT_TRUE(file.getLogRecords()->empty()); // the earlier records are gone
  // Blanks around the number, none at all, or a leading plus sign make no difference to the
  // version check.
  for (const char *line : {"Version:11", "Version:   11  ", "Version: +11"}) {
    SCOPED_TRACE(line);
    EXPECT_NO_THROW(LogFile("x.txt", std::string(line) + "\n"));
  }
}

// The value is the second non-empty piece between colons: "::Key:Value" skips the empty pieces in
// front, "a:b" loses its b, and a line without a second piece gives an empty string. Blanks stay
// in the value here; the header values are trimmed after this step, so the two tests expect
// different text.
TEST(LogFileTitleValue, SplitsAtColons) {
  struct Case {
    std::string line;
    std::string value;
  };
  const Case cases[] = {
      {"Version: 11", " 11"},
      {"Venue Name: a:b", " a"},
      {"::Key:Value", "Value"},
      {"Key::Value", "Value"},
      {"Key:", ""},
      {"Key", ""},
      {"", ""},
      {"Key: a b ", " a b "},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(getTitleValue(c.line), c.value) << c.line;
  }
}

TEST_F(LogFileTest, RecordLinesAreNumberedAndUnknownLinesSkipped) {
  // Numbering runs 1, 2 for the first two + lines, jumps to 10 where the line says so, and goes on
  // with 11 and 12. The Xyzw and quoted lines between them use up no number, and the 1 on the Xyzw
  // line is not taken over.
  const std::string text = kHeader + kTitles + acce("2020-06-01 10:15:02.300") +
                           comp("2020-06-01 10:15:02.400") + acce("2020-06-01 10:15:02.500", "10") +
                           acce("2020-06-01 10:15:02.600") + "Xyzw:\t2020-06-01 10:15:02.700\t1\t\n" +
                           "'quoted\n" + acce("2020-06-01 10:15:02.800", "+");
  LogFile read("x.txt", text);
  EXPECT_EQ(lineIndexes(read), (std::vector<int>{1, 2, 10, 11, 12}));
  const std::string said = diagnostics.text();
  EXPECT_NE(said.find("Unknown Line = Xyzw:"), std::string::npos);
  EXPECT_NE(said.find("Not a supported log record. Ignored. Advance to next line.\n"), std::string::npos);
  EXPECT_NE(said.find("Unknown Line = 'quoted\n"), std::string::npos);
  // A last record line without its line break was cut while written: it is told, never read.
  const LogFile unterminated("x.txt", kHeader + acce("2020-06-01 10:15:02.300", "4").substr(0, 40));
  // Forty characters reach up to the minus sign of the last value, -1; its digit, the closing tab
  // and the line break are gone.
  EXPECT_EQ(unterminated.getLogRecords()->size(), 0u);
  ASSERT_EQ(unterminated.getLineFaults().size(), 1u);
  EXPECT_EQ(unterminated.getLineFaults()[0].line, 11u);
  EXPECT_EQ(unterminated.getLineFaults()[0].reason, "truncated (no line end)");
}

TEST_F(LogFileTest, RecordLinesCutShortAreToldAndLeftOut) {
  const std::string time = "2020-06-01 10:15:02.300";
  const std::string reading = "(3D9C4E2A-7B51-4F08-9A6E-51C0D2B7E8F4,0x002A,0x04B8,-90|0)\t";
  struct Case {
    std::string line;
    std::string reason; // empty: a whole record
  };
  // Fields are counted after the tag: Acce has 5 with time, index, x, y and z, and Comp has 8.
  // Beac, WiFi and Top_ lines need a third field after time and index; for Beac and Top_ it is a
  // count that must be matched by as many readings. A count of 0 with no readings is whole.
  const std::vector<Case> cases = {
      {"Acce:\t" + time + "\t+\t0\t-0.5\t-1\t\n", ""},
      {"Acce:\t" + time + "\t+\t0\t-0.5\t\n", "truncated (4 of 5 fields)"},
      {"Gyro:\t" + time + "\n", "truncated (1 of 5 fields)"},
      {"Comp:\t" + time + "\t+\t17\t20\t15\t0\t0\t\n", "truncated (7 of 8 fields)"},
      {"Beac:\t" + time + "\t+\t2\t" + reading + reading + "\n", ""},
      {"Beac:\t" + time + "\t+\t3\t" + reading + reading + "\n", "truncated (2 of 3 readings)"},
      {"Beac:\t" + time + "\t+\t\n", "truncated (2 of 3 fields)"},
      {"Beac:\t" + time + "\t+\t0\t\n", ""},
      {"WiFi:\t" + time + "\t+\t\n", "truncated (2 of 3 fields)"},
      {"Top_:\t" + time + "\t+\t2\t52.5,13.4,201\t\n", "truncated (1 of 2 readings)"},
      // A snapshot is replayed by its time alone, and a note may be empty.
      {"Algo:\t" + time + "\t+\t\n", ""},
      {"Note:\t" + time + "\t+\t\n", ""},
      // Without its line end the last line was cut wherever it ends.
      {"Acce:\t" + time + "\t+\t0\t-0.5\t-1\t", "truncated (no line end)"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.line);
    const LogFile read("x.txt", kHeader + c.line);
    EXPECT_EQ(read.getLogRecords()->size(), c.reason.empty() ? 1u : 0u);
    if (c.reason.empty()) {
      EXPECT_TRUE(read.getLineFaults().empty());
      ASSERT_EQ(read.getLogRecords()->size(), 1u);
      EXPECT_EQ(read.getLogRecords()->front()->getSourceLine(), 11u);
    } else {
      ASSERT_EQ(read.getLineFaults().size(), 1u);
      EXPECT_EQ(read.getLineFaults()[0].line, 11u);
      EXPECT_EQ(read.getLineFaults()[0].reason, c.reason);
    }
  }
}

TEST_F(LogFileTest, PlusAfterTheLargestIndexStaysThere) {
  // 99999999999 reads as the largest int; counting on from it must not overflow.
  LogFile read("x.txt", kHeader + acce("2020-06-01 10:15:02.300", "99999999999") +
                            acce("2020-06-01 10:15:02.400") + acce("2020-06-01 10:15:02.500"));
  // Both + lines after the saturated index repeat it, so indexes can be equal at the top of the
  // range and do not identify a record there.
  const int largest = std::numeric_limits<int>::max();
  EXPECT_EQ(lineIndexes(read), (std::vector<int>{largest, largest, largest}));
}

TEST_F(LogFileTest, IterationsGroupInputsBeforeEachSnapshot) {
  // The records get queue positions 0 to 7, with the snapshots at 2, 3 and 5. Those positions are
  // used below to pick the expected pointers.
  const std::string text = kHeader + kTitles + acce("2020-06-01 10:15:02.300") +
                           comp("2020-06-01 10:15:02.400") + algo("2020-06-01 10:15:02.500", "3") +
                           algo("2020-06-01 10:15:03.000", "4") + acce("2020-06-01 10:15:03.100") +
                           algo("2020-06-01 10:15:03.500", "6") + acce("2020-06-01 10:15:03.600") +
                           comp("2020-06-01 10:15:03.700");
  LogFile file("x.txt", text);
  // Nothing is grouped by reading alone; the count stays 0 until getPlaybackIterations is called.
  EXPECT_EQ(file.getTotalPlaybackIterations(), 0);
  const PlaybackIterationPtrQueue *iterations = file.getPlaybackIterations();
  ASSERT_NE(iterations, nullptr);
  ASSERT_EQ(file.getTotalPlaybackIterations(), 3);
  EXPECT_EQ(file.getPlaybackIterations(), iterations); // built once
  const LogRecordPtrQueue &records = *file.getLogRecords();
  // Two snapshots in a row leave the second iteration without inputs. Pointers are compared, not
  // contents: an iteration refers to the records the file owns, so it must not outlive them.
  const std::vector<std::vector<const LogRecord *>> inputs = {
      {records[0].get(), records[1].get()}, {}, {records[4].get()}};
  const std::vector<const LogRecord *> snapshots = {records[2].get(), records[3].get(), records[5].get()};
  for (std::size_t i = 0; i < 3; ++i) {
    const PlaybackIteration &iteration = *(*iterations)[i];
    EXPECT_EQ(iteration.getIteration(), static_cast<int>(i) + 1);
    EXPECT_EQ(iteration.getLogRecordForAlgo(), snapshots[i]);
    // getIteration counts from 1 within the replay, while getAlgoIteration gives the index from
    // the snapshot's own line, here 3, 4 and 6.
    EXPECT_EQ(iteration.getAlgoIteration(), std::vector<int>({3, 4, 6})[i]);
    EXPECT_EQ(iteration.getTimestamp(), snapshots[i]->getTimestamp());
    EXPECT_EQ(std::vector<const LogRecord *>(iteration.getLogRecordsForInput().begin(),
                                             iteration.getLogRecordsForInput().end()),
              inputs[i]);
  }
  // The snapshot is printed before its inputs, although the inputs stand before it in the file.
  EXPECT_EQ((*iterations)[2]->toString(),
            "Iteration=3\n" + records[5]->toStringLog() + "\n" + records[4]->toStringLog());
  EXPECT_EQ(file.firstRecordTimestamp, records[0]->getTimestamp());
  // The two inputs after the last snapshot join no iteration but stay in the file.
  EXPECT_EQ(records.size(), 8u);
}

TEST_F(LogFileTest, FileWithoutSnapshotsHasNoIterations) {
  LogFile file("x.txt", kHeader + acce("2020-06-01 10:15:02.300") + comp("2020-06-01 10:15:02.400"));
  ASSERT_NE(file.getPlaybackIterations(), nullptr);
  EXPECT_EQ(file.getTotalPlaybackIterations(), 0);
}

// The replay's time origin is the earliest real stamp, not an "empty" or out-of-order first record.
TEST_F(LogFileTest, TimeOriginIsTheEarliestPositiveStamp) {
  LogFile file("x.txt", kHeader + acce("empty") + acce("2020-06-01 10:15:09.000") +
                            acce("2020-06-01 10:15:02.300") + algo("2020-06-01 10:15:10.000"));
  // The origin is found while the iterations are built; until then it holds -1.
  EXPECT_EQ(file.firstRecordTimestamp, -1);
  file.getPlaybackIterations();
  // The third record, at 10:15:02.300, wins over the second at 10:15:09.000 and over the one whose
  // time is the word empty.
  EXPECT_DOUBLE_EQ(file.firstRecordTimestamp, 1591006502.3);
}

// Reading new contents replaces the records: iterations built over the old ones must not survive.
TEST_F(LogFileTest, ReadingAgainRebuildsTheIterationsWithTheRecords) {
  LogFile file("x.txt", kHeader + acce("2020-06-01 10:15:02.300") + algo("2020-06-01 10:15:02.500") +
                            algo("2020-06-01 10:15:03.000"));
  ASSERT_EQ(file.getPlaybackIterations()->size(), 2u);
  // Set to a position that the new contents, with a single iteration, will not have; reading again
  // has to put it back to 0.
  file.playbackIterationIndex = 1;
  file.parseFileContents("y.txt", kHeader + comp("2020-06-01 10:15:04.300") +
                                      comp("2020-06-01 10:15:04.400") + algo("2020-06-01 10:15:04.500"));
  EXPECT_EQ(file.getTotalPlaybackIterations(), 0);
  EXPECT_EQ(file.playbackIterationIndex, 0);
  const PlaybackIterationPtrQueue *iterations = file.getPlaybackIterations();
  ASSERT_EQ(iterations->size(), 1u);
  const PlaybackIteration &only = *iterations->front();
  ASSERT_EQ(only.getLogRecordsForInput().size(), 2u);
  // Compared with the new queue's records: an iteration kept from the first contents would point
  // at records that are gone.
  EXPECT_EQ(only.getLogRecordsForInput()[0], (*file.getLogRecords())[0].get());
  EXPECT_EQ(only.getLogRecordsForInput()[0]->getRecordType(), LRT_Compass);
  EXPECT_EQ(only.getLogRecordForAlgo(), (*file.getLogRecords())[2].get());
}

TEST_F(LogFileTest, ReplacingTheRecordsHandsBackTheOldOnes) {
  LogFile file("x.txt", kHeader + acce("2020-06-01 10:15:02.300") + algo("2020-06-01 10:15:02.500"));
  ASSERT_EQ(file.getTotalPlaybackIterations(), 0);
  file.getPlaybackIterations();
  auto replacement = std::make_unique<LogRecordPtrQueue>();
  replacement->push_back(LogRecord::LogRecordFactory(algo("2020-06-01 10:15:05.000")));
  // The caller takes over the old queue with its records, so they stay readable here. The
  // iterations built over them are dropped in the same step.
  const std::unique_ptr<LogRecordPtrQueue> previous = file.setLogRecords(std::move(replacement));
  ASSERT_EQ(previous->size(), 2u);
  EXPECT_EQ((*previous)[0]->getRecordType(), LRT_Accelerometer);
  EXPECT_EQ(file.getTotalPlaybackIterations(), 0);
  ASSERT_EQ(file.getPlaybackIterations()->size(), 1u);
  EXPECT_TRUE(file.getPlaybackIterations()->front()->getLogRecordsForInput().empty());
  file.writeLogRecord(LogRecord::LogRecordFactory(acce("2020-06-01 10:15:06.000")));
  EXPECT_EQ(file.getLogRecords()->size(), 2u);
  EXPECT_EQ(file.getTotalPlaybackIterations(), 1); // a record written later joins no iteration
}

TEST_F(LogFileTest, DebugDumpListsEveryRecord) {
  const LogFile file("x.txt",
                     kHeader + acce("2020-06-01 10:15:02.300", "1") + algo("2020-06-01 10:15:02.500", "2"));
  // Reading the file may have reported something already; only the dump is compared.
  diagnostics.clear();
  file.debugDump();
  // The dump adds no line breaks between records, as their text already ends in one. The snapshot
  // is compared through toStringLog because it gained its default fields on reading.
  EXPECT_EQ(diagnostics.text(), "LogFile::debugDump()\n[0]" + acce("2020-06-01 10:15:02.300", "1") + "[1]" +
                                    file.getLogRecords()->back()->toStringLog());
}

} // namespace

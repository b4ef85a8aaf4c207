/*
 * Turns an engine log into text and back, and groups its records into the cycles a replay plays.
 * Text goes through parseFileContents, which sends each line to a reader chosen by its position;
 * toString writes the same layout, so the two must change together. The records live in one owning
 * queue, while the playback iterations hold plain pointers into it. Whatever replaces that queue
 * therefore calls resetPlayback first, and getPlaybackIterations builds the iterations again on
 * demand.
 */
#include "wren/diagnostic/LogFile.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <utility>

#include "wren/diagnostic/RecordCompleteness.h"
#include "wren/helpers/Clock.h"
#include "wren/helpers/DiagnosticSink.h"
#include "wren/helpers/LogFieldText.h"
#include "wren/helpers/TextHelpers.h"
#include "wren/helpers/TimeText.h"

namespace algorithm::diagnostic {

namespace {

// Both title lines must begin with a blank: on reading they arrive at readRecord, which passes
// over a non-record line with a leading blank but lists any other as a line fault.
constexpr const char *kTitleLine1 =
    "                                   compass __motion__     ________________________gyro______________"
    "__________    _____orangeDot_____  _____blueDot_____  _____DroppedPin_____  _____lastRawEstimatedPos"
    "itionAtTurn_____   _____guideDot_____";
constexpr const char *kTitleLine2 =
    " type  timestamp               seq heading type  speed    type time          start°  Δtime  Δangle° °/s"
    "ec conf     lat            lon            floorId level confidence time    lat            lon        "
    "    floorId level confidence time";

constexpr std::size_t kHeaderLines = 9;

void say(std::string_view line) {
  if (helpers::diagnosticEnabled()) {
    helpers::diagnosticLine(line);
  }
}

std::string trimmedValue(const std::string &line) {
  std::string value = getTitleValue(line);
  return helpers::trim(value);
}

// The platform as part of a file name: anything but letters, digits, '-', '_' and '.' becomes '_', so
// the proposed name never points into another directory.
std::string fileNamePart(std::string text) {
  for (char &c : text) {
    // The cast matters because isalnum is undefined for a negative char. Each byte is judged
    // alone, so "My Phone/2" becomes "My_Phone_2" and a multi-byte character may give several
    // underscores.
    const bool plain = std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '-' || c == '_' || c == '.';
    c = plain ? c : '_';
  }
  return text;
}

std::int64_t headerNumber(const std::string &line) {
  return detail::readSaturatedInteger(trimmedValue(line));
}

} // namespace

// Splits at runs of colons and returns the second piece: "Venue Name: Mall" gives "Venue Name" and
// " Mall", blank kept. "Venue Name:" has no second piece and gives an empty text.
std::string getTitleValue(const std::string &line) {
  std::string_view rest = line;
  std::string_view pieces[2];
  for (std::string_view &piece : pieces) {
    const std::size_t start = rest.find_first_not_of(':');
    if (start == std::string_view::npos) {
      return {};
    }
    rest.remove_prefix(start);
    const std::size_t end = rest.find(':');
    piece = rest.substr(0, end);
    rest.remove_prefix(end == std::string_view::npos ? rest.size() : end);
  }
  return std::string(pieces[1]);
}

// ---- PlaybackIteration --------------------------------------------------------------------------

PlaybackIteration::PlaybackIteration(int iteration, LogRecord4Algorithm *snapshot, LogRecordRefQueue inputs)
    : timestamp(snapshot->getTimestamp()), iteration(iteration), logRecordsForInput(std::move(inputs)),
      logRecordForAlgo(snapshot) {}

// Reads through the record pointers, so the file must still hold the records.
std::string PlaybackIteration::toString() const {
  std::string text = "Iteration=" + std::to_string(iteration) + "\n";
  text += logRecordForAlgo->toStringLog();
  text += "\n";
  for (const LogRecord *record : logRecordsForInput) {
    text += record->toStringLog();
  }
  return text;
}

// ---- LogFile ------------------------------------------------------------------------------------

LogFile::LogFile()
    : createdTimeStamp(helpers::doubletime()), logRecords(std::make_unique<LogRecordPtrQueue>()) {}

LogFile::LogFile(std::string venueName, std::int64_t buildingId, std::int64_t startingFloorId,
                 std::string platform, std::string deviceName, std::string deviceType, std::string deviceOS,
                 std::string notes)
    : LogFile() {
  logFileVersion = kLogFileVersion;
  this->venueName = std::move(venueName);
  this->buildingId = buildingId;
  this->startingFloorId = startingFloorId;
  this->platform = std::move(platform);
  this->deviceName = std::move(deviceName);
  this->deviceType = std::move(deviceType);
  this->deviceOS = std::move(deviceOS);
  this->notes = std::move(notes);
  // The parameters hide the fields of the same name, and `platform` has been moved from by now, so
  // the name must be built from this->platform.
  filename = fileNamePart(this->platform) + "_LogV" + std::to_string(logFileVersion) + "_" +
             getFilename(createdTimeStamp) + ".txt";
}

// The creation time is that of loading, as the text carries none. When parsing throws, no object
// comes into being.
LogFile::LogFile(const std::string &filename, const std::string &contents) : LogFile() {
  parseFileContents(filename, contents);
}

std::string LogFile::getFilename(double time) {
  return helpers::toString_LocalTime(time, "%Y-%m-%d_%H-%M-%S");
}

// Null is dropped here because toString, debugDump and buildPlaybackIterations dereference the
// queue's elements without a test.
void LogFile::writeLogRecord(std::unique_ptr<LogRecord> record) {
  if (record != nullptr) {
    logRecords->push_back(std::move(record));
  }
}

// Null stands for an empty queue, so logRecords itself is never null. The old records stay alive
// in the returned queue until the caller lets go of it; the line faults of the last parse are left
// as they are.
std::unique_ptr<LogRecordPtrQueue> LogFile::setLogRecords(std::unique_ptr<LogRecordPtrQueue> records) {
  resetPlayback();
  std::unique_ptr<LogRecordPtrQueue> previous = std::move(logRecords);
  logRecords = records != nullptr ? std::move(records) : std::make_unique<LogRecordPtrQueue>();
  return previous;
}

void LogFile::resetPlayback() {
  playbackIterations.reset();
  playbackIterationIndex = 0;
  playbackInputIndex = 0;
  playbackStartTime = 0;
  firstRecordTimestamp = -1;
}

// The reader finds values by line position and ignores the labels, so the order of these calls is
// the file format. A label may hold no colon but its last, or getTitleValue would return part of
// the label.
std::string LogFile::toString() const {
  std::string text;
  const auto header = [&text](const char *label, const std::string &value) {
    text += label;
    // On its own line: a line break inside a value would shift every later header line.
    text += helpers::logFieldText(value);
    text += '\n';
  };
  header("Version: ", std::to_string(logFileVersion));
  header("Venue Name: ", venueName);
  header("Building ID: ", std::to_string(buildingId));
  header("Starting FloorID: ", std::to_string(startingFloorId));
  header("Platform: ", platform);
  header("Device Name: ", deviceName);
  header("Device Type: ", deviceType);
  header("Device OS: ", deviceOS);
  header("Notes: ", notes);
  text += '\n';
  text += kTitleLine1;
  text += '\n';
  text += kTitleLine2;
  text += '\n';
  // No separator is added, since a record's text brings its own line end.
  for (const auto &record : *logRecords) {
    text += record->toStringLog();
  }
  return text;
}

// A wrong version throws after the old records and faults are gone and the file name is replaced,
// while the header values below the version keep their former contents. Empty text reads no line
// at all and so throws nothing.
void LogFile::parseFileContents(const std::string &filename, const std::string &contents) {
  // The iterations point into the records: they go with them.
  resetPlayback();
  logRecords = std::make_unique<LogRecordPtrQueue>();
  lineFaults.clear();
  this->filename = filename;
  std::size_t lineNumber = 1;
  std::size_t fileLine = 0;
  int previousIndex = 0;
  std::size_t start = 0;
  while (start < contents.size()) {
    std::size_t end = contents.find('\n', start);
    const bool ended = end != std::string::npos;
    if (!ended) {
      end = contents.size();
    }
    const std::string line = contents.substr(start, end - start);
    // A text ending in a line break leaves start at its size, so no extra empty line is read.
    start = end + 1;
    ++fileLine;
    if (line.starts_with("//")) {
      say("Line: " + line + ". Ignored because it starts with //.");
      continue;
    }
    const std::size_t number = lineNumber++;
    if (number == 1) {
      readVersion(line);
    } else if (number <= kHeaderLines) {
      readHeaderValue(number, line);
    } else {
      readRecord(line, fileLine, ended, previousIndex);
    }
  }
}

void LogFile::readVersion(const std::string &line) {
  // The value keeps the blank after the colon; the number reader skips it.
  const std::int64_t version = detail::readSaturatedInteger(getTitleValue(line));
  // The range test comes before the narrowing: 4294967307 would otherwise wrap to 11 and pass as
  // the supported version.
  logFileVersion = version < 0 || version > 0xFFFFFFFFLL ? 0 : static_cast<unsigned int>(version);
  if (logFileVersion != kLogFileVersion) {
    say("Wrong log file version. Only support version " + std::to_string(kLogFileVersion));
    throw std::runtime_error("Wrong log file version.");
  }
  say(line);
}

void LogFile::readHeaderValue(std::size_t number, const std::string &line) {
  if (number == 3 || number == 4) {
    std::int64_t &value = number == 3 ? buildingId : startingFloorId;
    value = headerNumber(line);
    say((number == 3 ? "Building Id = " : "Starting floor Id = ") + std::to_string(value));
    return;
  }
  struct TextValue {
    std::size_t line;
    std::string LogFile::*field;
    const char *label;
  };
  static constexpr TextValue kTextValues[] = {
      {2, &LogFile::venueName, "VenueName = "},    {5, &LogFile::platform, "Platform = "},
      {6, &LogFile::deviceName, "Device Name = "}, {7, &LogFile::deviceType, "Device Type = "},
      {8, &LogFile::deviceOS, "Device OS = "},     {9, &LogFile::notes, "Notes = "},
  };
  for (const TextValue &text : kTextValues) {
    if (text.line == number) {
      this->*text.field = trimmedValue(line);
      say(text.label + this->*text.field);
    }
  }
}

// A line must give a record and then prove complete before it touches previousIndex or the queue,
// so a rejected line uses up no index.
void LogFile::readRecord(const std::string &line, std::size_t fileLine, bool ended, int &previousIndex) {
  std::unique_ptr<LogRecord> record = LogRecord::LogRecordFactory(line);
  if (record == nullptr) {
    // The empty line and the titles below the header end up here, so they are echoed without being
    // counted as faults.
    if (line.empty() || line.front() == ' ') {
      say("Line = " + line);
    } else {
      say("Unknown Line = " + line);
      say("Not a supported log record. Ignored. Advance to next line.");
      lineFaults.push_back({fileLine, "not a log record"});
    }
    return;
  }
  // Every record line the library writes ends with a line end; a last line without one was cut.
  std::optional<std::string> missing = ended ? missingPartOf(line, record->getRecordType()) : "no line end";
  if (missing) {
    say("Truncated Line = " + line);
    lineFaults.push_back({fileLine, "truncated (" + *missing + ")"});
    return;
  }
  record->setSourceLine(static_cast<unsigned int>(std::min<std::size_t>(fileLine, UINT_MAX)));
  // An index of -1 means the line carries none of its own and continues from the record before:
  // after 5, two such records get 6 and 7. An explicit index restarts the count, so 9, 3, -1 gives
  // 9, 3, 4. The first record of a file would get 1.
  if (record->getLineIndex() == -1) {
    // "+" after the largest index stays there instead of overflowing.
    const int next = previousIndex < std::numeric_limits<int>::max() ? previousIndex + 1 : previousIndex;
    record->setLineIndex(static_cast<unsigned int>(next));
  }
  previousIndex = record->getLineIndex();
  logRecords->push_back(std::move(record));
}

void LogFile::debugDump() const {
  if (!helpers::diagnosticEnabled()) {
    return;
  }
  helpers::diagnosticLine("LogFile::debugDump()");
  for (std::size_t i = 0; i < logRecords->size(); ++i) {
    helpers::diagnosticWrite("[" + std::to_string(i) + "]" + (*logRecords)[i]->toStringLog());
  }
}

// The result is kept until resetPlayback drops it, which also ends the life of the returned
// pointer. With records but no snapshot among them the queue is not null but empty.
PlaybackIterationPtrQueue *LogFile::getPlaybackIterations() {
  if (playbackIterations == nullptr && !logRecords->empty()) {
    buildPlaybackIterations(*logRecords);
  }
  return playbackIterations.get();
}

// Inputs gather until a snapshot closes them: A, B, snapshot, C, snapshot, D gives iteration 1
// with A and B and iteration 2 with C, while D joins none. `records` must outlive the iterations,
// which only point into it.
void LogFile::buildPlaybackIterations(const LogRecordPtrQueue &records) {
  playbackIterations = std::make_unique<PlaybackIterationPtrQueue>();
  firstRecordTimestamp = -1;
  LogRecordRefQueue inputs;
  int number = 1;
  for (const auto &record : records) {
    // The replay's time origin: a record stamped "empty" (0) or out of order must not move it back.
    const double stamp = record->getTimestamp();
    // Stamps 0, 12, 10 give 10. Inputs after the last snapshot count here too.
    if (stamp > 0 && (firstRecordTimestamp < 0 || stamp < firstRecordTimestamp)) {
      firstRecordTimestamp = stamp;
    }
    if (record->getRecordType() != LRT_Algorithm) {
      inputs.push_back(record.get());
      continue;
    }
    playbackIterations->push_back(std::make_unique<PlaybackIteration>(
        number++, static_cast<LogRecord4Algorithm *>(record.get()), std::move(inputs)));
    // A moved-from deque has unspecified contents, so it is emptied before the next cycle collects
    // into it.
    inputs.clear();
  }
}

// Does not build anything: the count is 0 until the iterations exist, even when the file holds
// snapshots.
int LogFile::getTotalPlaybackIterations() const {
  return playbackIterations == nullptr ? 0 : static_cast<int>(playbackIterations->size());
}

} // namespace algorithm::diagnostic

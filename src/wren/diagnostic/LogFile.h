#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "wren/accelerometer/AccelerometerData.h"
#include "wren/compass/CompassData.h"
#include "wren/diagnostic/LogRecord.h"
#include "wren/graph/IndoorLocation.h"
#include "wren/gyroscope/GyroNotification.h"

namespace algorithm::diagnostic {

// The records of a file, in file order; the queue owns them.
using LogRecordPtrQueue = std::deque<std::unique_ptr<LogRecord>>;
// Records owned elsewhere (by the file), in file order.
using LogRecordRefQueue = std::deque<LogRecord *>;

// One engine cycle of a replay: the input records that arrived before its snapshot, and the
// snapshot that closes it. The records belong to the file.
class PlaybackIteration {
public:
  PlaybackIteration(int iteration, LogRecord4Algorithm *snapshot, LogRecordRefQueue inputs);

  const LogRecordRefQueue &getLogRecordsForInput() const { return logRecordsForInput; }
  LogRecord4Algorithm *getLogRecordForAlgo() const { return logRecordForAlgo; }
  double getTimestamp() const { return timestamp; }
  int getIteration() const { return iteration; }
  int getAlgoIteration() const { return logRecordForAlgo->getIteration(); }

  compass::CompassData getCookedCompassData() const { return logRecordForAlgo->getCompassData(); }
  gyroscope::GyroNotification getCookedGyroscopeData() const {
    return logRecordForAlgo->getGyroNotification();
  }
  accelerometer::AccelerometerData getCookedAccelerometerData() const {
    return logRecordForAlgo->getAccelerometerData();
  }
  graph::IndoorLocation getCookedEstimatedOrangeDot() const { return logRecordForAlgo->getOrangeDot(); }
  graph::IndoorLocation getCookedExpectedBlueDot() const { return logRecordForAlgo->getBlueDot(); }

  std::string toString() const;
  std::string toPlaybackSimpleString() const { return {}; }
  // Leaves the iteration without inputs; the records stay with the file.
  void clear() { logRecordsForInput.clear(); }

private:
  double timestamp;
  int iteration;
  LogRecordRefQueue logRecordsForInput;
  LogRecord4Algorithm *logRecordForAlgo; // never null
};

using PlaybackIterationPtrQueue = std::deque<std::unique_ptr<PlaybackIteration>>;

// A line of a file's text that gave no record: its number, from 1 as an editor counts (comment
// lines included), and why.
struct LogLineFault {
  std::size_t line;
  std::string reason; // "not a log record", or "truncated (...)"
};

// The format version this library writes and reads.
constexpr unsigned int kLogFileVersion = 11;

// An engine log in memory: a header describing the recording and one record per line. It does no
// file input or output; the host stores the text under the proposed file name.
class LogFile {
public:
  LogFile();
  // A new recording: version 11 and a file name from the platform and the creation time.
  LogFile(std::string venueName, std::int64_t buildingId, std::int64_t startingFloorId, std::string platform,
          std::string deviceName, std::string deviceType, std::string deviceOS, std::string notes);
  // Throws std::runtime_error for a file of another version.
  LogFile(const std::string &filename, const std::string &contents);
  LogFile(const LogFile &) = delete;
  LogFile &operator=(const LogFile &) = delete;

  // The local date and time of `time` as a file name part, "%Y-%m-%d_%H-%M-%S".
  static std::string getFilename(double time);
  std::string getFilename() const { return filename; }

  // Appends the record; records appended after the iterations were built join none.
  void writeLogRecord(std::unique_ptr<LogRecord> record);
  LogRecordPtrQueue *getLogRecords() { return logRecords.get(); }
  const LogRecordPtrQueue *getLogRecords() const { return logRecords.get(); }
  // Puts `records` in place of the file's records and hands the previous queue back to the caller.
  // The iterations and the replay position go with the old records.
  [[nodiscard]] std::unique_ptr<LogRecordPtrQueue> setLogRecords(std::unique_ptr<LogRecordPtrQueue> records);

  // Nine header lines (each value on one line), an empty line, two column-title lines, the records.
  std::string toString() const;
  // Reads a file's text in place of the records and header values; the iterations and the replay
  // position start afresh. Throws std::runtime_error("Wrong log file version.") for another version.
  // A record line cut short (without its line end, or with fewer fields or readings than it should
  // hold) is left out, so that no half record is ever replayed.
  void parseFileContents(const std::string &filename, const std::string &contents);
  // The record lines of the text last read that gave no record, in file order.
  const std::vector<LogLineFault> &getLineFaults() const { return lineFaults; }
  void debugDump() const;

  // Built on the first call that finds records; null while the file holds none.
  PlaybackIterationPtrQueue *getPlaybackIterations();
  void buildPlaybackIterations(const LogRecordPtrQueue &records);
  int getTotalPlaybackIterations() const;

  const std::string &getVenueName() const { return venueName; }
  void setVenueName(const std::string &value) { venueName = value; }
  std::int64_t getBuildingId() const { return buildingId; }
  void setBuildingId(std::int64_t value) { buildingId = value; }
  std::int64_t getStartingFloorId() const { return startingFloorId; }
  const std::string &getPlatform() const { return platform; }
  void setPlatform(const std::string &value) { platform = value; }
  const std::string &getDeviceName() const { return deviceName; }
  void setDeviceName(const std::string &value) { deviceName = value; }
  const std::string &getDeviceType() const { return deviceType; }
  void setDeviceType(const std::string &value) { deviceType = value; }
  const std::string &getDeviceOS() const { return deviceOS; }
  void setDeviceOS(const std::string &value) { deviceOS = value; }
  const std::string &getNotes() const { return notes; }
  void setNotes(const std::string &value) { notes = value; }
  unsigned int getLogFileVersion() const { return logFileVersion; }
  void setLogFileVersion(unsigned int value) { logFileVersion = value; }
  double getCreatedTimeStamp() const { return createdTimeStamp; }

  // The replay position, advanced by the logging helper.
  int playbackIterationIndex = 0; // the iteration being played
  int playbackInputIndex = 0;     // the next input record of that iteration
  int playbackStartTime = 0;      // whole seconds at which the replay started
  // The earliest positive record time stamp, the replay's time origin; -1 until the iterations are
  // built (and when no record has a positive stamp).
  double firstRecordTimestamp = -1;

private:
  void resetPlayback();
  // The readers of one line of a file's text by its place: the version, the other header values, a record.
  void readVersion(const std::string &line);
  void readHeaderValue(std::size_t number, const std::string &line);
  void readRecord(const std::string &line, std::size_t fileLine, bool ended, int &previousIndex);

  std::string filename;
  double createdTimeStamp;
  unsigned int logFileVersion = 0;
  std::string venueName;
  std::int64_t buildingId = 0;
  std::int64_t startingFloorId = 0;
  std::string platform;
  std::string deviceName;
  std::string deviceType;
  std::string deviceOS;
  std::string notes;
  std::unique_ptr<LogRecordPtrQueue> logRecords;
  std::unique_ptr<PlaybackIterationPtrQueue> playbackIterations;
  std::vector<LogLineFault> lineFaults;
};

// The value of a header line: the text between the first ':' and the next ':' or the end, not
// trimmed; empty when there is none. Leading colons are skipped.
std::string getTitleValue(const std::string &line);

} // namespace algorithm::diagnostic

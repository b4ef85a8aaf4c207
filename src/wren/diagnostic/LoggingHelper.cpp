/*
 * Appends an engine's inputs and snapshots to a held log file and replays such a file into an
 * engine. The writers share one path: a record gets the current counter value, goes to the held
 * file, and the counter moves on. A replay first passes the checks in beginPlayback, then loops
 * over playDue, which feeds an iteration's inputs in order and cooks and runs the engine at its
 * snapshot. The replay position is kept in the file, not in the helper, so a replay that stops
 * midway can go on later. Real-time and virtual replay differ only in where the time limit comes
 * from and whether a clock is moved.
 */
#include "wren/diagnostic/LoggingHelper.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "wren/engine/Algorithm.h"
#include "wren/helpers/Clock.h"
#include "wren/helpers/DiagnosticSink.h"

namespace algorithm::diagnostic {

namespace {

void say(std::string_view line) {
  if (helpers::diagnosticEnabled()) {
    helpers::diagnosticLine(line);
  }
}

// The text is built only when diagnostics are on, but the listener hears of the skipped record in
// either case.
void skipUnstamped(const LogRecord &record, PlaybackListener *listener) {
  if (helpers::diagnosticEnabled()) {
    helpers::diagnosticLine(std::string("LoggingHelper: record ") + std::to_string(record.getLineIndex()) +
                            " (" + logRecordTag(record.getRecordType()) + ") has no time stamp; skipped.");
  }
  if (listener != nullptr) {
    listener->onRecordSkipped(record, "no time stamp");
  }
}

} // namespace

unsigned int currentVersion() { return kLogFileVersion; }

// Either pointer may be null: the listener is tested before each call, and without a status a
// replay runs until its iterations are used up.
LoggingHelper::LoggingHelper(PlaybackListener *listener, PlaybackStatusWrapper *status)
    : playbackListener(listener), playbackStatus(status) {}

LogFile *LoggingHelper::createFile(std::string venueName, long buildingId, long startingFloorId,
                                   std::string platform, std::string deviceName, std::string deviceType,
                                   std::string deviceOS, std::string notes, unsigned int) {
  // Clearing toldNoFile lets the message about a missing file appear once more after this
  // recording has been handed over.
  recordCounter = 1;
  toldNoFile = false;
  logFile = std::make_unique<LogFile>(std::move(venueName), buildingId, startingFloorId, std::move(platform),
                                      std::move(deviceName), std::move(deviceType), std::move(deviceOS),
                                      std::move(notes));
  return logFile.get();
}

// ---- Recording ----------------------------------------------------------------------------------

LogFile *LoggingHelper::heldFile() {
  if (logFile == nullptr && !toldNoFile) {
    toldNoFile = true;
    say("LoggingHelper: no log file is held (createFile first); nothing is recorded.");
  }
  return logFile.get();
}

// The record already carries its number when it arrives, so the counter is raised only after the
// append. Callers must have checked heldFile first, because its result is used here without a
// test.
void LoggingHelper::write(std::unique_ptr<LogRecord> record) {
  heldFile()->writeLogRecord(std::move(record));
  ++recordCounter;
}

template <class Record, class Payload> void LoggingHelper::append(const Payload &payload) {
  if (heldFile() != nullptr) {
    write(std::make_unique<Record>(static_cast<int>(recordCounter), payload));
  }
}

LogRecord4Algorithm *LoggingHelper::writeLogRecord4Algorithm(Algorithm *engine) {
  // heldFile is tested first, so a missing file is reported even when the engine is null.
  if (heldFile() == nullptr || engine == nullptr) {
    return nullptr;
  }
  auto record = std::make_unique<LogRecord4Algorithm>(static_cast<int>(recordCounter), engine);
  // The raw pointer is taken before the move, which leaves `record` empty.
  LogRecord4Algorithm *snapshot = record.get();
  write(std::move(record));
  return snapshot;
}

void LoggingHelper::writeLogRecord4Beacons(const beacons::BeaconReadingPtrList *readings) {
  append<LogRecord4Beacons>(readings);
}

void LoggingHelper::writeLogRecord4Accelerometer(const accelerometer::AccelerometerSensorData &data) {
  append<LogRecord4Accelerometer>(data);
}

void LoggingHelper::writeLogRecord4Accelerometer(const float *xyz) {
  writeLogRecord4Accelerometer(accelerometer::AccelerometerSensorData{xyz[0], xyz[1], xyz[2]});
}

void LoggingHelper::writeLogRecord4Gyroscope(const gyroscope::GyroSensorData &data) {
  append<LogRecord4Gyroscope>(data);
}

void LoggingHelper::writeLogRecord4Gyroscope(const float *xyz) {
  writeLogRecord4Gyroscope(gyroscope::GyroSensorData{xyz[0], xyz[1], xyz[2]});
}

void LoggingHelper::writeLogRecord4Compass(const compass::CompassSensorData &data) {
  append<LogRecord4Compass>(data);
}

// A lone heading serves as both the magnetic and the true heading, with the accuracy set to -1.
void LoggingHelper::writeLogRecord4Compass(float heading) {
  compass::CompassSensorData data;
  data.magneticHeading = heading;
  data.trueHeading = heading;
  data.headingAccuracy = -1;
  writeLogRecord4Compass(data);
}

void LoggingHelper::writeLogRecord4DeviceMotion(const heading::DeviceMotionSensorData &data) {
  append<LogRecord4DeviceMotion>(data);
}

void LoggingHelper::writeLogRecord4GPSRawEstimate(const GPSSensorData &data) {
  append<LogRecord4GPSRawEstimate>(data);
}

void LoggingHelper::writeLogRecord4CMXRawEstimate(const graph::IndoorLocation &fix) {
  append<LogRecord4CMXRawEstimate>(fix);
}

void LoggingHelper::writeLogRecord4MistRawEstimate(const graph::IndoorLocation &fix) {
  append<LogRecord4MistRawEstimate>(fix);
}

void LoggingHelper::writeLogRecord4BerylRawEstimate(const graph::IndoorLocation &fix) {
  append<LogRecord4BerylRawEstimate>(fix);
}

void LoggingHelper::writeLogRecord4ZirRawEstimate(const graph::IndoorLocation &fix) {
  append<LogRecord4ZirRawEstimate>(fix);
}

void LoggingHelper::writeLogRecord4WiFiRawEstimate(const WiFiSensorData &data) {
  append<LogRecord4WiFiRawEstimate>(data);
}

void LoggingHelper::writeLogRecord4HighlightedRoute(const graph::LongList *ids) {
  append<LogRecord4HighlightedRoute>(ids);
}

void LoggingHelper::writeLogRecord4Note(const std::string &note) { append<LogRecord4Note>(note); }

// Moving the pointer out leaves the helper without a file, so later writers do nothing until
// createFile or parseLog supplies one.
std::unique_ptr<LogFile> LoggingHelper::stopRecording() {
  loggingMode = LM_OFF;
  recordCounter = 0;
  return std::move(logFile);
}

std::string LoggingHelper::logFileToString() {
  const LogFile *file = heldFile();
  return file == nullptr ? std::string() : file->toString();
}

// The file is stored before it is parsed, so an exception from the parser cannot take it away from
// the helper. The previously held file is destroyed by the assignment; the record counter stays as
// it was.
LogFile *LoggingHelper::parseLog(const std::string &filename, const std::string &contents) {
  logFile = std::make_unique<LogFile>();
  logFile->parseFileContents(filename, contents);
  return logFile.get();
}

// ---- Replay -------------------------------------------------------------------------------------

bool LoggingHelper::beginPlayback(LogFile *file, Algorithm *engine, int maxIterations) {
  // Both refusals come before any state changes, so a replay that does not start leaves the held
  // file, the mode and the counts as they were.
  if (file == nullptr || engine == nullptr) {
    if (playbackListener != nullptr) {
      playbackListener->onPlaybackError("Algorithm instance or log file is null.");
    }
    return false;
  }
  if (maxIterations == 0) {
    if (playbackListener != nullptr) {
      playbackListener->onPlaybackError("Max iteration is zero. Nothing to play.");
    }
    return false;
  }
  // From here on the caller owns the file the helper held.
  static_cast<void>(logFile.release());
  currentIteration = 0;
  loggingMode = LM_OFF;
  file->getPlaybackIterations();
  const int total = file->getTotalPlaybackIterations();
  if (file->playbackIterationIndex >= total) {
    // Played to its end before: play it again from the start.
    file->playbackIterationIndex = 0;
    file->playbackInputIndex = 0;
  }
  // The limit never exceeds what the file holds: with 12 iterations, a request for 5 gives 5,
  // while 20 or playAllIterations gives 12. With no iterations it is 0, and the loop goes straight
  // to onPlaybackFinished.
  iterationsToPlay = maxIterations == playAllIterations ? total : std::min(maxIterations, total);
  // No valid index equals -1, so the first pass always counts as a new iteration for the progress
  // line.
  reportedIteration = -1;
  loggingMode = LM_PLAYBACK;
  return true;
}

// The status is asked between steps, so a stop never cuts into one. A virtual step is a whole
// iteration; a real-time step covers just what is due by now and may do nothing.
void LoggingHelper::playbackLoop(LogFile *file, Algorithm *engine, helpers::VirtualClock *clock) {
  while (currentIteration < iterationsToPlay &&
         (playbackStatus == nullptr || playbackStatus->isPlaybackRunning())) {
    if (file->playbackIterationIndex != reportedIteration) {
      reportedIteration = file->playbackIterationIndex;
      if (helpers::diagnosticEnabled()) {
        helpers::diagnosticLine("Current iteration " + std::to_string(reportedIteration + 1) +
                                "/ Total Iterations: " + std::to_string(iterationsToPlay));
      }
    }
    if (clock == nullptr) {
      playNextIteration(file, engine);
    } else {
      // With an infinite limit nothing is early, so one call finishes the iteration.
      playDue(file, engine, std::numeric_limits<double>::infinity(), clock);
      currentIteration = file->playbackIterationIndex;
    }
  }
  if (playbackListener != nullptr) {
    playbackListener->onPlaybackFinished();
  }
}

void LoggingHelper::startPlayback(LogFile *file, Algorithm *engine, int maxIterations) {
  if (!beginPlayback(file, engine, maxIterations)) {
    return;
  }
  // The start is cut to whole seconds, so the replay clock can begin up to a second ahead: started
  // at 1000.75 with a first record at 500, a step at 1000.80 gets replay time 500.80.
  file->playbackStartTime = static_cast<int>(std::floor(helpers::doubletime()));
  playbackLoop(file, engine, nullptr);
}

void LoggingHelper::startVirtualPlayback(LogFile *file, Algorithm *engine, helpers::VirtualClock &clock,
                                         int maxIterations) {
  if (!beginPlayback(file, engine, maxIterations)) {
    return;
  }
  file->playbackStartTime = static_cast<int>(std::floor(clock.now()));
  playbackLoop(file, engine, &clock);
}

// One call may feed several inputs but completes at most one iteration. The result is the file's
// own index, so iterations played before a resume are included.
int LoggingHelper::playNextIteration(LogFile *file, Algorithm *engine) {
  if (file == nullptr || engine == nullptr) {
    return currentIteration;
  }
  const double replayTime = helpers::doubletime() - file->playbackStartTime + file->firstRecordTimestamp;
  playDue(file, engine, replayTime, nullptr);
  currentIteration = file->playbackIterationIndex;
  return currentIteration;
}

// Returning early is the normal way to wait: both indexes stay in the file, and the next call
// continues at the same input or snapshot.
void LoggingHelper::playDue(LogFile *file, Algorithm *engine, double replayTime,
                            helpers::VirtualClock *clock) {
  const PlaybackIterationPtrQueue *iterations = file->getPlaybackIterations();
  if (iterations == nullptr || file->playbackIterationIndex < 0 ||
      file->playbackIterationIndex >= static_cast<int>(iterations->size())) {
    return;
  }
  const PlaybackIteration &iteration = *(*iterations)[static_cast<std::size_t>(file->playbackIterationIndex)];
  const double snapshotTime = iteration.getTimestamp();
  const auto moveClockTo = [clock](double time) {
    if (clock != nullptr && time > clock->now()) {
      clock->set(time);
    }
  };
  const LogRecordRefQueue &inputs = iteration.getLogRecordsForInput();
  while (file->playbackInputIndex < static_cast<int>(inputs.size())) {
    const LogRecord *input = inputs[static_cast<std::size_t>(file->playbackInputIndex)];
    const double stamp = input->getTimestamp();
    if (stamp <= 0) {
      ++file->playbackInputIndex;
      skipUnstamped(*input, playbackListener);
      continue;
    }
    // An input stamped after its snapshot is due with the snapshot, so it cannot hold back the cycle.
    const double due = snapshotTime > 0 ? std::min(stamp, snapshotTime) : stamp;
    // For example, an input stamped 10.4 before a snapshot at 10.0 is due at 10.0. An input that
    // is not yet due also holds back those behind it, which keeps the recorded order.
    if (due > replayTime) {
      return;
    }
    ++file->playbackInputIndex;
    moveClockTo(due);
    processSensorReading(input, engine);
  }
  // The snapshot needs a strictly later time, whereas an input is fed on an equal one: at replay
  // time 10.0 an input due at 10.0 goes in, but the cycle waits.
  if (snapshotTime > 0 && !(snapshotTime < replayTime)) {
    return;
  }
  // A snapshot without a time still uses up its iteration once its inputs are through, but the
  // engine does not run and onIterationPlayed is not called.
  if (snapshotTime > 0) {
    moveClockTo(snapshotTime);
    engine->cookAlgorithmInput();
    engine->runAlgorithm();
  } else {
    skipUnstamped(*iteration.getLogRecordForAlgo(), playbackListener);
  }
  // The position moves on before the listener is called, so the played index is saved first for
  // the report.
  const int played = file->playbackIterationIndex;
  ++file->playbackIterationIndex;
  file->playbackInputIndex = 0;
  if (snapshotTime > 0 && playbackListener != nullptr) {
    playbackListener->onIterationPlayed(played);
  }
}

// Kinds that are not listed, such as notes and highlighted routes, pass without a message. A
// snapshot acts through its iteration's time in playDue instead.
void LoggingHelper::processSensorReading(const LogRecord *record, Algorithm *engine) {
  if (record == nullptr || engine == nullptr) {
    return;
  }
  switch (record->getRecordType()) {
  case LRT_Compass:
    // Two compass feeds of the one sample, not one.
    record->injectDataIntoAlgo(engine);
    record->injectDataIntoAlgo(engine);
    break;
  case LRT_Beacons:
  case LRT_Accelerometer:
  case LRT_Gyroscope:
  case LRT_CMXRawEstimate:
  case LRT_MistRawEstimate:
  case LRT_GPSRawEstimate:
  case LRT_ZirRawEstimate:
  case LRT_WiFiRawEstimate:
  case LRT_DeviceMotion:
    record->injectDataIntoAlgo(engine);
    break;
  default:
    break;
  }
}

// The file's own position is untouched, so starting the same file again resumes there.
void LoggingHelper::stopPlayback() {
  static_cast<void>(logFile.release());
  currentIteration = 0;
  iterationsToPlay = 0;
  loggingMode = LM_OFF;
}

} // namespace algorithm::diagnostic

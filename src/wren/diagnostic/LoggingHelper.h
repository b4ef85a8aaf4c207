#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "wren/accelerometer/AccelerometerSensorData.h"
#include "wren/beacons/BeaconReadingPtrList.h"
#include "wren/compass/CompassSensorData.h"
#include "wren/diagnostic/LogFile.h"
#include "wren/diagnostic/PlaybackListener.h"
#include "wren/graph/IndoorLocation.h"
#include "wren/graph/IndoorLocationList.h"
#include "wren/graph/LongList.h"
#include "wren/gyroscope/GyroSensorData.h"
#include "wren/heading/DeviceMotionSensorData.h"
#include "wren/rawestimates/GPSSensorData.h"
#include "wren/rawestimates/WiFiSensorData.h"

namespace algorithm {
class Algorithm;
namespace helpers {
class VirtualClock;
}
} // namespace algorithm

namespace algorithm::diagnostic {

enum LoggingMode : int {
  LM_OFF = 0,       // neither recording nor replaying
  LM_PLAYBACK = 1,  // a log is replayed: the engine ignores live input and live cycles
  LM_RECORDING = 2, // the engine writes records
};

// The log format version.
unsigned int currentVersion();

// Records an engine's inputs and snapshots into a LogFile, and replays a LogFile into an engine on
// the caller's thread. The host passes the helper to the engine's helper-taking operations.
class LoggingHelper {
public:
  // The iteration count of a replay that plays every iteration.
  static constexpr int playAllIterations = -1;

  // Both must outlive every replay; neither is owned.
  LoggingHelper(PlaybackListener *listener, PlaybackStatusWrapper *status);
  LoggingHelper(const LoggingHelper &) = delete;
  LoggingHelper &operator=(const LoggingHelper &) = delete;

  // Holds a new recording (numbering from 1) in place of the held file, and returns it. The mode is
  // left as it is: the host sets LM_RECORDING. The last argument is not used.
  LogFile *createFile(std::string venueName, long buildingId, long startingFloorId, std::string platform,
                      std::string deviceName, std::string deviceType, std::string deviceOS, std::string notes,
                      unsigned int unused = 0);
  LoggingMode getLoggingMode() const { return loggingMode; }
  void setLoggingMode(LoggingMode mode) { loggingMode = mode; }
  LogFile *getLogFile() const { return logFile.get(); }

  // ---- Writers: each appends one record numbered by the counter to the held file. Without a held
  // file they write nothing and say so once.
  LogRecord4Algorithm *writeLogRecord4Algorithm(Algorithm *engine); // owned by the file
  void writeLogRecord4Beacons(const beacons::BeaconReadingPtrList *readings);
  void writeLogRecord4Accelerometer(const accelerometer::AccelerometerSensorData &data);
  void writeLogRecord4Accelerometer(const float *xyz);
  void writeLogRecord4Gyroscope(const gyroscope::GyroSensorData &data);
  void writeLogRecord4Gyroscope(const float *xyz);
  void writeLogRecord4Compass(const compass::CompassSensorData &data);
  void writeLogRecord4Compass(float heading);
  void writeLogRecord4DeviceMotion(const heading::DeviceMotionSensorData &data);
  void writeLogRecord4GPSRawEstimate(const GPSSensorData &data);
  void writeLogRecord4CMXRawEstimate(const graph::IndoorLocation &fix);
  void writeLogRecord4MistRawEstimate(const graph::IndoorLocation &fix);
  void writeLogRecord4BerylRawEstimate(const graph::IndoorLocation &fix);
  void writeLogRecord4ZirRawEstimate(const graph::IndoorLocation &fix);
  void writeLogRecord4WiFiRawEstimate(const WiFiSensorData &data);
  void writeLogRecord4HighlightedRoute(const graph::LongList *ids);
  void writeLogRecord4Note(const std::string &note);
  // Top positions are not logged.
  void writeLogRecord4TopPositions(const graph::IndoorLocationList &) {}

  // Mode off, counter 0; the recording passes to the caller.
  [[nodiscard]] std::unique_ptr<LogFile> stopRecording();
  // The held file's text; empty (said once) without a held file.
  std::string logFileToString();

  // Holds a new file read from `contents` and returns it. The wrong-version exception reaches the
  // caller; the helper still holds the file.
  LogFile *parseLog(const std::string &filename, const std::string &contents);

  // Replays `file` into `engine` in real time: each input when the replay clock reaches its time,
  // one cook and run per snapshot once its time has passed. The helper lets go of the file it held
  // (the caller deletes it). A file played to its end starts again from its first iteration; one
  // stopped midway resumes where it stopped. Returns when the replay ends; the mode stays
  // LM_PLAYBACK until stopPlayback. It reads the engine clock: under a virtual clock that nobody moves
  // it waits until the status says stop, so replay there with startVirtualPlayback.
  void startPlayback(LogFile *file, Algorithm *engine, int maxIterations);
  // The same replay on the virtual clock: the clock jumps to each record's time instead of waiting
  // (never backwards), and each snapshot's cook runs with the clock at the snapshot's time.
  void startVirtualPlayback(LogFile *file, Algorithm *engine, helpers::VirtualClock &clock,
                            int maxIterations);
  // One real-time replay step; returns the number of iterations played so far.
  int playNextIteration(LogFile *file, Algorithm *engine);
  // Feeds one input record to the engine: a compass record twice, other inputs once.
  void processSensorReading(const LogRecord *record, Algorithm *engine);
  // The helper lets go of its file without deleting it; counts cleared, mode off.
  void stopPlayback();
  void deinitPlayback() { stopPlayback(); }

  int getCurrentIteration() const { return currentIteration; }
  std::int64_t getIterationsToPlay() const { return iterationsToPlay; }

private:
  LogFile *heldFile();
  void write(std::unique_ptr<LogRecord> record);
  // A record of the payload, numbered by the counter, appended to the held file.
  template <class Record, class Payload> void append(const Payload &payload);
  bool beginPlayback(LogFile *file, Algorithm *engine, int maxIterations);
  // Feeds the inputs due by `replayTime` and runs the iteration once its snapshot is due; with a
  // clock, the clock is moved to each record's time first.
  void playDue(LogFile *file, Algorithm *engine, double replayTime, helpers::VirtualClock *clock);
  void playbackLoop(LogFile *file, Algorithm *engine, helpers::VirtualClock *clock);

  std::unique_ptr<LogFile> logFile;
  unsigned int recordCounter = 0;
  PlaybackListener *playbackListener;
  PlaybackStatusWrapper *playbackStatus;
  int currentIteration = 0;
  std::int64_t iterationsToPlay = 0;
  LoggingMode loggingMode = LM_OFF;
  bool toldNoFile = false;
  int reportedIteration = -1; // the last iteration whose progress line was printed
};

} // namespace algorithm::diagnostic

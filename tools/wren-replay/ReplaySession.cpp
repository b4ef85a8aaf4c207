/*
 * Replays an engine log against a venue directory and writes one CSV row for each cycle played.
 * The constructor reads the log, then the venue, and builds the engine last, as it needs both.
 * play() then joins log and engine through a listener that writes the rows, counts them and keeps
 * the playback error. The same warnings object serves reading, engine set-up and replay, so its
 * limit on shown lines covers them together.
 */
#include "wren-replay/ReplaySession.h"

#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>

#include "wren-replay/BlueDotCsv.h"
#include "wren-replay/LogReading.h"
#include "wren-replay/ReplayEngine.h"
#include "wren-replay/VenueDirectory.h"
#include "wren/diagnostic/LoggingHelper.h"
#include "wren/helpers/Clock.h"

namespace wrenreplay {

namespace {

using algorithm::diagnostic::LogFile;

// Writes the blue dot after each replayed cycle, stamped with the cycle's log time, and tells each
// record the replay skips with its line.
class CsvPlaybackListener : public algorithm::diagnostic::PlaybackListener,
                            public algorithm::diagnostic::PlaybackStatusWrapper {
public:
  CsvPlaybackListener(LogFile &log, algorithm::Algorithm &engine, std::ostream &csv,
                      const std::filesystem::path &logPath, ReplayWarnings &warnings)
      : log_(log), engine_(engine), csv_(csv), logPath_(logPath), warnings_(warnings) {}

  void onIterationPlayed(int iteration) override {
    const double time = log_.getPlaybackIterations()->at(iteration)->getTimestamp();
    csv_ << blueDotCsvRow(time, engine_.getCookedBlueDot()) << '\n';
    ++played_;
  }
  void onPlaybackFinished() override {}
  // Only stored here; play() throws it once the helper has stopped.
  void onPlaybackError(const std::string &message) override { error_ = message; }
  void onRecordSkipped(const algorithm::diagnostic::LogRecord &record, const std::string &reason) override {
    // A skipped algorithm record costs a whole cycle and so a CSV row; the ending of the message
    // tells the two cases apart.
    const bool snapshot = record.getRecordType() == algorithm::diagnostic::LRT_Algorithm;
    warnings_.warn(logPath_.string() + ":" + std::to_string(record.getSourceLine()) + ": " +
                   algorithm::diagnostic::logRecordTag(record.getRecordType()) + " " + reason +
                   (snapshot ? ", engine cycle skipped" : ", record skipped"));
  }
  bool isPlaybackRunning() override { return true; }

  int played() const { return played_; }
  const std::optional<std::string> &error() const { return error_; }

private:
  LogFile &log_;
  algorithm::Algorithm &engine_;
  std::ostream &csv_;
  const std::filesystem::path &logPath_;
  ReplayWarnings &warnings_;
  int played_ = 0;
  std::optional<std::string> error_;
};

RecordingStart recordingStartOf(LogFile &log) {
  return {.venueName = log.getVenueName(),
          .deviceType = log.getDeviceType(),
          .startingFloorId = log.getStartingFloorId()};
}

// The replay's time origin; the engine is built on the virtual clock at that time, in log time.
double replayStartTime(LogFile &log) {
  // The result is dropped: the call is made for its effect on the log, so keep it ahead of the
  // read of firstRecordTimestamp.
  log.getPlaybackIterations();
  // A negative timestamp gives 0.0, while 12.5 stays 12.5.
  return log.firstRecordTimestamp < 0 ? 0.0 : log.firstRecordTimestamp;
}

} // namespace

// Members are initialised in the order of their declaration, so warnings_ must stay declared
// before log_, whose reader writes to it.
ReplaySession::ReplaySession(const ReplayOptions &options, std::ostream &warnings)
    : logPath_(options.logPath), warnings_(warnings), log_(readEngineLog(options.logPath, warnings_)) {
  VenueDocuments venue = readVenueDirectory(options.venueDirectory, warnings_);
  if (!options.realtime) {
    clock_.emplace(replayStartTime(*log_));
  }
  engine_ =
      std::make_unique<ReplayEngine>(std::move(venue), options.providers, recordingStartOf(*log_), warnings_);
}

// The engine goes before the clock it reads and the log it was fed from.
ReplaySession::~ReplaySession() { engine_.reset(); }

int ReplaySession::play(std::ostream &csv) {
  csv << kBlueDotCsvHeader << '\n';
  CsvPlaybackListener listener(*log_, engine_->engine(), csv, logPath_, warnings_);
  using algorithm::diagnostic::LoggingHelper;
  // The one listener fills both roles, playback events and running status.
  LoggingHelper helper(&listener, &listener);
  if (clock_) {
    helper.startVirtualPlayback(log_.get(), &engine_->engine(), *clock_, LoggingHelper::playAllIterations);
  } else {
    helper.startPlayback(log_.get(), &engine_->engine(), LoggingHelper::playAllIterations);
  }
  helper.stopPlayback();
  if (listener.error()) {
    throw std::runtime_error("replay did not start: " + *listener.error());
  }
  // finish() comes before the next warning because it resets the count: after 25 warnings it
  // reports 5 more, and the line about an empty replay is then number 1 and still shown.
  warnings_.finish();
  if (listener.played() == 0) {
    warnings_.warn(logPath_.string() + ": no engine cycle was replayed; the CSV holds its header only");
  }
  return listener.played();
}

} // namespace wrenreplay

/*
 * Replays a recorded log through an engine and writes one CSV row of the engine's blue dot per
 * played cycle. The constructor reads the log and the venue, sets up the clock, then builds the
 * engine. play() hands log and engine to the logging helper, which calls back into a listener that
 * writes the rows and keeps the count and any error. Whether the clock exists decides between
 * virtual and real-time playback.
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

// Writes the blue dot after each replayed cycle, stamped with the cycle's log time.
class CsvPlaybackListener : public algorithm::diagnostic::PlaybackListener,
                            public algorithm::diagnostic::PlaybackStatusWrapper {
public:
  CsvPlaybackListener(LogFile &log, algorithm::Algorithm &engine, std::ostream &csv)
      : log_(log), engine_(engine), csv_(csv) {}

  void onIterationPlayed(int iteration) override {
    const double time = log_.getPlaybackIterations()->at(iteration)->getTimestamp();
    csv_ << blueDotCsvRow(time, engine_.getCookedBlueDot()) << '\n';
    ++played_;
  }
  void onPlaybackFinished() override {}
  void onPlaybackError(const std::string &message) override { error_ = message; }
  bool isPlaybackRunning() override { return true; }

  int played() const { return played_; }
  const std::optional<std::string> &error() const { return error_; }

private:
  LogFile &log_;
  algorithm::Algorithm &engine_;
  std::ostream &csv_;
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
  // The returned iterations are dropped here; the call stands before the read of
  // firstRecordTimestamp, and the two must stay in this order.
  log.getPlaybackIterations();
  // A negative first timestamp counts as none and gives origin 0.0, so -1 becomes 0.0 while 12.5
  // stays 12.5.
  return log.firstRecordTimestamp < 0 ? 0.0 : log.firstRecordTimestamp;
}

} // namespace

ReplaySession::ReplaySession(const ReplayOptions &options, std::ostream &warnings)
    : log_(readEngineLog(options.logPath, warnings)) {
  VenueDocuments venue = readVenueDirectory(options.venueDirectory);
  if (!options.realtime) {
    // The clock has to exist before the engine is built below. A real-time replay leaves it empty,
    // and play() later tests exactly that.
    clock_.emplace(replayStartTime(*log_));
  }
  engine_ = std::make_unique<ReplayEngine>(std::move(venue), options.providers, recordingStartOf(*log_));
}

// The engine goes before the clock it reads and the log it was fed from.
ReplaySession::~ReplaySession() { engine_.reset(); }

int ReplaySession::play(std::ostream &csv) {
  csv << kBlueDotCsvHeader << '\n';
  CsvPlaybackListener listener(*log_, engine_->engine(), csv);
  using algorithm::diagnostic::LoggingHelper;
  // The listener is passed twice because it implements both interfaces the helper wants, the
  // playback events and the running status.
  LoggingHelper helper(&listener, &listener);
  if (clock_) {
    helper.startVirtualPlayback(log_.get(), &engine_->engine(), *clock_, LoggingHelper::playAllIterations);
  } else {
    helper.startPlayback(log_.get(), &engine_->engine(), LoggingHelper::playAllIterations);
  }
  helper.stopPlayback();
  // The callback only stores the message, so the failure becomes an exception here, after the CSV
  // header has already been written.
  if (listener.error()) {
    throw std::runtime_error("replay did not start: " + *listener.error());
  }
  return listener.played();
}

} // namespace wrenreplay

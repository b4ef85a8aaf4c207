#pragma once

#include <string>

namespace algorithm::diagnostic {

class LogRecord;

// What a host hears of a replay; every call comes on the thread that runs the replay.
class PlaybackListener {
public:
  virtual ~PlaybackListener() = default;
  // One engine cycle of the replay has run; `iteration` is its index, from 0.
  virtual void onIterationPlayed(int iteration) = 0;
  // The replay loop has ended: every iteration played, or the host said stop.
  virtual void onPlaybackFinished() = 0;
  // The replay did not start.
  virtual void onPlaybackError(const std::string &message) = 0;
  // The replay passed over a record it cannot place in time, for `reason`: an input is not fed, and
  // the cycle of a snapshot is not run.
  virtual void onRecordSkipped(const LogRecord & /*record*/, const std::string & /*reason*/) {}
};

// Asked before every replay step: true while the replay shall go on.
class PlaybackStatusWrapper {
public:
  virtual ~PlaybackStatusWrapper() = default;
  virtual bool isPlaybackRunning() = 0;
};

} // namespace algorithm::diagnostic

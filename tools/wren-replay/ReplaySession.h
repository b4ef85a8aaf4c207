#pragma once

#include <filesystem>
#include <iosfwd>
#include <memory>
#include <optional>

#include "wren-replay/ReplayEngine.h"
#include "wren-replay/ReplayOptions.h"
#include "wren-replay/ReplayWarnings.h"
#include "wren/diagnostic/LogFile.h"
#include "wren/helpers/Clock.h"

namespace wrenreplay {

// One replay of a log on a venue: built from the options (all input read and checked, the engine set
// up), then played once.
class ReplaySession {
public:
  // Tells on `warnings` each log line and venue element skipped while reading, and each record that
  // the replay skips. Throws std::runtime_error for bad input; the message names the file.
  ReplaySession(const ReplayOptions &options, std::ostream &warnings);
  ~ReplaySession();
  ReplaySession(const ReplaySession &) = delete;
  ReplaySession &operator=(const ReplaySession &) = delete;

  // Writes the CSV header, then one row per engine cycle; tells when no cycle was played. Returns the
  // number of cycles played. Throws std::runtime_error when the replay cannot start.
  int play(std::ostream &csv);

  ReplayEngine &engine() { return *engine_; }

private:
  std::filesystem::path logPath_;
  ReplayWarnings warnings_;
  std::unique_ptr<algorithm::diagnostic::LogFile> log_;
  std::optional<algorithm::helpers::VirtualClock> clock_; // none for a real-time replay
  std::unique_ptr<ReplayEngine> engine_;
};

} // namespace wrenreplay

/*
 * Loads the whole log into memory, lets the engine's LogFile parse it, and turns what the parser
 * finds into either an exception that names the path or one warning for each bad line.
 */
#include "wren-replay/LogReading.h"

#include <stdexcept>
#include <string>

#include "wren-replay/ReplayWarnings.h"
#include "wren-replay/VenueDirectory.h"

namespace wrenreplay {

std::unique_ptr<algorithm::diagnostic::LogFile> readEngineLog(const std::filesystem::path &path,
                                                              ReplayWarnings &warnings) {
  const std::string contents = readTextFile(path);
  std::unique_ptr<algorithm::diagnostic::LogFile> log;
  try {
    log = std::make_unique<algorithm::diagnostic::LogFile>(path.filename().string(), contents);
  } catch (const std::exception &error) {
    // The parser was given the file name alone, so the full path is put in front of its message
    // here.
    throw std::runtime_error(path.string() + ": " + error.what());
  }
  // Checked before the line faults, so a log of another version throws without warnings about its
  // lines.
  if (log->getLogFileVersion() != algorithm::diagnostic::kLogFileVersion) {
    throw std::runtime_error(path.string() + ": not an engine log of version " +
                             std::to_string(algorithm::diagnostic::kLogFileVersion));
  }
  for (const algorithm::diagnostic::LogLineFault &fault : log->getLineFaults()) {
    warnings.warn(path.string() + ":" + std::to_string(fault.line) + ": " + fault.reason + ", line skipped");
  }
  return log;
}

} // namespace wrenreplay

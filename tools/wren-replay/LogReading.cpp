#include "wren-replay/LogReading.h"

#include <ostream>
#include <ranges>
#include <stdexcept>
#include <string_view>

#include "wren-replay/VenueDirectory.h"
#include "wren/diagnostic/LogRecord.h"

namespace wrenreplay {

namespace {

constexpr std::size_t kHeaderLines = 9; // the header lines come first, comment lines aside

bool isComment(std::string_view line) { return line.starts_with("//"); }

// The blank line and the column titles after the header are no records, and no faults either.
bool isLayoutLine(std::string_view line) { return line.empty() || line.front() == ' '; }

} // namespace

std::vector<std::size_t> unreadableLogLines(const std::string &contents) {
  std::vector<std::size_t> unreadable;
  std::size_t lineNumber = 0;
  std::size_t counted = 0; // lines that count for the header, as the log file counts them
  for (const auto piece : std::views::split(contents, '\n')) {
    const std::string_view line(piece.begin(), piece.end());
    ++lineNumber;
    if (isComment(line) || ++counted <= kHeaderLines || isLayoutLine(line)) {
      continue;
    }
    if (algorithm::diagnostic::LogRecord::LogRecordFactory(std::string(line)) == nullptr) {
      unreadable.push_back(lineNumber);
    }
  }
  return unreadable;
}

std::unique_ptr<algorithm::diagnostic::LogFile> readEngineLog(const std::filesystem::path &path,
                                                              std::ostream &warnings) {
  const std::string contents = readTextFile(path);
  std::unique_ptr<algorithm::diagnostic::LogFile> log;
  try {
    log = std::make_unique<algorithm::diagnostic::LogFile>(path.filename().string(), contents);
  } catch (const std::exception &error) {
    throw std::runtime_error(path.string() + ": " + error.what());
  }
  if (log->getLogFileVersion() != algorithm::diagnostic::kLogFileVersion) {
    throw std::runtime_error(path.string() + ": not an engine log of version " +
                             std::to_string(algorithm::diagnostic::kLogFileVersion));
  }
  for (const std::size_t line : unreadableLogLines(contents)) {
    warnings << path.string() << ":" << line << ": not a log record, line skipped\n";
  }
  return log;
}

} // namespace wrenreplay

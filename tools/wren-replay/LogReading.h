#pragma once

#include <cstddef>
#include <filesystem>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "wren/diagnostic/LogFile.h"

namespace wrenreplay {

// The line numbers (from 1, as an editor counts them) of the record lines that hold no log record
// the engine can read; the log file skips them.
std::vector<std::size_t> unreadableLogLines(const std::string &contents);

// Reads an engine log file of the current version. Each unreadable record line is reported on
// `warnings` with its line number and skipped. Throws std::runtime_error for a file that cannot be
// read or a log of another version.
std::unique_ptr<algorithm::diagnostic::LogFile> readEngineLog(const std::filesystem::path &path,
                                                              std::ostream &warnings);

} // namespace wrenreplay

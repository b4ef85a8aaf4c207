#pragma once

#include <filesystem>
#include <memory>

#include "wren/diagnostic/LogFile.h"

namespace wrenreplay {

class ReplayWarnings;

// Reads an engine log file of the current version. Each record line that gives no record (not a
// record at all, or cut short) is reported on `warnings` with its line number and skipped. Throws
// std::runtime_error for a file that cannot be read or a log of another version.
std::unique_ptr<algorithm::diagnostic::LogFile> readEngineLog(const std::filesystem::path &path,
                                                              ReplayWarnings &warnings);

} // namespace wrenreplay

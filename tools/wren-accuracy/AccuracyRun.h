#pragma once

#include <ostream>

#include "wren-accuracy/CommandLine.h"

namespace accuracy {

// Exit statuses of the program.
inline constexpr int EXIT_BAD_INPUT = 1;
inline constexpr int EXIT_LIMIT_MISSED = 3;

// Measures every walk of the command line, writes the maps when asked, prints the table and the aims
// to `out`, and returns 0, or EXIT_LIMIT_MISSED when a limit of the command line is missed (saying so
// on `err`). Throws std::runtime_error for unreadable input.
int runAccuracy(const CommandLine &line, std::ostream &out, std::ostream &err);

} // namespace accuracy

#pragma once

#include <optional>
#include <string>
#include <vector>

namespace accuracy {

struct WalkFiles {
  std::string name; // also names the walk's map, NAME.svg
  std::string venueDirectory;
  std::string truthPath;
  std::string dotsPath;
};

struct CommandLine {
  std::vector<WalkFiles> walks;
  std::string svgDirectory; // empty: no maps
  // Limits that make the program fail; unset ones are not checked.
  std::optional<double> maxMedian;
  std::optional<double> minFloorRight;
};

// The usage text, for --help and errors.
std::string usage();

// Throws std::invalid_argument with a message for a bad command line. A `--venue` holds for the
// walks after it.
CommandLine parseCommandLine(const std::vector<std::string> &arguments);

} // namespace accuracy

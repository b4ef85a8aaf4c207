/*
 * Turns the program's arguments into a CommandLine, or throws std::invalid_argument with a message
 * that quotes the offending option or name. One pass goes from left to right and keeps the latest
 * venue, which is copied into each walk that follows. Values are checked as they are read; only
 * the need for at least one walk waits until the end.
 */
#include "wren-accuracy/CommandLine.h"

#include <charconv>
#include <cmath>
#include <stdexcept>

namespace accuracy {
namespace {

// from_chars stops at the first character it cannot use, so the end check is what rejects "4m". It
// also parses "inf" and "nan", which the finite check turns away.
double limitValue(const std::string &option, const std::string &text) {
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size() || !std::isfinite(value) ||
      value < 0) {
    throw std::invalid_argument(option + " takes a number of at least 0, not \"" + text + "\"");
  }
  return value;
}

// A walk's name becomes a file name in the map directory, so it may not reach outside it.
void requireSafeName(const std::string &name) {
  // The character list has no slash or backslash, and the ban on a leading dot also rules out
  // "..".
  const bool plain = !name.empty() && name.front() != '.' &&
                     name.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                            "abcdefghijklmnopqrstuvwxyz"
                                            "0123456789._-") == std::string::npos;
  if (!plain) {
    throw std::invalid_argument("walk name \"" + name +
                                "\" must be letters, digits, '.', '_' or '-' and not start with '.'");
  }
}

} // namespace

std::string usage() {
  return "usage: wren-accuracy [--svg-dir DIR] [--max-median METRES] [--min-floor-right PERCENT]\n"
         "                     --venue DIR --walk NAME TRUTH.csv DOTS.csv [--walk ...] [--venue DIR --walk "
         "...]\n"
         "Compares each walk's blue dots (the replay's CSV) with its truth CSV and prints the figures per "
         "walk\n"
         "and pooled. --venue names the venue directory of the walks that follow it; --svg-dir writes a map\n"
         "NAME.svg per walk. With --max-median or --min-floor-right, exits with status 3 when the pooled\n"
         "figure misses the limit.\n";
}

CommandLine parseCommandLine(const std::vector<std::string> &arguments) {
  CommandLine line;
  std::string venue;
  // Leaves i on the last value taken and returns the first, so the loop's own increment moves on
  // to the next option. With --walk at index 2 and three values, i becomes 5 and the result is
  // argument 3.
  auto valueOf = [&arguments](std::size_t &i, std::size_t count) {
    if (i + count >= arguments.size()) {
      throw std::invalid_argument(arguments[i] + " needs " + std::to_string(count) +
                                  (count == 1 ? " value" : " values"));
    }
    i += count;
    return arguments[i - count + 1];
  };
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    // Refers to the element itself, so it still names the option after valueOf has moved i.
    const std::string &option = arguments[i];
    if (option == "--venue") {
      venue = valueOf(i, 1);
    } else if (option == "--svg-dir") {
      line.svgDirectory = valueOf(i, 1);
    } else if (option == "--max-median") {
      line.maxMedian = limitValue(option, valueOf(i, 1));
    } else if (option == "--min-floor-right") {
      line.minFloorRight = limitValue(option, valueOf(i, 1));
    } else if (option == "--walk") {
      if (venue.empty()) {
        throw std::invalid_argument("--walk needs a --venue before it");
      }
      WalkFiles walk;
      walk.name = valueOf(i, 3);
      // valueOf has moved i to the third value, so the truth path is one before it.
      walk.truthPath = arguments[i - 1];
      walk.dotsPath = arguments[i];
      walk.venueDirectory = venue;
      requireSafeName(walk.name);
      // Two walks of one name would share one map file.
      for (const WalkFiles &earlier : line.walks) {
        if (earlier.name == walk.name) {
          throw std::invalid_argument("walk name \"" + walk.name + "\" given twice");
        }
      }
      line.walks.push_back(walk);
    } else {
      throw std::invalid_argument("unknown option \"" + option + "\"");
    }
  }
  if (line.walks.empty()) {
    throw std::invalid_argument("no --walk given");
  }
  return line;
}

} // namespace accuracy

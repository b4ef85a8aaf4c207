/*
 * Turns the command line into a checked set of options. One pass over the arguments handles flags
 * first, then takes each remaining option together with the argument after it, parses the value
 * strictly and tests its range. The first problem ends the parse with an exception naming the
 * option or argument; whether an output directory was given can only be judged after the pass.
 */
#include "SimOptions.h"

#include <charconv>
#include <cmath>
#include <stdexcept>
#include <type_traits>

#include "SimVenue.h"
#include "wren/helpers/NumberFormat.h"

namespace algorithm::sim {
namespace {

// Accepts a value only if the whole text is the number: "12x" stops at the x and is refused, as
// are leading spaces and a plus sign. A minus sign is refused for unsigned types, and a number too
// large for the type gets the same "not a number" message.
template <class Number> Number parseNumber(const std::string &option, const std::string &text) {
  Number value{};
  const char *end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  if (text.empty() || error != std::errc() || stop != end) {
    throw std::invalid_argument(option + ": not a number: '" + text + "'");
  }
  if constexpr (std::is_floating_point_v<Number>) {
    // from_chars reads "nan" and "inf" as valid numbers. NaN must be stopped here, because both
    // comparisons in requireWithin() are false for it and it would pass as in range.
    if (!std::isfinite(value)) {
      throw std::invalid_argument(option + ": not a finite number: '" + text + "'");
    }
  }
  return value;
}

template <class Number> std::string text(Number value) {
  if constexpr (std::is_floating_point_v<Number>) {
    return helpers::formatSignificant(value, 6);
  } else {
    return std::to_string(value);
  }
}

// Both bounds are allowed values. The three numbers share one template type, so the bounds must be
// written in the type of the option, 10.0 for a double and 1 for an int.
template <class Number> void requireWithin(const std::string &option, Number value, Number low, Number high) {
  if (value < low || value > high) {
    throw std::invalid_argument(option + " must lie between " + text(low) + " and " + text(high) + ", not " +
                                text(value));
  }
}

} // namespace

std::string simUsage() {
  return "usage: wren-sim --out DIR [--seed N] [--walks N] [--duration SECONDS] [--radio-noise DB]\n"
         "                [--sensor-noise SCALE] [--beacons-per-floor N] [--survey-spacing M] [--bundle]\n"
         "Writes a simulated venue to DIR/venue and walks through it to DIR/walks/walk-NN.log\n"
         "(engine logs) and DIR/walks/walk-NN.truth.csv (time,latitude,longitude,floorId).\n"
         "--bundle also writes the venue as an SDK venue bundle to DIR/bundle and each walk as an SDK\n"
         "sensor recording to DIR/recordings/walk-NN.\n";
}

SimOptions parseSimOptions(const std::vector<std::string> &arguments) {
  SimOptions options;
  bool haveOut = false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string &option = arguments[i];
    // Help does not end the parse: a bad argument after it still throws. It only lifts the demand
    // for --out at the end.
    if (option == "--help" || option == "-h") {
      options.help = true;
      continue;
    }
    if (option == "--bundle") {
      options.bundle = true;
      continue;
    }
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    // An argument with a single dash, such as "-x", counts as stray.
    if (option.rfind("--", 0) != 0) {
      throw std::invalid_argument("unexpected argument '" + option + "'");
    }
    // This comes before the option name is looked up, so an unknown option standing last is
    // reported as needing a value.
    if (i + 1 >= arguments.size()) {
      throw std::invalid_argument(option + " needs a value");
    }
    // Moves the loop past the value. The value is taken whatever it looks like: in "--out
    // --bundle" the directory is "--bundle" and the flag stays unset. An option given twice keeps
    // its last value.
    const std::string &value = arguments[++i];
    if (option == "--out") {
      if (value.empty()) {
        throw std::invalid_argument("--out needs a directory");
      }
      options.out = value;
      haveOut = true;
    } else if (option == "--seed") {
      options.seed = parseNumber<std::uint64_t>(option, value);
    } else if (option == "--walks") {
      options.walks = parseNumber<int>(option, value);
      requireWithin(option, options.walks, 1, 99);
    } else if (option == "--duration") {
      options.duration = parseNumber<double>(option, value);
      requireWithin(option, options.duration, 10.0, 3600.0);
    } else if (option == "--radio-noise") {
      options.radioNoise = parseNumber<double>(option, value);
      requireWithin(option, options.radioNoise, 0.0, 20.0);
    } else if (option == "--sensor-noise") {
      options.sensorNoise = parseNumber<double>(option, value);
      requireWithin(option, options.sensorNoise, 0.0, 10.0);
    } else if (option == "--beacons-per-floor") {
      options.beaconsPerFloor = parseNumber<int>(option, value);
      requireWithin(option, options.beaconsPerFloor, SimVenue::kMinBeaconsPerFloor,
                    SimVenue::kMaxBeaconsPerFloor);
    } else if (option == "--survey-spacing") {
      options.surveySpacing = parseNumber<double>(option, value);
      requireWithin(option, options.surveySpacing, SimVenue::kMinSurveySpacing, SimVenue::kMaxSurveySpacing);
    } else {
      throw std::invalid_argument("unknown option " + option);
    }
  }
  // Tracked by a flag of its own and tested after the loop, so --out may stand anywhere among the
  // arguments.
  if (!haveOut && !options.help) {
    throw std::invalid_argument("--out DIR is required");
  }
  return options;
}

} // namespace algorithm::sim

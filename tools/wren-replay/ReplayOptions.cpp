/*
 * Turns the command line into a ReplayOptions in one pass from left to right, throwing at the
 * first fault it meets. Whether the venue and the log were given is checked only after the pass,
 * so options may come in any order. The value of --providers goes through parseProviderNames,
 * which looks up each name in the engine's own table and joins the bits.
 */
#include "wren-replay/ReplayOptions.h"

#include <stdexcept>

#include "wren/helpers/NameTables.h"

namespace wrenreplay {

using algorithm::settings::EstimatedLocationProviderType;

namespace {

EstimatedLocationProviderType providerOfName(std::string_view name) {
  for (const algorithm::helpers::BitmapDecodeData &bit : algorithm::helpers::EstimatedLocationProviderMap) {
    // Skipping zero entries keeps the name of the empty mask from being accepted as a provider.
    if (bit.value != 0 && bit.name == name) {
      return static_cast<EstimatedLocationProviderType>(bit.value);
    }
  }
  throw std::invalid_argument("unknown provider name \"" + std::string(name) + "\"");
}

} // namespace

EstimatedLocationProviderType parseProviderNames(std::string_view names) {
  EstimatedLocationProviderType providers = algorithm::settings::None;
  while (true) {
    const std::size_t comma = names.find(',');
    // Without a comma, substr takes the whole rest. "Beryl,Audit" gives Beryl, then Audit;
    // "Beryl," leaves an empty last name, which the lookup refuses.
    providers = providers | providerOfName(names.substr(0, comma));
    if (comma == std::string_view::npos) {
      return providers;
    }
    names.remove_prefix(comma + 1);
  }
}

ReplayOptions parseReplayOptions(std::span<const std::string> arguments) {
  ReplayOptions options;
  bool haveVenue = false;
  bool haveLog = false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string &option = arguments[i];
    if (option == "--realtime") {
      options.realtime = true;
      continue;
    }
    // Checked before the value, so an unknown option at the end of the line is called unknown
    // rather than short of a value.
    if (option != "--venue" && option != "--log" && option != "--out" && option != "--providers") {
      throw std::invalid_argument("unknown option \"" + option + "\"");
    }
    if (i + 1 == arguments.size() || arguments[i + 1].empty()) {
      throw std::invalid_argument("option " + option + " needs a value");
    }
    // Advancing i here keeps the loop from reading the value as an option. If an option is
    // repeated, the last value wins.
    const std::string &value = arguments[++i];
    if (option == "--venue") {
      options.venueDirectory = value;
      haveVenue = true;
    } else if (option == "--log") {
      options.logPath = value;
      haveLog = true;
    } else if (option == "--out") {
      options.outPath = value;
    } else {
      options.providers = parseProviderNames(value);
    }
  }
  if (!haveVenue || !haveLog) {
    // When both are missing, the venue is the one reported.
    throw std::invalid_argument(haveVenue ? "option --log is missing" : "option --venue is missing");
  }
  return options;
}

} // namespace wrenreplay

#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "wren/settings/Enumerations.h"

namespace wrenreplay {

inline constexpr const char *kUsage =
    "usage: wren-replay --venue DIR --log FILE [--out FILE.csv] [--providers Beryl,Audit] [--realtime]";

struct ReplayOptions {
  std::string venueDirectory;
  std::string logPath;
  std::optional<std::string> outPath; // standard output when empty
  algorithm::settings::EstimatedLocationProviderType providers =
      algorithm::settings::Beryl | algorithm::settings::Audit;
  bool realtime = false; // replay at the pace of the recording instead of on the virtual clock
};

// Reads the command line (without the program name). Throws std::invalid_argument naming the fault
// for an unknown option, a missing value or option, or an unknown provider name.
ReplayOptions parseReplayOptions(std::span<const std::string> arguments);

// The provider bits of a comma-separated list of the engine's provider names ("Beryl,Audit").
// Throws std::invalid_argument for an unknown or empty name.
algorithm::settings::EstimatedLocationProviderType parseProviderNames(std::string_view names);

} // namespace wrenreplay

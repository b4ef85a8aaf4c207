#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "lxlocation/platform/Paths.h"

namespace lxlocation::desktop {

// The XDG base directories: $XDG_CACHE_HOME and $XDG_CONFIG_HOME, or ~/.cache and ~/.config when unset
// or not absolute (a relative value is ignored, as the XDG rules say). Read from the environment at
// construction; a host may give its own values instead.
class XdgPaths : public Paths {
public:
  XdgPaths();
  XdgPaths(std::filesystem::path caches, std::filesystem::path config);
  std::filesystem::path cachesDirectory() const override { return caches_; }
  std::filesystem::path configDirectory() const override { return config_; }

  // The directory an XDG variable names, given its value and the home directory.
  static std::filesystem::path resolve(const char *value, const char *home, const char *fallbackBelowHome);

private:
  std::filesystem::path caches_;
  std::filesystem::path config_;
};

} // namespace lxlocation::desktop

/*
 * Picks the cache and configuration directories from the environment, falling back to a folder
 * below the home directory.
 */
#include "lxlocation/platform/desktop/XdgPaths.h"

#include <cstdlib>
#include <utility>

#include <pwd.h>
#include <unistd.h>

namespace lxlocation::desktop {
namespace fs = std::filesystem;
namespace {

const char *homeDirectory() {
  if (const char *home = std::getenv("HOME"); home != nullptr && home[0] == '/') {
    return home;
  }
  // The user database helps when HOME is unset or relative.
  if (const passwd *entry = ::getpwuid(::getuid()); entry != nullptr && entry->pw_dir != nullptr) {
    return entry->pw_dir;
  }
  return "/tmp";
}

} // namespace

// With home "/home/u" and fallback ".cache", a null, empty or relative value gives
// "/home/u/.cache", while "/var/c" is taken as it is.
fs::path XdgPaths::resolve(const char *value, const char *home, const char *fallbackBelowHome) {
  if (value != nullptr && value[0] == '/') {
    return fs::path(value);
  }
  return fs::path(home) / fallbackBelowHome;
}

XdgPaths::XdgPaths()
    : caches_(resolve(std::getenv("XDG_CACHE_HOME"), homeDirectory(), ".cache")),
      config_(resolve(std::getenv("XDG_CONFIG_HOME"), homeDirectory(), ".config")) {}

XdgPaths::XdgPaths(fs::path caches, fs::path config)
    : caches_(std::move(caches)), config_(std::move(config)) {}

} // namespace lxlocation::desktop

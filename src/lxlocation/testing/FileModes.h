#pragma once

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>

#include <sys/stat.h>

namespace lxlocation::testing {

// Sets the process's umask while it lives (the usual 022 of a desktop session, say).
class ScopedUmask {
public:
  explicit ScopedUmask(mode_t mask) : previous_(::umask(mask)) {}
  ~ScopedUmask() { ::umask(previous_); }
  ScopedUmask(const ScopedUmask &) = delete;
  ScopedUmask &operator=(const ScopedUmask &) = delete;

private:
  mode_t previous_;
};

// The permission bits of `root` and of everything below it that is not private to the user (a
// directory not 0700, a file not 0600), by path; empty when all is private.
inline std::map<std::string, std::string> entriesNotPrivate(const std::filesystem::path &root) {
  namespace fs = std::filesystem;
  std::map<std::string, std::string> found;
  const auto check = [&found](const fs::path &path) {
    struct stat status {};
    if (::lstat(path.c_str(), &status) != 0) {
      return;
    }
    const mode_t bits = status.st_mode & 07777;
    const mode_t expected = S_ISDIR(status.st_mode) ? 0700 : 0600;
    if (bits != expected) {
      char text[8];
      std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(bits));
      found[path.string()] = text;
    }
  };
  check(root);
  if (!fs::is_directory(root)) {
    return found;
  }
  for (const auto &entry : fs::recursive_directory_iterator(root)) {
    check(entry.path());
  }
  return found;
}

} // namespace lxlocation::testing

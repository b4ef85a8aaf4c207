/*
 * Writes files through a temporary neighbour and a rename, and reads them back whole, using POSIX
 * calls directly because it needs exclusive creation and fsync. The order is the guarantee: write,
 * flush, close, rename, then flush the directory. A failure before or at the rename removes the
 * temporary file and leaves the target as it was.
 */
#include "lxlocation/platform/desktop/AtomicFile.h"

#include <cerrno>
#include <random>
#include <system_error>

#include <fcntl.h>
#include <unistd.h>

namespace lxlocation::desktop {
namespace fs = std::filesystem;
namespace {

// One write may take only part of the bytes, so the view shrinks by what was written until it is
// empty. A call interrupted by a signal is repeated.
bool writeAll(int descriptor, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(descriptor, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) {
        continue;
      }
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

// Flushes the directory entry, so that the rename itself can survive a power loss. This is best
// effort: a failure is not reported.
void syncDirectory(const fs::path &directory) {
  const int descriptor = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (descriptor >= 0) {
    ::fsync(descriptor);
    ::close(descriptor);
  }
}

} // namespace

bool writeFileAtomically(const fs::path &path, std::string_view bytes,
                         const std::function<void()> &beforeRename) {
  std::error_code error;
  // An error here is not checked, because opening the temporary file then fails and reports it.
  fs::create_directories(path.parent_path(), error);
  static thread_local std::mt19937_64 random(std::random_device{}());
  // A fresh name each time; a file left by a crashed writer (or by a forked copy of this process, whose
  // generator repeats ours) is stepped around.
  fs::path temporary;
  int descriptor = -1;
  for (int attempt = 0; attempt < 8 && descriptor < 0; ++attempt) {
    // Being in the same directory keeps the rename within one file system, where it replaces the
    // target in one step. For "a.json" and process 42 the name is ".a.json.tmp-42-" and a random
    // number.
    temporary = path.parent_path() / ("." + path.filename().string() + ".tmp-" + std::to_string(::getpid()) +
                                      "-" + std::to_string(random()));
    // O_EXCL refuses an existing file, and only that refusal leads to another try. The mode 0600
    // carries over to the final file, so only its owner can read it.
    descriptor = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (descriptor < 0 && errno != EEXIST) {
      return false;
    }
  }
  if (descriptor < 0) {
    return false;
  }
  const bool written = writeAll(descriptor, bytes) && ::fsync(descriptor) == 0;
  const bool closed = ::close(descriptor) == 0;
  if (!written || !closed) {
    fs::remove(temporary, error);
    return false;
  }
  if (beforeRename) {
    beforeRename();
  }
  if (::rename(temporary.c_str(), path.c_str()) != 0) {
    fs::remove(temporary, error);
    return false;
  }
  syncDirectory(path.parent_path());
  return true;
}

// An empty file gives an empty string, not nullopt. If a read fails midway, the part already read
// is discarded.
std::optional<std::string> readFile(const fs::path &path) {
  const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (descriptor < 0) {
    return std::nullopt;
  }
  std::string content;
  char buffer[16384];
  while (true) {
    const ssize_t got = ::read(descriptor, buffer, sizeof buffer);
    if (got < 0) {
      if (errno == EINTR) {
        continue;
      }
      ::close(descriptor);
      return std::nullopt;
    }
    if (got == 0) {
      break;
    }
    content.append(buffer, static_cast<std::size_t>(got));
  }
  ::close(descriptor);
  return content;
}

} // namespace lxlocation::desktop

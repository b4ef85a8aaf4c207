/*
 * Replaces a file by writing a uniquely named sibling, flushing it and renaming it over the
 * target, and reads files whole, all on raw POSIX descriptors. The writer puts its process id into
 * the sibling's name, and the stale sweep parses that id back to learn whether the writer has
 * died, so both depend on one name format. System causes travel through errno, which the writer
 * captures before it closes or removes anything.
 */
#include "lxlocation/platform/desktop/AtomicFile.h"

#include <cerrno>
#include <charconv>
#include <random>
#include <system_error>
#include <vector>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include "lxlocation/platform/PrivateFiles.h"

namespace lxlocation::desktop {
namespace fs = std::filesystem;
namespace {

// ".<name>.tmp-": the temporary files of `path` begin so; the writer's process id and a random number
// follow.
std::string temporaryPrefix(const fs::path &path) { return "." + path.filename().string() + ".tmp-"; }

// The process that wrote a temporary file, when its name (after the prefix) is "<pid>-<digits>".
std::optional<pid_t> writerOf(std::string_view rest) {
  pid_t pid = 0;
  const auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), pid);
  // An id of zero or below must not get through, since kill would take it for a process group.
  // "812-77" passes with `end` at the dash; "812", "812-" and "0-77" do not.
  if (error != std::errc() || pid <= 0 || end == rest.data() + rest.size() || *end != '-' ||
      end + 1 == rest.data() + rest.size()) {
    return std::nullopt;
  }
  for (const char *c = end + 1; c != rest.data() + rest.size(); ++c) {
    if (*c < '0' || *c > '9') {
      return std::nullopt;
    }
  }
  return pid;
}

// A process that may not be signalled (another user's) still runs.
bool isRunning(pid_t pid) { return ::kill(pid, 0) == 0 || errno != ESRCH; }

// Makes the rename itself durable: without it a power loss could bring the old directory entry
// back. A failure is not reported, as the new content is already in place by then.
void syncDirectory(const fs::path &directory) {
  const int descriptor = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (descriptor >= 0) {
    ::fsync(descriptor);
    ::close(descriptor);
  }
}

} // namespace

bool writeAll(int descriptor, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(descriptor, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) {
        continue;
      }
      return false;
    }
    // A write may take only part of what it is given: of 10 bytes with 4 taken, the next pass
    // offers the other 6.
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

bool writeFileAtomically(const fs::path &path, std::string_view bytes,
                         const std::function<void()> &beforeRename, std::error_code *failure) {
  const auto fail = [failure](std::error_code cause) {
    if (failure != nullptr) {
      *failure = cause;
    }
    return false;
  };
  std::error_code error;
  if (const auto created = createPrivateDirectories(path.parent_path())) {
    return fail(created);
  }
  static thread_local std::mt19937_64 random(std::random_device{}());
  // A fresh name each time; a file left by a crashed writer (or by a forked copy of this process, whose
  // generator repeats ours) is stepped around.
  fs::path temporary;
  int descriptor = -1;
  for (int attempt = 0; attempt < 8 && descriptor < 0; ++attempt) {
    temporary = path.parent_path() /
                (temporaryPrefix(path) + std::to_string(::getpid()) + "-" + std::to_string(random()));
    // O_EXCL makes a name already in use fail with EEXIST instead of opening another writer's
    // file. Only that error is worth a new name; a full disk or a forbidden directory would fail
    // again.
    descriptor = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (descriptor < 0 && errno != EEXIST) {
      return fail({errno, std::system_category()});
    }
  }
  if (descriptor < 0) {
    return fail(std::make_error_code(std::errc::file_exists));
  }
  bool written = writeAll(descriptor, bytes) && ::fsync(descriptor) == 0;
  // errno must be read here, before close can overwrite it.
  std::error_code cause{written ? 0 : errno, std::system_category()};
  // close can report a write error that came late. When the write had failed already, its earlier
  // cause is kept.
  if (::close(descriptor) != 0 && written) {
    written = false;
    cause = {errno, std::system_category()};
  }
  if (!written) {
    fs::remove(temporary, error);
    return fail(cause);
  }
  if (beforeRename) {
    beforeRename();
  }
  if (::rename(temporary.c_str(), path.c_str()) != 0) {
    cause = {errno, std::system_category()};
    fs::remove(temporary, error);
    return fail(cause);
  }
  syncDirectory(path.parent_path());
  return true;
}

void removeStaleTemporaryFiles(const fs::path &path) {
  const std::string prefix = temporaryPrefix(path);
  std::vector<fs::path> stale;
  std::error_code error;
  // The error-code overloads end the loop instead of throwing, so a missing directory just means
  // nothing to remove.
  for (fs::directory_iterator it(path.parent_path(), error), end; !error && it != end; it.increment(error)) {
    const std::string name = it->path().filename().string();
    if (name.compare(0, prefix.size(), prefix) != 0) {
      continue;
    }
    if (const auto writer = writerOf(std::string_view(name).substr(prefix.size()));
        writer && !isRunning(*writer)) {
      // Collected first and removed after the walk, because a directory that changes under its
      // iterator may or may not show the change.
      stale.push_back(it->path());
    }
  }
  for (const fs::path &file : stale) {
    fs::remove(file, error);
  }
}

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
    // Zero bytes mean the end of the file, so an empty file gives an empty string, not nothing.
    if (got == 0) {
      break;
    }
    content.append(buffer, static_cast<std::size_t>(got));
  }
  ::close(descriptor);
  return content;
}

} // namespace lxlocation::desktop

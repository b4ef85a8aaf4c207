#include "lxlocation/platform/PrivateFiles.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "lxlocation/platform/desktop/AtomicFile.h"

namespace lxlocation {
namespace fs = std::filesystem;
namespace {

std::error_code lastError() { return {errno, std::system_category()}; }

} // namespace

std::error_code createPrivateDirectories(const fs::path &directory) {
  if (directory.empty() || ::mkdir(directory.c_str(), 0700) == 0) {
    return {};
  }
  // Only the missing part of the path is made, from its deepest existing directory down: an archive of
  // many entries asks this once for each.
  if (errno == ENOENT && directory.parent_path() != directory) {
    if (const auto parent = createPrivateDirectories(directory.parent_path())) {
      return parent;
    }
    if (::mkdir(directory.c_str(), 0700) == 0) {
      return {};
    }
  }
  const std::error_code cause = lastError();
  std::error_code ignored;
  if (fs::is_directory(directory, ignored)) {
    return {};
  }
  return cause.value() == EEXIST ? std::make_error_code(std::errc::not_a_directory) : cause;
}

std::error_code writePrivateFile(const fs::path &path, std::string_view bytes) {
  const int descriptor = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (descriptor < 0) {
    return lastError();
  }
  std::error_code error;
  struct stat status {};
  const bool regular = ::fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode);
  // A file that was there keeps its mode through the open; a new one has 0600 already.
  if (regular && (status.st_mode & 07777) != 0600 && ::fchmod(descriptor, 0600) != 0) {
    error = lastError();
  }
  if (!error && !desktop::writeAll(descriptor, bytes)) {
    error = lastError();
  }
  if (::close(descriptor) != 0 && !error) {
    error = lastError();
  }
  if (error && regular) {
    ::unlink(path.c_str());
  }
  return error;
}

} // namespace lxlocation

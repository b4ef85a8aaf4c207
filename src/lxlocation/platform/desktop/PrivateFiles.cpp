#include "lxlocation/platform/PrivateFiles.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace lxlocation {
namespace fs = std::filesystem;
namespace {

std::error_code lastError() { return {errno, std::system_category()}; }

} // namespace

std::error_code createPrivateDirectories(const fs::path &directory) {
  fs::path path;
  for (const fs::path &part : directory) {
    path /= part;
    if (::mkdir(path.c_str(), 0700) == 0) {
      continue;
    }
    const std::error_code cause = lastError();
    std::error_code ignored;
    if (!fs::is_directory(path, ignored)) {
      return cause.value() == EEXIST ? std::make_error_code(std::errc::not_a_directory) : cause;
    }
  }
  return {};
}

std::error_code writePrivateFile(const fs::path &path, std::string_view bytes) {
  const int descriptor = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (descriptor < 0) {
    return lastError();
  }
  std::error_code error;
  struct stat status {};
  const bool regular = ::fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode);
  if (regular && ::fchmod(descriptor, 0600) != 0) { // a file that was there already keeps its mode otherwise
    error = lastError();
  }
  while (!error && !bytes.empty()) {
    const ssize_t written = ::write(descriptor, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno != EINTR) {
        error = lastError();
      }
      continue;
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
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

// The bundle unpacking, read back from the disk: nothing lands outside the destination, the limits hold
// as counted on disk, what is unpacked is the user's only, and a refused archive leaves nothing behind.
#include <filesystem>
#include <system_error>

#include <sys/stat.h>

#include "FuzzInput.h"
#include "lxlocation/platform/desktop/ZipArchive.h"
#include "lxlocation/testing/TemporaryDirectory.h"

namespace {
namespace fs = std::filesystem;

constexpr lxlocation::Archive::Limits kLimits{16, 64 * 1024};

using wrenfuzz::require;

bool isBelow(const fs::path &path, const fs::path &root) {
  const auto relative = fs::weakly_canonical(path).lexically_relative(fs::weakly_canonical(root));
  return !relative.empty() && *relative.begin() != "..";
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  static const lxlocation::testing::TemporaryDirectory scratch;
  const fs::path parent = scratch.path() / "run";
  fs::remove_all(parent);
  fs::create_directories(parent);
  const fs::path destination = parent / "bundle";

  const auto refused =
      lxlocation::desktop::ZipArchive(kLimits).unzip(wrenfuzz::text(data, size), destination);

  std::size_t besideIt = 0;
  for (const auto &entry : fs::directory_iterator(parent)) {
    require(!refused && entry.path() == destination);
    ++besideIt;
  }
  require(besideIt == (refused ? 0u : 1u));
  if (refused) {
    return 0;
  }
  std::uintmax_t bytes = 0;
  std::size_t files = 0;
  for (const auto &entry : fs::recursive_directory_iterator(destination)) {
    struct stat status {};
    require(::lstat(entry.path().c_str(), &status) == 0);
    require(S_ISDIR(status.st_mode) || S_ISREG(status.st_mode)); // never a link or a device
    require((status.st_mode & 07777) == (S_ISDIR(status.st_mode) ? 0700u : 0600u));
    require(isBelow(entry.path(), destination));
    if (S_ISREG(status.st_mode)) {
      ++files;
      bytes += static_cast<std::uintmax_t>(status.st_size);
    }
  }
  require(files <= kLimits.maxEntries);
  require(bytes <= kLimits.maxUnpackedBytes);
  return 0;
}

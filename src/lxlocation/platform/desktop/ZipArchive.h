#pragma once

#include "lxlocation/platform/Archive.h"

namespace lxlocation::desktop {

// Zip archives over libzip, with the unpacking guards: an entry with an absolute path or ".." refuses
// the archive, as do more entries or more unpacked bytes than the limits allow (counted as written, not
// as the archive declares).
class ZipArchive : public Archive {
public:
  ZipArchive() = default;
  explicit ZipArchive(Limits limits) : limits_(limits) {}

  std::optional<LXError> unzip(std::string_view archive, const std::filesystem::path &destination) override;
  std::optional<LXError> zipDirectory(const std::filesystem::path &directory,
                                      const std::filesystem::path &archivePath) override;

private:
  Limits limits_;
};

} // namespace lxlocation::desktop

#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>

#include "lxlocation/foundation/LXError.h"

namespace lxlocation {

// Archive failures, in this domain, with negative codes (never an HTTP status).
inline constexpr char kLXArchiveErrorDomain[] = "LXArchiveErrorDomain";
enum LXArchiveErrorCode : std::int64_t {
  LXArchiveErrorUnreadable = -2000,     // not a zip archive, or damaged
  LXArchiveErrorUnsafeEntry = -2001,    // an absolute path, "..", or an empty name
  LXArchiveErrorTooManyEntries = -2002, // above the entry limit
  LXArchiveErrorTooLarge = -2003,       // above the unpacked-size limit
  LXArchiveErrorWriteFailed = -2004,    // the destination could not be written
};

// Unpacks bundles and packs recordings. A refused archive leaves nothing at the destination.
class Archive {
public:
  struct Limits {
    std::uint64_t maxEntries = 10000;
    std::uint64_t maxUnpackedBytes = std::uint64_t{1} << 30;
  };

  virtual ~Archive() = default;
  // Unpacks a zip archive held in memory into `destination`, which must not exist yet; it is created
  // whole or not at all.
  virtual std::optional<LXError> unzip(std::string_view archive,
                                       const std::filesystem::path &destination) = 0;
  // Packs the regular files below `directory` (names relative to it) into a zip file at `archivePath`,
  // replacing it whole.
  virtual std::optional<LXError> zipDirectory(const std::filesystem::path &directory,
                                              const std::filesystem::path &archivePath) = 0;
};

// An entry name that may be unpacked: relative, not empty, no "." or ".." component, no NUL.
bool isSafeArchiveEntryName(std::string_view name);

} // namespace lxlocation

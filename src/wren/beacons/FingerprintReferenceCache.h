#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "wren/beacons/FingerprintBucketList.h"

namespace algorithm::helpers {
struct DocumentReport;
}

namespace algorithm::beacons {

// The fingerprint references of a venue's floors, each read from its JSON file once. A host that
// feeds a floor's reference on every floor change asks here first: the file is read again only when
// it has changed since (another path, size or modification time).
class FingerprintReferenceCache {
public:
  FingerprintReferenceCache() = default;
  FingerprintReferenceCache(const FingerprintReferenceCache &) = delete;
  FingerprintReferenceCache &operator=(const FingerprintReferenceCache &) = delete;
  ~FingerprintReferenceCache();

  // The floor's reference as read from the file at `path`, valid until the next call for that floor.
  // Null when the file cannot be read or holds no reference; `report`, when given, then holds why,
  // naming the file, and after a fresh read the elements it skipped.
  const FingerprintBucketList *reference(std::int64_t floorId, const std::string &path,
                                         helpers::DocumentReport *report = nullptr);

  // How many times a file was read, for those who check that it is read once.
  int reads() const { return reads_; }

private:
  struct FileStamp {
    std::string path;
    std::uintmax_t size = 0;
    std::filesystem::file_time_type modified;
    bool operator==(const FileStamp &) const = default;
  };
  struct Entry {
    FileStamp stamp;
    FingerprintBucketList buckets;
    ~Entry() { buckets.scorch(); }
  };

  std::map<std::int64_t, std::unique_ptr<Entry>> floors_;
  int reads_ = 0;
};

} // namespace algorithm::beacons

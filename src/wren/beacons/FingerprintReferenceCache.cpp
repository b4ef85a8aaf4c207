/*
 * Compares a file's present path, size and modification time with the stamp kept for the floor,
 * parses only on a mismatch, and drops the floor's entry on failure.
 */
#include "wren/beacons/FingerprintReferenceCache.h"

#include <system_error>

#include "wren/venue/Parser.h"

namespace algorithm::beacons {

FingerprintReferenceCache::~FingerprintReferenceCache() = default;

const FingerprintBucketList *FingerprintReferenceCache::reference(std::int64_t floorId,
                                                                  const std::string &path,
                                                                  helpers::DocumentReport *report) {
  std::error_code error;
  FileStamp stamp{.path = path, .size = std::filesystem::file_size(path, error), .modified = {}};
  if (!error) {
    stamp.modified = std::filesystem::last_write_time(path, error);
  }
  if (error) {
    floors_.erase(floorId);
    if (report != nullptr) {
      report->fault = "cannot read " + path + ": " + error.message();
    }
    return nullptr;
  }
  // For a floor not seen before this inserts a null pointer, hence the null test below.
  auto &entry = floors_[floorId];
  if (entry != nullptr && entry->stamp == stamp) {
    return &entry->buckets;
  }
  entry = std::make_unique<Entry>();
  // The stamp was taken before parsing, so a write that alters size or time meanwhile causes
  // another read next call.
  entry->stamp = stamp;
  helpers::DocumentReport read;
  helpers::Parser::parseReferenceJSONfile(path, &entry->buckets, &read);
  ++reads_;
  if (report != nullptr) {
    *report = read;
    if (!read.fault.empty()) {
      report->fault = path + ": " + read.fault;
    }
  }
  if (!read.fault.empty()) {
    // With the entry gone, the next call parses again even if the file is unchanged.
    floors_.erase(floorId);
    return nullptr;
  }
  return &entry->buckets;
}

} // namespace algorithm::beacons

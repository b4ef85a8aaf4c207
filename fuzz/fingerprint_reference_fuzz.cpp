// The fingerprint reference readers: JSON text, and the same bytes as a file. Both must build the
// same buckets.
#include <sys/mman.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "FuzzInput.h"
#include "wren/beacons/FingerprintBucketList.h"
#include "wren/venue/Parser.h"

namespace {

using algorithm::beacons::FingerprintBucketList;
using algorithm::helpers::Parser;

// What the buckets hold, for comparing two loads; empties the list, which never frees buckets on its
// own.
std::string takeSummary(FingerprintBucketList &list) {
  std::string summary;
  for (const auto *bucket : list) {
    summary += std::to_string(bucket->location.latitude) + "," + std::to_string(bucket->location.longitude) +
               ":" + std::to_string(bucket->readings.size()) + ";";
  }
  list.scorch();
  return summary;
}

// A file in memory, so that each input is read through the file reader without touching a disk.
std::string fileHolding(const std::uint8_t *data, std::size_t size) {
  static const int descriptor = memfd_create("reference", 0);
  if (descriptor < 0 || ftruncate(descriptor, 0) != 0 ||
      pwrite(descriptor, data, size, 0) != static_cast<ssize_t>(size)) {
    __builtin_trap();
  }
  return "/proc/self/fd/" + std::to_string(descriptor);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  FingerprintBucketList list;
  Parser::parseReferenceJSONtext(wrenfuzz::text(data, size), &list);
  const std::string fromText = takeSummary(list);
  Parser::parseReferenceJSONfile(fileHolding(data, size), &list);
  const std::string fromFile = takeSummary(list);
  // The text reader stops at a zero byte, as its text is handed on zero-terminated.
  if (std::memchr(data, 0, size) == nullptr && fromText != fromFile) {
    __builtin_trap();
  }
  return 0;
}

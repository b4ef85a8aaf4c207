// The fingerprint reference reader (JSON text).
#include "FuzzInput.h"
#include "wren/beacons/FingerprintBucketList.h"
#include "wren/venue/Parser.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  algorithm::beacons::FingerprintBucketList list;
  algorithm::helpers::Parser::parseReferenceJSONtext(wrenfuzz::text(data, size), &list);
  list.scorch(); // the list never frees buckets on its own
  return 0;
}

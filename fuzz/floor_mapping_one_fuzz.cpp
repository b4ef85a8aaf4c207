// The reader of one universal floor mapping object.
#include "FuzzInput.h"
#include "wren/graph/FloorIDMap.h"
#include "wren/venue/Parser.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  algorithm::graph::FloorIDMap map;
  algorithm::helpers::Parser::parseUniversalFloorMappingOneJSONtext(wrenfuzz::text(data, size), &map);
  return 0;
}

// The points (nodes) reader.
#include "FuzzInput.h"
#include "wren/graph/Graph.h"
#include "wren/settings/Settings.h"
#include "wren/venue/Parser.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  // Static, so it outlives each graph that points to it; the graph is new per input and carries
  // nothing over.
  static algorithm::settings::Settings settings;
  algorithm::graph::Graph graph(&settings);
  algorithm::helpers::Parser::parseNodeJSON(wrenfuzz::text(data, size), &graph);
  return 0;
}

/*
 * Loads a venue's route graph by reading both files whole before either is parsed, and turns an
 * unreadable file or an empty graph into an exception that names the path.
 */
#include "wren-accuracy/VenueGraph.h"

#include <stdexcept>

#include "wren/helpers/DiagnosticSink.h"
#include "wren/helpers/TextHelpers.h"
#include "wren/venue/Parser.h"

namespace accuracy {
namespace {

std::string venueFile(const std::string &directory, const std::string &name) {
  const std::string path = directory + "/" + name;
  std::string text;
  if (!algorithm::helpers::contentsOfFile(path, text)) {
    throw std::runtime_error(path + ": cannot be read");
  }
  return text;
}

} // namespace

// The graph takes a raw pointer to the settings, so settings_ must stay declared before graph_:
// members are built in declaration order and destroyed in reverse.
VenueGraph::VenueGraph(const std::string &directory)
    : settings_(std::make_unique<algorithm::settings::Settings>()),
      graph_(std::make_unique<algorithm::graph::Graph>(settings_.get())) {
  const std::string points = venueFile(directory, "points.json");
  const std::string segments = venueFile(directory, "segments.json");
  // The readers report sizes and parse errors as diagnostic text; a map has no use for it.
  algorithm::helpers::DiagnosticCapture quiet;
  algorithm::helpers::Parser::parseNodeJSON(points, graph_.get());
  algorithm::helpers::Parser::parseEdgeJSON(segments, graph_.get());
  if (graph_->getAllNodes().empty()) {
    throw std::runtime_error(directory + "/points.json: no route graph nodes");
  }
}

} // namespace accuracy

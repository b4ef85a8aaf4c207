#pragma once

#include <memory>
#include <string>

#include "wren/graph/Graph.h"
#include "wren/settings/Settings.h"

namespace accuracy {

// A venue's route graph read from the points.json and segments.json of its directory with the
// engine's readers. The graph keeps a pointer to the settings, so both live here together.
class VenueGraph {
public:
  // Throws std::runtime_error when either file cannot be read or yields no nodes.
  explicit VenueGraph(const std::string &directory);
  VenueGraph(const VenueGraph &) = delete;
  VenueGraph &operator=(const VenueGraph &) = delete;

  const algorithm::graph::Graph &graph() const { return *graph_; }

private:
  std::unique_ptr<algorithm::settings::Settings> settings_;
  std::unique_ptr<algorithm::graph::Graph> graph_;
};

} // namespace accuracy

#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "wren-accuracy/WalkTrack.h"
#include "wren/graph/Graph.h"

namespace accuracy {

// How a blue dot is drawn: by its distance from where the user was at its cycle.
enum class DotClass { Close, Off, Far };

// Close within 2 m, Off within 5 m, Far beyond or on another floor than the user's.
DotClass classifyDot(const BlueDot &dot, const std::vector<TruthSample> &truth);

// Writes a map of one walk as an SVG document: one panel per floor (those of the route graph, the
// truth and the dots, by level), each with the floor's route graph, the user's true path on it and
// the valid blue dots the engine put on it, coloured by their class. North is up; the panels share one
// scale in metres. The truth must not be empty.
void writeSvgMap(std::ostream &out, const std::string &title, const algorithm::graph::Graph &graph,
                 const std::vector<TruthSample> &truth, const std::vector<BlueDot> &dots);

} // namespace accuracy

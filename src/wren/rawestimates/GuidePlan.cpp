/*
 * Prints a plan to the diagnostic text and empties its waypoints.
 */
#include "wren/rawestimates/GuidePlan.h"

#include <string>

#include "wren/helpers/DiagnosticSink.h"
#include "wren/helpers/NumberFormat.h"

namespace algorithm {

void GuidePlan::log() const {
  // Returns before any text is built, so a disabled log costs no formatting.
  if (!helpers::diagnosticEnabled()) {
    return;
  }
  std::string text = "GuidePlan:\n  delayBeforeStart=";
  text += helpers::formatSignificant(delayBeforeStart, 6);
  text += " seconds\n";
  std::size_t index = 0;
  for (const graph::IndoorLocation &waypoint : locations) {
    text += "  [";
    text += std::to_string(index++);
    text += "] ";
    text += waypoint.toStringShort();
    text += '\n';
  }
  helpers::diagnosticWrite(text);
}

// Delay and step length keep their values; only the waypoints go.
void GuidePlan::clear() { locations.clear(); }

} // namespace algorithm

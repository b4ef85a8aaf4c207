/*
 * Formats one beacon summary as a text line and sends it to the diagnostic output.
 */
#include "wren/beacons/WatchHit.h"

#include "wren/helpers/DiagnosticSink.h"
#include "wren/helpers/NumberFormat.h"

namespace algorithm::beacons {

std::string WatchHit::toString() const {
  return identification.toStringShort() + ',' + location.toStringShort() +
         ",rssiMean=" + helpers::formatSignificant(rssiMean, 6) + ",chirps=" + std::to_string(chirps) + '\n';
}

void WatchHit::log() const {
  // Checked first so that no text is built while the output is off.
  if (helpers::diagnosticEnabled()) {
    helpers::diagnosticWrite(toString());
  }
}

} // namespace algorithm::beacons

/*
 * Turns a family into text, a heading and, if it has settings, one line per threshold, and writes
 * the same text to the diagnostic output.
 */
#include "wren/beacons/BeaconFamily.h"

#include "wren/helpers/DiagnosticSink.h"
#include "wren/helpers/NumberFormat.h"

namespace algorithm::beacons {
namespace {

// One threshold line, the value as a stream prints it by default.
std::string thresholdLine(const char *name, double value) {
  // Six significant digits hide binary rounding: a float of 0.1 widened to double is about
  // 0.1000000015 and still prints as 0.1.
  return std::string("  ") + name + "=" + helpers::formatSignificant(value, 6) + "\n";
}

} // namespace

std::string BeaconFamily::toString() const {
  std::string text = "Beacon family '" + description + "', uuid='" + uuid + "'\n";
  // Without this flag the thresholds are mere defaults, so they are left out.
  if (hasSettings) {
    text += thresholdLine("beaconPortalPowerNearby", beaconPortalPowerNearby);
    text += thresholdLine("beaconPortalPowerDelta", beaconPortalPowerDelta);
    text += thresholdLine("minBeaconPower", minBeaconPower);
    text += thresholdLine("maxBeaconPowerStdDev", maxBeaconPowerStdDev);
    text += thresholdLine("minBeaconSamplesPerSecond", minBeaconSamplesPerSecond);
    text += thresholdLine("maxBeaconSampleBad", maxBeaconSampleBad);
    text += thresholdLine("attenuation", attenuation);
  }
  return text;
}

// The text already ends in a line break, so none is added.
void BeaconFamily::log() const { helpers::diagnosticWrite(toString()); }

} // namespace algorithm::beacons

#pragma once

#include <string>

namespace algorithm::beacons {

// The settings shared by every beacon of one proximity UUID: the thresholds the beacon health rules
// test against. The uuid "default" names the fallback family.
class BeaconFamily {
public:
  BeaconFamily() = default;

  // "Beacon family '<description>', uuid='<uuid>'" and a line break, then the thresholds when
  // hasSettings is set.
  std::string toString() const;
  void log() const;

  std::string uuid;
  std::string description;
  bool hasSettings = false;
  double beaconPortalPowerNearby = 0.0;
  double beaconPortalPowerDelta = 0.0;
  double minBeaconPower = -99.9;
  double maxBeaconPowerStdDev = 0.0;
  double minBeaconSamplesPerSecond = 0.0;
  double maxBeaconSampleBad = 0.0;
  float attenuation = 0.0f;
};

} // namespace algorithm::beacons

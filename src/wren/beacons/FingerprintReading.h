#pragma once

#include <string>

#include "wren/beacons/BeaconReading.h"
#include "wren/graph/IndoorLocation.h"

namespace algorithm::beacons {

// One beacon's signal at one surveyed point of a fingerprint reference.
class FingerprintReading {
public:
  double timestamp;      // seconds since 1970
  BeaconReading reading; // identification, surveyed rssi, accuracy and chirp count
  graph::IndoorLocation location;
  double heading; // surveyor's compass heading, degrees
  float auxValue; // carried as read, never interpreted

  // As after clear().
  FingerprintReading();
  FingerprintReading(const std::string &timeText, float rssi, float accuracy, const std::string &uuid,
                     const std::string &major, const std::string &minor, double latitude, double longitude);
  // The heading is taken from the location.
  FingerprintReading(const BeaconReading &reading, const graph::IndoorLocation &location);
  FingerprintReading(const FingerprintReading &other) = default;
  FingerprintReading &operator=(const FingerprintReading &other) = default;
  // A null pointer gives a cleared reading.
  explicit FingerprintReading(const FingerprintReading *other);
  // One line of a comma-separated reference; the layout is chosen by the number of commas
  // (5: rssi first, 9 and 10: position first). A line of any other shape gives the zero reading.
  explicit FingerprintReading(const std::string &line);

  void clear();
  std::string toString() const;

private:
  void parseLine(const std::string &line);
};

} // namespace algorithm::beacons

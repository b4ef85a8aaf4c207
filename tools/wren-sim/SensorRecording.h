#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace algorithm::sim {

// A walk in the SDK's sensor-recording form: five CSV files (headings, zRotationRates,
// accelerations, beaconLists, customFlags), each a header row and one row per sample in recording
// order, rows joined by "\n" with none after the last, every row starting with the seconds since the
// recording started ("%.3f").
class SensorRecording {
public:
  static constexpr const char *kFileNames[] = {"headings", "zRotationRates", "accelerations", "beaconLists",
                                               "customFlags"};

  void addHeading(double elapsed, double headingAccuracy, double trueHeading);
  void addZRotationRate(double elapsed, double rate);
  void addAcceleration(double elapsed, double x, double y, double z);
  void addBeacon(double elapsed, const std::string &uuid, int major, int minor, double accuracy, int rssi,
                 std::int64_t floorId);

  // The text of one file, by its base name.
  std::string fileText(const std::string &name) const;
  // Writes the five files "<name>.csv" into the directory, creating it. Throws std::runtime_error when
  // a file cannot be written.
  void writeTo(const std::filesystem::path &directory) const;

private:
  std::vector<std::string> headings_;
  std::vector<std::string> zRotationRates_;
  std::vector<std::string> accelerations_;
  std::vector<std::string> beaconLists_;
};

} // namespace algorithm::sim

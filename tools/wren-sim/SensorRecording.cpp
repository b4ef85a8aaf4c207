#include "SensorRecording.h"

#include <stdexcept>

#include "wren/helpers/NumberFormat.h"
#include "wrentest/VenueDocuments.h"

namespace algorithm::sim {
namespace {

std::string time(double elapsed) { return helpers::formatFixed(elapsed, 3); }
std::string real(double value) { return helpers::formatFixed(value, 6); } // as "%f"

std::string joined(const std::string &header, const std::vector<std::string> &rows) {
  std::string text = header;
  for (const std::string &row : rows) {
    text += "\n" + row;
  }
  return text;
}

} // namespace

void SensorRecording::addHeading(double elapsed, double headingAccuracy, double trueHeading) {
  headings_.push_back(time(elapsed) + "," + real(headingAccuracy) + "," + real(trueHeading));
}

void SensorRecording::addZRotationRate(double elapsed, double rate) {
  zRotationRates_.push_back(time(elapsed) + "," + real(rate));
}

void SensorRecording::addAcceleration(double elapsed, double x, double y, double z) {
  accelerations_.push_back(time(elapsed) + "," + real(x) + "," + real(y) + "," + real(z));
}

void SensorRecording::addBeacon(double elapsed, const std::string &uuid, int major, int minor,
                                double accuracy, int rssi, std::int64_t floorId) {
  beaconLists_.push_back(time(elapsed) + "," + uuid + "," + std::to_string(major) + "," +
                         std::to_string(minor) + "," + real(accuracy) + "," + std::to_string(rssi) + "," +
                         std::to_string(floorId));
}

std::string SensorRecording::fileText(const std::string &name) const {
  if (name == "headings") {
    return joined("timeSinceStart,headingAccuracy,trueHeading", headings_);
  }
  if (name == "zRotationRates") {
    return joined("timeSinceStart,zRotationRate", zRotationRates_);
  }
  if (name == "accelerations") {
    return joined("timeSinceStart,x,y,z", accelerations_);
  }
  if (name == "beaconLists") {
    return joined("timeSinceStart,uuid,major,minor,accuracy,rssi,floorId", beaconLists_);
  }
  if (name == "customFlags") {
    return "timeSinceStart,flagName";
  }
  throw std::invalid_argument("no recording file " + name);
}

void SensorRecording::writeTo(const std::filesystem::path &directory) const {
  std::filesystem::create_directories(directory);
  for (const char *name : kFileNames) {
    wrentest::writeTextFile(directory / (std::string(name) + ".csv"), fileText(name));
  }
}

} // namespace algorithm::sim

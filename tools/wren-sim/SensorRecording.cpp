/*
 * Collects simulated sensor samples and turns them into CSV files. Each add call formats its row
 * at once and appends it to the list for that kind of sample, so the rows stand in call order and
 * are not sorted by time. Writing goes through the file names in turn and asks for the text of
 * each, which joins a header with the stored rows.
 */
#include "SensorRecording.h"

#include <stdexcept>

#include "lxlocation/managed/recording/LXRecordingRows.h"
#include "wrentest/VenueDocuments.h"

namespace algorithm::sim {
namespace rows = lxlocation::recording;

void SensorRecording::addHeading(double elapsed, double headingAccuracy, double trueHeading) {
  headings_.push_back(rows::headingRow(rows::timeText(elapsed), headingAccuracy, trueHeading));
}

void SensorRecording::addZRotationRate(double elapsed, double rate) {
  zRotationRates_.push_back(rows::zRotationRateRow(rows::timeText(elapsed), rate));
}

void SensorRecording::addAcceleration(double elapsed, double x, double y, double z) {
  accelerations_.push_back(rows::accelerationRow(rows::timeText(elapsed), x, y, z));
}

// The floor id is converted to unsigned for the row, so a negative id would wrap: -1 becomes
// 18446744073709551615.
void SensorRecording::addBeacon(double elapsed, const std::string &uuid, int major, int minor,
                                double accuracy, int rssi, std::int64_t floorId) {
  beaconLists_.push_back(rows::beaconRow(rows::timeText(elapsed), uuid, major, minor, accuracy, rssi,
                                         static_cast<std::uint64_t>(floorId)));
}

std::string SensorRecording::fileText(const std::string &name) const {
  if (name == "headings") {
    return rows::fileText(rows::kHeadingsHeader, headings_);
  }
  if (name == "zRotationRates") {
    return rows::fileText(rows::kZRotationRatesHeader, zRotationRates_);
  }
  if (name == "accelerations") {
    return rows::fileText(rows::kAccelerationsHeader, accelerations_);
  }
  if (name == "beaconLists") {
    return rows::fileText(rows::kBeaconListsHeader, beaconLists_);
  }
  // No add method feeds this file, so it consists of its header alone.
  if (name == "customFlags") {
    return rows::kCustomFlagsHeader;
  }
  // Names must match exactly and carry no extension: "headings" is found, "headings.csv" throws.
  throw std::invalid_argument("no recording file " + name);
}

void SensorRecording::writeTo(const std::filesystem::path &directory) const {
  // Creates missing parent directories too, and an existing directory is no error.
  std::filesystem::create_directories(directory);
  // Each entry of kFileNames needs a branch in fileText(); one without would throw here, after the
  // files before it had been written.
  for (const char *name : kFileNames) {
    wrentest::writeTextFile(directory / (std::string(name) + ".csv"), fileText(name));
  }
}

} // namespace algorithm::sim

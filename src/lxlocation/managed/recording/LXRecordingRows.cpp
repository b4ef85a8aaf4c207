/*
 * Turns samples into comma-separated text rows, joins rows under a header, and parses a stored
 * floor number back. The row builders take the time as ready-made text, which timeText produces
 * with three decimals, while their other real values go through one helper with six.
 */
#include "lxlocation/managed/recording/LXRecordingRows.h"

#include <charconv>

#include "wren/helpers/NumberFormat.h"

namespace lxlocation::recording {
namespace {

std::string real(double value) { return algorithm::helpers::formatFixed(value, 6); }

} // namespace

std::string timeText(double secondsSinceStart) {
  return algorithm::helpers::formatFixed(secondsSinceStart, 3);
}

std::string headingRow(const std::string &time, double headingAccuracy, double trueHeading) {
  return time + "," + real(headingAccuracy) + "," + real(trueHeading);
}

std::string zRotationRateRow(const std::string &time, double rate) { return time + "," + real(rate); }

std::string accelerationRow(const std::string &time, double x, double y, double z) {
  return time + "," + real(x) + "," + real(y) + "," + real(z);
}

std::string beaconRow(const std::string &time, const std::string &uuid, std::int64_t major,
                      std::int64_t minor, double accuracy, std::int64_t rssi, std::uint64_t floorId) {
  return time + "," + uuid + "," + std::to_string(major) + "," + std::to_string(minor) + "," +
         real(accuracy) + "," + std::to_string(rssi) + "," + std::to_string(floorId);
}

std::string customFlagRow(const std::string &time, const std::string &flag) { return time + "," + flag; }

std::string fileText(const std::string &header, const std::vector<std::string> &rows) {
  std::string text = header;
  for (const std::string &row : rows) {
    text += "\n";
    text += row;
  }
  return text;
}

// from_chars leaves its target untouched when nothing can be parsed or the number is out of range,
// so the initial 0 is the answer then. It stops at the first non-digit, so "12a" gives 12.
std::uint64_t parseFloorId(std::string_view text) {
  const char *end = text.data() + text.size();
  // The unsigned overload rejects a minus sign, so signed text is parsed as signed and then
  // wrapped: "-2" becomes 18446744073709551614.
  if (!text.empty() && text.front() == '-') {
    std::int64_t signedValue = 0;
    std::from_chars(text.data(), end, signedValue);
    return static_cast<std::uint64_t>(signedValue);
  }
  std::uint64_t value = 0;
  std::from_chars(text.data(), end, value);
  return value;
}

} // namespace lxlocation::recording

/*
 * Builds one reading, a time, a beacon signal, a position and a heading, from a comma-separated
 * line or from values handed over directly. For a line, the constructor clears first and then
 * parses, so that whatever a layout lacks keeps its cleared value. The parser picks the layout by
 * field count alone, gathers the columns in locals and builds the signal and the position from
 * them at the end. The heading is kept twice, on the reading and on its location.
 */
#include "wren/beacons/FingerprintReading.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "wren/helpers/Clock.h"
#include "wren/helpers/NumberFormat.h"
#include "wren/helpers/TextCursor.h"
#include "wren/helpers/TextHelpers.h"
#include "wren/helpers/TimeText.h"

namespace algorithm::beacons {
namespace {

// Gives one field more than there are delimiters, so the result has at least one element: ","
// yields two empty fields.
std::vector<std::string> splitAt(const std::string &text, char delimiter) {
  std::vector<std::string> fields;
  std::string_view cursor = text;
  while (true) {
    // Without a further delimiter `end` is npos and substr takes the whole rest, so the last field
    // is stored before the loop ends.
    const std::size_t end = cursor.find(delimiter);
    fields.emplace_back(cursor.substr(0, end));
    if (end == std::string_view::npos) {
      break;
    }
    cursor.remove_prefix(end + 1);
  }
  for (std::string &field : fields) {
    helpers::trim(field);
  }
  return fields;
}

// Reals read leniently in the C locale: text that is not a number gives 0.
double real(const std::string &field) { return helpers::readDouble(field); }

// strtoll stops at the first character that is not a digit: "12.7" gives 12 and "many" gives 0.
std::int64_t count(const std::string &field) { return std::strtoll(field.c_str(), nullptr, 10); }

} // namespace

FingerprintReading::FingerprintReading() { clear(); }

FingerprintReading::FingerprintReading(const std::string &timeText, float rssi, float accuracy,
                                       const std::string &uuid, const std::string &major,
                                       const std::string &minor, double latitude, double longitude) {
  // Needed for the heading and auxValue, which the arguments do not carry.
  clear();
  timestamp = helpers::parseTimeStampFromText(timeText);
  reading = BeaconReading(uuid, major, minor, rssi, accuracy);
  location = graph::IndoorLocation(latitude, longitude, 0, 0, settings::None);
}

// The same as clearing and then copying, without clearing what is overwritten at once: references
// build a hundred thousand of these.
FingerprintReading::FingerprintReading(const BeaconReading &beaconReading,
                                       const graph::IndoorLocation &surveyed)
    : timestamp(helpers::doubletime()), reading(beaconReading), location(surveyed), heading(surveyed.heading),
      auxValue(0.0f) {}

FingerprintReading::FingerprintReading(const FingerprintReading *other) {
  if (other != nullptr) {
    *this = *other;
  } else {
    clear();
  }
}

FingerprintReading::FingerprintReading(const std::string &line) {
  clear();
  parseLine(line);
}

void FingerprintReading::clear() {
  timestamp = helpers::doubletime();
  reading.clear();
  location.clear(settings::None);
  heading = 0.0;
  auxValue = 0.0f;
}

void FingerprintReading::parseLine(const std::string &line) {
  // Without this return an empty line would split into one field and end as the zero reading
  // instead of staying cleared.
  if (line.empty()) {
    return;
  }
  const std::vector<std::string> fields = splitAt(line, ',');
  std::string uuid;
  std::uint16_t major = 0;
  std::uint16_t minor = 0;
  float rssi = 0.0f;
  std::int64_t chirpCount = 0;
  double latitude = 0.0;
  double longitude = 0.0;
  switch (fields.size()) {
  case 6: {
    rssi = static_cast<float>(real(fields[0]));
    // Narrowed to single precision in this layout only: 90.1 is stored as about 90.0999985.
    heading = static_cast<float>(real(fields[1]));
    chirpCount = count(fields[2]);
    // Missing parts count as 0, so "U.100" gives major 100 and minor 0; parts after the third are
    // ignored.
    const std::vector<std::string> ids = splitAt(fields[3], '.');
    uuid = ids[0];
    major = ids.size() > 1 ? BeaconIdentification::idNumber(ids[1]) : 0;
    minor = ids.size() > 2 ? BeaconIdentification::idNumber(ids[2]) : 0;
    latitude = real(fields[4]);
    longitude = real(fields[5]);
    break;
  }
  case 10:
  case 11: {
    // The eleven-column layout carries one more leading column; both ignore their first and last.
    const std::size_t first = fields.size() - 9;
    // Ten fields give `first` = 1 and read columns 1 to 8; eleven give 2 and read columns 2 to 9.
    latitude = real(fields[first]);
    longitude = real(fields[first + 1]);
    heading = real(fields[first + 2]);
    uuid = fields[first + 3];
    major = BeaconIdentification::idNumber(fields[first + 4]);
    minor = BeaconIdentification::idNumber(fields[first + 5]);
    rssi = static_cast<float>(real(fields[first + 6]));
    auxValue = static_cast<float>(real(fields[first + 7]));
    break;
  }
  default:
    reading = BeaconReading(std::string(), 0, 0, 0.0f, 0.0f, settings::BPT_Unknown);
    location = graph::IndoorLocation(0.0, 0.0, 0, 0, settings::None);
    location.heading = heading;
    return;
  }
  reading = BeaconReading(uuid, major, minor, rssi, -1.0f, settings::BPT_Unknown);
  reading.chirpCount = chirpCount;
  location = graph::IndoorLocation(latitude, longitude, 0, 0, settings::None);
  // Has to follow the assignment above, which replaces the whole location.
  location.heading = heading;
}

std::string FingerprintReading::toString() const {
  return reading.toString() + " compassHeading=" + helpers::formatSignificant(heading, 6) + " at " +
         location.toString(graph::IndoorLocation(settings::None)) + "\n";
}

} // namespace algorithm::beacons

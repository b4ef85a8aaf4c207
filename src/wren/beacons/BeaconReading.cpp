/*
 * Builds beacon chirps, corrects their signal strength for the phone's radio, and turns them into
 * text and back. The constructors that take values pass through the default one, so each new
 * reading is stamped with the engine time of its creation. The log form carries only the three
 * identification texts, the rssi and the chirp rate, and the parser reads these fields in the
 * order the writer puts them. The comparators at the end give sort orders by signal or by one
 * identification text.
 */
#include "wren/beacons/BeaconReading.h"

#include "wren/helpers/Clock.h"
#include "wren/helpers/LogFieldText.h"
#include "wren/helpers/NumberFormat.h"
#include "wren/helpers/TextCursor.h"
#include "wren/settings/Settings.h"

namespace algorithm::beacons {
namespace {

// Like strtok: a run of delimiters counts as one; a field past the end of the text is empty.
std::string_view nextField(std::string_view &cursor, std::string_view delimiters) {
  return helpers::takeField(cursor, delimiters).value_or(std::string_view());
}

} // namespace

BeaconReading::BeaconReading() : timestamp(helpers::doubletime()) {}

// Delegating to the default constructor sets the timestamp; a delegating constructor can't have
// other initializers, so the fields are assigned in the body.
BeaconReading::BeaconReading(const BeaconIdentification &identification, float rssi, float accuracy)
    : BeaconReading() {
  this->identification = identification;
  this->rssi = rssi;
  this->accuracy = accuracy;
}

BeaconReading::BeaconReading(const std::string &uuid, const std::string &id2, const std::string &id3,
                             float rssi, float accuracy)
    : BeaconReading(BeaconIdentification(uuid, id2, id3), rssi, accuracy) {}

BeaconReading::BeaconReading(const std::string &uuid, std::uint16_t id2, std::uint16_t id3, float rssi,
                             float accuracy, settings::BeaconProximityType proximity)
    : BeaconReading(BeaconIdentification(uuid, id2, id3), rssi, accuracy) {
  this->proximity = proximity;
}

BeaconReading::BeaconReading(const std::string &uuid, const std::string &id2, const std::string &id3,
                             float rssi, float accuracy, float chirpsPerSecond,
                             settings::BeaconProximityType proximity)
    : BeaconReading(BeaconIdentification(uuid, id2, id3), rssi, accuracy) {
  this->chirpsPerSecond = chirpsPerSecond;
  this->proximity = proximity;
}

// The timestamp becomes the time of the clearing, not zero.
void BeaconReading::clear() { *this = BeaconReading(); }

std::unique_ptr<BeaconReading> BeaconReading::clone() const { return std::make_unique<BeaconReading>(*this); }

// Returns the amount to add, not the corrected rssi. It rises from 0 at low to the full boost at
// midLow, stays there up to midHigh and falls back to 0 at high. With low -90, midLow -80 and
// boost 4, an rssi of -85 gives 5 * (4 / 10) = 2.
float BeaconReading::rssiCorrectionForHardwareModel(float rssi, const settings::Settings &settings) {
  const float low = settings.bluetooth.valLow;
  const float midLow = settings.bluetooth.valMidLow;
  const float midHigh = settings.bluetooth.valMidHigh;
  const float high = settings.bluetooth.valHigh;
  const float boost = settings.bluetooth.valBoost;
  // Both outer bounds at zero switch the ramps off: every rssi gets the whole boost.
  if (low == 0.0f && high == 0.0f) {
    return boost;
  }
  // The condition can only hold when midLow is above low, so the division never meets a zero
  // width; the falling ramp is protected the same way.
  if (low < rssi && rssi <= midLow) {
    return (rssi - low) * (boost / (midLow - low));
  }
  if (midLow < rssi && rssi <= midHigh) {
    return boost;
  }
  if (midHigh < rssi && rssi < high) {
    return (rssi - high) * (boost / (midHigh - high));
  }
  return 0.0f;
}

// Changes the rssi in place and leaves no mark, so a second call would add a correction again,
// worked out from the already corrected value.
void BeaconReading::normalizeBeaconChirp(const settings::Settings &settings) {
  rssi += rssiCorrectionForHardwareModel(rssi, settings);
}

std::string BeaconReading::toString() const {
  return "[" + identification.toString() + "," + helpers::formatSignificant(rssi, 5) + " rssi | " +
         helpers::formatSignificant(chirpsPerSecond, 3) + " cps]";
}

std::string BeaconReading::toDumpString() const {
  return identification.getUuid() + "," + identification.getId2() + "," + identification.getId3() + "(" +
         std::to_string(identification.getId3int()) + ")," + helpers::formatSignificant(rssi, 5);
}

std::string BeaconReading::flagsToString() const {
  std::string text;
  if ((flags & kPlaceholderFlag) != 0) {
    text += "p";
  }
  if ((flags & kMarkedFlag) != 0) {
    text += "m";
  }
  return text;
}

// The order of fields and separators must stay in step with parseFromLogString.
std::string BeaconReading::toLogString() const {
  // The identification comes from outside: each of its texts is written as one field of the form.
  constexpr std::string_view delimiters = ",()|";
  return "(" + helpers::logFieldText(identification.getUuid(), delimiters) + "," +
         helpers::logFieldText(identification.getId2(), delimiters) + "," +
         helpers::logFieldText(identification.getId3(), delimiters) + "," +
         helpers::formatSignificant(rssi, 5) + "|" + helpers::formatSignificant(chirpsPerSecond, 5) + ")\t";
}

std::unique_ptr<BeaconReading> BeaconReading::parseFromLogString(const std::string &text) {
  std::string_view cursor = text;
  return parseFromLogString(cursor);
}

// Never returns null: missing fields become empty texts. The timestamp is the time of parsing, as
// the text holds none.
std::unique_ptr<BeaconReading> BeaconReading::parseFromLogString(std::string_view &cursor) {
  // The first character, the opening bracket in the written form, is dropped without being
  // checked; remove_prefix on an empty view would be undefined.
  if (!cursor.empty()) {
    cursor.remove_prefix(1);
  }
  // Each call moves the cursor, so the reads are separate statements; as constructor arguments
  // their order would be unspecified.
  const std::string uuid(nextField(cursor, ","));
  const std::string id2(nextField(cursor, ","));
  const std::string id3(nextField(cursor, ","));
  const float rssi = helpers::readFloat(nextField(cursor, "|"));
  const float chirpsPerSecond = helpers::readFloat(nextField(cursor, ")"));
  return std::make_unique<BeaconReading>(uuid, id2, id3, rssi, -1.0f, chirpsPerSecond, settings::BPT_Unknown);
}

bool BeaconReading::compareByRssiAscendingP(const BeaconReading *a, const BeaconReading *b) {
  return a->rssi < b->rssi;
}

// Compares the id texts, not their numbers: "100" sorts before "99".
bool BeaconReading::compareById2P(const BeaconReading *a, const BeaconReading *b) {
  return a->identification.getId2() < b->identification.getId2();
}

bool BeaconReading::compareById3P(const BeaconReading *a, const BeaconReading *b) {
  return a->identification.getId3() < b->identification.getId3();
}

bool BeaconReading::compareByUuidP(const BeaconReading *a, const BeaconReading *b) {
  return a->identification.getUuid() < b->identification.getUuid();
}

bool BeaconReading::compareByRssiDescending(const BeaconReading &a, const BeaconReading &b) {
  return a.rssi > b.rssi;
}

} // namespace algorithm::beacons

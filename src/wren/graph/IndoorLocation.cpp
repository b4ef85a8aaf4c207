/*
 * Holds the behaviour of the position value: building, clearing, aging, validating, printing and
 * reading back from log text. Each constructor goes through clear(), so every field has a defined
 * value before the arguments are stored. Confidence flows one way, from distance to factor to
 * radius, and the two deriving steps must run in that order. Validity rests on the coordinates and
 * the factor alone, while freshness also needs a recent time stamp. toStringLog and
 * parseFromLogString share one field order and must be changed together.
 */
#include "wren/graph/IndoorLocation.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "wren/graph/Geometry.h"
#include "wren/helpers/Angles.h"
#include "wren/helpers/Clock.h"
#include "wren/helpers/NameTables.h"
#include "wren/helpers/NumberFormat.h"
#include "wren/helpers/TextCursor.h"
#include "wren/helpers/TextHelpers.h"
#include "wren/helpers/TimeText.h"

namespace algorithm::graph {
namespace {

// Far above kFreshAge, so a location without a time stamp can never count as fresh.
constexpr double kNoTimeAge = 999;
constexpr double kFreshAge = 4.1;
bool hasCoordinates(double latitude, double longitude) {
  // The pair (0, 0) is what clear() leaves behind and stands for no position. A single zero is
  // accepted, so latitude 0 with longitude 9 is a real place.
  return !std::isnan(latitude) && !std::isnan(longitude) && !(latitude == 0 && longitude == 0);
}

// The next field of a log text, up to "," or "]". Sets `closed` when the text ends there, so that a
// short text stops at its end instead of reading into whatever follows it.
std::string_view nextField(std::string_view &cursor, bool &closed) {
  const std::size_t end = cursor.find_first_of(",]");
  if (end == std::string_view::npos) {
    const std::string_view field = cursor;
    cursor = {};
    closed = true;
    return field;
  }
  // For "48.1,11.5]" the first call returns "48.1" and leaves "11.5]"; the second returns "11.5",
  // sets closed and leaves the cursor empty.
  const std::string_view field = cursor.substr(0, end);
  closed = cursor[end] == ']';
  // The delimiter is consumed too, so the next field, or whatever follows the bracket, starts
  // right at the cursor.
  cursor.remove_prefix(end + 1);
  return field;
}

} // namespace

IndoorLocation::IndoorLocation() { clear(settings::None); }

IndoorLocation::IndoorLocation(settings::EstimatedLocationProviderType provider) { clear(provider); }

IndoorLocation::IndoorLocation(double latitude, double longitude) {
  clear(settings::None);
  this->latitude = latitude;
  this->longitude = longitude;
}

IndoorLocation::IndoorLocation(double latitude, double longitude, std::int64_t floorId,
                               std::int32_t floorLevel, settings::EstimatedLocationProviderType provider) {
  clear(provider);
  this->latitude = latitude;
  this->longitude = longitude;
  this->floorId = floorId;
  this->floorLevel = floorLevel;
}

IndoorLocation::IndoorLocation(double latitude, double longitude, std::int64_t floorId,
                               std::int32_t floorLevel, float confidenceDistance,
                               settings::EstimatedLocationProviderType provider)
    : IndoorLocation(latitude, longitude, floorId, floorLevel, provider) {
  // Clamping comes first because the factor is derived from the stored distance, and the radius
  // from that factor. A distance of 12.5 is stored as 10 and yields factor 0.1.
  this->confidenceDistance = helpers::clamp(confidenceDistance, 0.0f, 10.0f);
  confidenceFactorFROMconfidenceDistance();
  confidenceRadiusFROMconfidenceFactor();
}

IndoorLocation::IndoorLocation(std::int64_t floorId, settings::EstimatedLocationProviderType provider) {
  clear(provider);
  this->floorId = floorId;
}

// The zero coordinates are what make a cleared location invalid; its factor of 0 would pass
// isValid(). The radius and distance are set directly, not derived, and the time stamp is now, so
// age() starts close to 0 and not at the no-time value.
void IndoorLocation::clear(settings::EstimatedLocationProviderType provider, const std::string &description) {
  latitude = 0;
  longitude = 0;
  floorId = -1;
  floorLevel = -1;
  confidenceFactor = 0;
  confidenceRadius = 3.0f;
  confidenceDistance = 10.0f;
  timestamp = helpers::doubletime();
  this->provider = provider;
  previousValidTime = 0;
  heading = helpers::ANGLE_UNKNOWN;
  this->description = description;
  score = 0;
  ageLimit = 0;
}

void IndoorLocation::copyValuesFrom(const IndoorLocation &other) { *this = other; }

void IndoorLocation::confidenceFactorFROMconfidenceDistance() {
  struct Step {
    float bound;
    float factor;
  };
  static constexpr Step kSteps[] = {{2, 1.0f}, {3, 0.9f}, {4, 0.8f}, {5, 0.7f},
                                    {6, 0.6f}, {7, 0.5f}, {8, 0.4f}, {9, 0.3f}};
  // The first bound that isn't exceeded wins, so the table must stay in ascending order. A
  // distance of 4.5 passes 2, 3 and 4, stops at 5 and gives 0.7; exactly 4 gives 0.8.
  for (const Step &step : kSteps) {
    if (confidenceDistance <= step.bound) {
      confidenceFactor = step.factor;
      return;
    }
  }
  // Reached for distances above 9, and for NaN, which fails every comparison above.
  confidenceFactor = 0.1f;
}

void IndoorLocation::confidenceRadiusFROMconfidenceFactor() { confidenceRadius = confidenceFactor * 2 + 1; }

void IndoorLocation::rebirth() { timestamp = helpers::doubletime(); }

double IndoorLocation::age() const { return timestamp == 0 ? kNoTimeAge : helpers::doubletime() - timestamp; }

double IndoorLocation::distanceFrom2D(const IndoorLocation &other) const {
  return helpers::computeDistance2D(*this, other);
}

double IndoorLocation::distanceFrom3D(const IndoorLocation &other) const {
  return helpers::computeDistance3D(*this, other);
}

bool IndoorLocation::isValid() const {
  // A factor of 0 has to pass, because the constructor that takes only coordinates leaves it at 0.
  return hasCoordinates(latitude, longitude) && !(confidenceFactor < 0);
}

// The clock is read on each call, so an unchanged location stops being fresh by itself.
bool IndoorLocation::isGoodAndFresh() const { return isValid() && age() < kFreshAge; }

bool IndoorLocation::compareByScoreAscending(const IndoorLocation &a, const IndoorLocation &b) {
  // Must remain a strict less-than: std::stable_sort needs equal scores to compare false both
  // ways.
  return a.score < b.score;
}

std::string IndoorLocation::toString(const IndoorLocation &reference) const {
  std::string text = "[";
  // Tests the coordinates alone, so a location with a negative factor still shows its place here,
  // whereas toStringShort reports it as unknown.
  if (hasCoordinates(latitude, longitude)) {
    text += helpers::formatSignificant(latitude, 10);
    text += ',';
    text += helpers::formatSignificant(longitude, 10);
    text += ',';
  } else {
    text += "LOCATION_UNKNOWN,";
  }
  if (floorId == -1) {
    text += "FLOOR_ID_UNKNOWN,";
  } else {
    text += std::to_string(floorId);
    text += ',';
  }
  for (const float value : {confidenceFactor, confidenceRadius, confidenceDistance}) {
    text += helpers::formatSignificant(value, 4);
    text += ',';
  }
  // Exact comparison works because clear() stores this very constant.
  if (heading == helpers::ANGLE_UNKNOWN) {
    text += "ANGLE_UNKNOWN,";
  } else {
    text += helpers::formatSignificant(heading, 4);
    text += ',';
  }
  // The age is taken at the time of the call, so printing the same location later gives a
  // different text.
  text += helpers::toString_TimeSpanMilli(age());
  text += "sec,";
  text += helpers::providerToString(provider);
  text += ",'";
  text += description;
  text += '\'';
  if (reference.isValid() && isValid()) {
    text += ",distance=";
    text += helpers::formatSignificant(helpers::computeDistance2D(reference, *this), 4);
    text += 'm';
  }
  text += ']';
  return text;
}

std::string IndoorLocation::toStringShort() const {
  std::string text = "[";
  if (isValid()) {
    text += helpers::formatSignificant(latitude, 10);
    text += ',';
    text += helpers::formatSignificant(longitude, 10);
    text += ',';
    text += floorId == -1 ? std::string("FLOOR_ID_UNKNOWN") : std::to_string(floorId);
  } else {
    text += "LOCATION_UNKNOWN";
  }
  text += ']';
  return text;
}

// Writes plain numbers without placeholders, even -1 for an unknown floor, because the parser
// identifies fields by position. Provider, heading, description and score are not written, so a
// location read back has their cleared values.
std::string IndoorLocation::toStringLog() const {
  std::string text = "[";
  text += helpers::formatSignificant(latitude, 10);
  text += ',';
  text += helpers::formatSignificant(longitude, 10);
  text += ',';
  text += std::to_string(floorId);
  text += ',';
  text += std::to_string(floorLevel);
  for (const float value : {confidenceFactor, confidenceRadius, confidenceDistance}) {
    text += ',';
    text += helpers::formatSignificant(value, 3);
  }
  text += ',';
  text += helpers::toString_TimeStampMilli(timestamp);
  text += ']';
  return text;
}

// The cursor is local, so the place where reading stopped is lost. Use the other overload to read
// several locations from one text.
IndoorLocation IndoorLocation::parseFromLogString(const std::string &text) {
  std::string_view cursor = helpers::logTextWindow(text);
  return parseFromLogString(cursor);
}

IndoorLocation IndoorLocation::parseFromLogString(std::string_view &cursor) {
  IndoorLocation location(settings::None);
  if (cursor.empty()) {
    return location;
  }
  // Removing a character requires a non-empty view, which the check above ensures. The character
  // itself is not compared with the bracket.
  cursor.remove_prefix(1); // "["

  // Each field is stored as soon as it is read; a text that closes early keeps the rest cleared.
  bool closed = false;
  // For "[48.1,11.5]" both coordinates are stored, closed is set by the second, and the floor
  // keeps -1.
  location.latitude = helpers::readDouble(nextField(cursor, closed));
  if (closed) {
    return location;
  }
  location.longitude = helpers::readDouble(nextField(cursor, closed));
  if (closed) {
    return location;
  }
  location.floorId = helpers::readInteger(nextField(cursor, closed));
  if (closed) {
    return location;
  }
  // Clamped while still 64 bits wide, so 3000000000 becomes 2147483647 instead of wrapping to a
  // negative level.
  location.floorLevel = static_cast<std::int32_t>(std::clamp<std::int64_t>(
      helpers::readInteger(nextField(cursor, closed)), std::numeric_limits<std::int32_t>::min(),
      std::numeric_limits<std::int32_t>::max()));
  if (closed) {
    return location;
  }
  // The order must match the loop in toStringLog.
  float *const confidences[] = {&location.confidenceFactor, &location.confidenceRadius,
                                &location.confidenceDistance};
  for (float *value : confidences) {
    *value = helpers::readFloat(nextField(cursor, closed));
    if (closed) {
      return location;
    }
  }
  // The time is the last field, so it is read up to the bracket rather than to a comma.
  location.timestamp = helpers::parseTimeStampFromText(helpers::takeToken(cursor, "]"));
  return location;
}

} // namespace algorithm::graph

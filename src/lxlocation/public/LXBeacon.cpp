/*
 * Builds a beacon's identifier text and moves its properties to and from an archive object. Absent
 * properties show as "(null)" in text but are archived as null, which reads back as absent.
 * Reading goes property by property, so one unusable value does not cost the others.
 */
#include "lxlocation/public/LXBeacon.h"

#include "wren/helpers/TextHelpers.h"

namespace lxlocation {
namespace {

// "%@" of an optional value: its text, or "(null)" when absent.
std::string text(const std::optional<std::int64_t> &number) {
  return number ? std::to_string(*number) : std::string("(null)");
}

std::string upper(std::string_view text) { return algorithm::helpers::StringToUpper(std::string(text)); }

// Nothing is converted: the number 5 is read, while the text "5" and an archived null both give an
// absent value.
std::optional<std::int64_t> integerAt(const Value &coder, const char *key) {
  const auto it = coder.find(key);
  if (it == coder.end() || !it->is_number_integer()) {
    return std::nullopt;
  }
  return it->get<std::int64_t>();
}

} // namespace

LXBeacon::LXBeacon(std::string_view proximityUUID, std::optional<std::int64_t> major,
                   std::optional<std::int64_t> minor)
    : proximityUUID_(upper(proximityUUID)), major_(major), minor_(minor) {}

std::string LXBeacon::beaconIdStringForUUID(std::string_view proximityUUID, std::int64_t major,
                                            std::int64_t minor) {
  return upper(proximityUUID) + '.' + std::to_string(major) + '.' + std::to_string(minor);
}

std::string LXBeacon::beaconIdString() const {
  // Upper-cases again because setProximityUUID and initWithCoder store the text as given. A beacon
  // with UUID "ab", major 1 and no minor gives "AB.1.(null)".
  return (proximityUUID_ ? upper(*proximityUUID_) : std::string("(null)")) + '.' + text(major_) + '.' +
         text(minor_);
}

// Tests presence, not value: a major, minor or floor of 0 counts as present.
bool LXBeacon::isValidForServer() const { return proximityUUID_ && major_ && minor_ && floorId_; }

std::string LXBeacon::description() const {
  return "[LXBeacon with major: " + text(major_) + ", minor: " + text(minor_) + "]";
}

void LXBeacon::encodeWithCoder(Value &coder) const {
  // Writing null instead of skipping the key also overwrites a value left in a reused archive
  // object.
  const auto put = [&coder](const char *key, const auto &value) {
    if (value) {
      coder[key] = *value;
    } else {
      coder[key] = nullptr;
    }
  };
  put(kFloorIdKey, floorId_);
  put(kProximityUUIDKey, proximityUUID_);
  put(kMajorKey, major_);
  put(kMinorKey, minor_);
  // The date is archived as a number of seconds, a conversion that put does not make.
  if (lastHeard_) {
    coder[kLastHeardKey] = secondsSince1970(*lastHeard_);
  } else {
    coder[kLastHeardKey] = nullptr;
  }
}

LXBeacon LXBeacon::initWithCoder(const Value &coder) {
  LXBeacon beacon;
  if (!coder.is_object()) {
    return beacon;
  }
  beacon.floorId_ = integerAt(coder, kFloorIdKey);
  beacon.major_ = integerAt(coder, kMajorKey);
  beacon.minor_ = integerAt(coder, kMinorKey);
  if (const auto it = coder.find(kProximityUUIDKey); it != coder.end() && it->is_string()) {
    // Case is kept here, and equality compares the stored text, so "ab" and "AB" make unequal
    // beacons with the same identifier string.
    beacon.proximityUUID_ = it->get<std::string>();
  }
  if (const auto it = coder.find(kLastHeardKey); it != coder.end() && it->is_number()) {
    beacon.lastHeard_ = dateFromSecondsSince1970(it->get<double>());
  }
  return beacon;
}

} // namespace lxlocation

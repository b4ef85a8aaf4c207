/*
 * Keeps a beacon's major and minor ids in two forms, the text and the 16-bit number it stands for.
 * Construction fills both forms together, so they agree until the whole object is replaced.
 * Hashing uses the numbers, as equality does, while the test for an unknown beacon looks at the
 * texts.
 */
#include "wren/beacons/BeaconIdentification.h"

#include <cstdlib>
#include <utility>

#include "wren/helpers/TextHelpers.h"

namespace algorithm::beacons {

std::uint16_t BeaconIdentification::idNumber(const std::string &text) {
  return static_cast<std::uint16_t>(std::strtol(text.c_str(), nullptr, 0));
}

// The numbers are parsed from the members because the parameters have been moved from by then; the
// class must go on declaring the texts before the numbers.
BeaconIdentification::BeaconIdentification(const std::string &uuid, std::string id2, std::string id3)
    : uuid_(helpers::StringToUpper(uuid)), id2_(std::move(id2)), id3_(std::move(id3)),
      id2int_(idNumber(id2_)), id3int_(idNumber(id3_)) {}

BeaconIdentification::BeaconIdentification(const std::string &uuid, std::uint16_t id2, std::uint16_t id3)
    : uuid_(helpers::StringToUpper(uuid)), id2_(helpers::toHexString(id2)), id3_(helpers::toHexString(id3)),
      id2int_(id2), id3int_(id3) {}

void BeaconIdentification::clear() { *this = BeaconIdentification(); }

bool BeaconIdentification::isUnknownLatLon() const { return uuid_.empty() || id2_.empty() || id3_.empty(); }

std::size_t BeaconIdentification::hash() const {
  const std::uint64_t p = 31;
  std::uint64_t value = 17 * p * p * p;
  // Unsigned arithmetic, so the sum may wrap. Hashing the id texts instead would separate "100"
  // from "0x0064".
  value += static_cast<std::uint64_t>(std::hash<std::string>{}(uuid_)) * p * p;
  value += static_cast<std::uint64_t>(std::hash<std::uint16_t>{}(id2int_)) * p;
  value += static_cast<std::uint64_t>(std::hash<std::uint16_t>{}(id3int_));
  return static_cast<std::size_t>(value);
}

std::string BeaconIdentification::toString() const {
  if (isUnknownLatLon()) {
    return "UNKNOWN";
  }
  return "('" + uuid_ + "'," + id2_ + "/" + std::to_string(id2int_) + "," + id3_ + "/" +
         std::to_string(id3int_) + ")";
}

std::string BeaconIdentification::toStringShort() const {
  return isUnknownLatLon() ? std::string("UNKNOWN") : std::to_string(id3int_);
}

} // namespace algorithm::beacons

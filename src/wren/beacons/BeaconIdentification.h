#pragma once

#include <compare>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace algorithm::beacons {

// Names one Bluetooth beacon: its proximity UUID (stored upper-cased) and its major and minor ids.
// The ids are kept as the texts they arrived in ("0x0064", "100", ...); two identifications are the
// same beacon when the ids are equal as 16-bit numbers and the UUIDs are equal ignoring case.
class BeaconIdentification {
public:
  BeaconIdentification() = default;
  BeaconIdentification(const std::string &uuid, std::string id2, std::string id3);
  // The ids are stored as "0x%04X" texts.
  BeaconIdentification(const std::string &uuid, std::uint16_t id2, std::uint16_t id3);

  // An id text as a number: read like strtol in base 0 (decimal, 0x hexadecimal, leading-0 octal; 0
  // when not numeric), cut to 16 bits.
  static std::uint16_t idNumber(const std::string &text);

  void clear();

  const std::string &getUuid() const { return uuid_; }
  const std::string &getId2() const { return id2_; }
  const std::string &getId3() const { return id3_; }
  std::uint16_t getId2int() const { return id2int_; }
  std::uint16_t getId3int() const { return id3int_; }

  // True when any of the three texts is empty.
  bool isUnknownLatLon() const;

  bool operator==(const BeaconIdentification &other) const {
    return id2int_ == other.id2int_ && id3int_ == other.id3int_ && uuid_ == other.uuid_;
  }

  // By UUID, then major, then minor as numbers, so that equal identifications are equivalent.
  std::weak_ordering operator<=>(const BeaconIdentification &other) const {
    if (const auto order = uuid_ <=> other.uuid_; order != 0) {
      return order;
    }
    if (const auto order = id2int_ <=> other.id2int_; order != 0) {
      return order;
    }
    return id3int_ <=> other.id3int_;
  }

  // Equal identifications hash alike whatever their id texts.
  std::size_t hash() const;

  // "('<UUID>',<major text>/<major>,<minor text>/<minor>)", or "UNKNOWN".
  std::string toString() const;
  // The minor as a decimal number, or "UNKNOWN".
  std::string toStringShort() const;

private:
  std::string uuid_;
  std::string id2_;
  std::string id3_;
  // The ids read as numbers, kept so that comparisons do not parse the texts again.
  std::uint16_t id2int_ = 0;
  std::uint16_t id3int_ = 0;
};

} // namespace algorithm::beacons

template <> struct std::hash<algorithm::beacons::BeaconIdentification> {
  std::size_t operator()(const algorithm::beacons::BeaconIdentification &identification) const noexcept {
    return identification.hash();
  }
};

#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "lxlocation/foundation/Date.h"
#include "lxlocation/foundation/Value.h"

namespace lxlocation {

// A venue beacon with the time it was last heard, as the last-heard cache keeps it. Every property may
// be absent. Not thread-safe: a beacon belongs to the queue that handles it.
class LXBeacon {
public:
  // Archive keys.
  static constexpr char kFloorIdKey[] = "LXFloorIdKey";
  static constexpr char kProximityUUIDKey[] = "LXProximityUUIDKey";
  static constexpr char kMajorKey[] = "LXMajorKey";
  static constexpr char kMinorKey[] = "LXMinorKey";
  static constexpr char kLastHeardKey[] = "LXLastHeardKey";

  LXBeacon() = default;
  // Stores the UUID upper-cased.
  LXBeacon(std::string_view proximityUUID, std::optional<std::int64_t> major,
           std::optional<std::int64_t> minor);

  // "%@.%@.%@" of the upper-cased UUID, the major and the minor.
  static std::string beaconIdStringForUUID(std::string_view proximityUUID, std::int64_t major,
                                           std::int64_t minor);
  // The identifier of this beacon's own fields; an absent field shows as "(null)".
  std::string beaconIdString() const;
  // UUID, major, minor and floor all present.
  bool isValidForServer() const;
  // "[LXBeacon with major: %@, minor: %@]"
  std::string description() const;

  // Writes the five properties under their keys into the archive object; an absent one as null.
  void encodeWithCoder(Value &coder) const;
  // Reads them back; a key that is missing or holds a value of another kind leaves its property absent.
  static LXBeacon initWithCoder(const Value &coder);

  const std::optional<std::int64_t> &floorId() const { return floorId_; }
  void setFloorId(std::optional<std::int64_t> floorId) { floorId_ = floorId; }
  const std::optional<std::string> &proximityUUID() const { return proximityUUID_; }
  void setProximityUUID(std::optional<std::string> proximityUUID) {
    proximityUUID_ = std::move(proximityUUID);
  }
  const std::optional<std::int64_t> &major() const { return major_; }
  void setMajor(std::optional<std::int64_t> major) { major_ = major; }
  const std::optional<std::int64_t> &minor() const { return minor_; }
  void setMinor(std::optional<std::int64_t> minor) { minor_ = minor; }
  const std::optional<Date> &lastHeard() const { return lastHeard_; }
  void setLastHeard(std::optional<Date> lastHeard) { lastHeard_ = lastHeard; }

  friend bool operator==(const LXBeacon &, const LXBeacon &) = default;

private:
  std::optional<std::int64_t> floorId_;
  std::optional<std::string> proximityUUID_;
  std::optional<std::int64_t> major_;
  std::optional<std::int64_t> minor_;
  std::optional<Date> lastHeard_;
};

} // namespace lxlocation

#pragma once

#include <cstdint>

#include "lxlocation/foundation/Uuid.h"

namespace lxlocation {

// One ranged beacon as a location manager hands it on.
class LXBeaconReading {
public:
  virtual ~LXBeaconReading() = default;

  virtual const Uuid &proximityUUID() const = 0;
  virtual void setProximityUUID(const Uuid &proximityUUID) = 0;
  virtual std::int64_t major() const = 0;
  virtual void setMajor(std::int64_t major) = 0;
  virtual std::int64_t minor() const = 0;
  virtual void setMinor(std::int64_t minor) = 0;
  // Metres.
  virtual double accuracy() const = 0;
  virtual void setAccuracy(double accuracy) = 0;
  // dBm.
  virtual std::int64_t rssi() const = 0;
  virtual void setRssi(std::int64_t rssi) = 0;
};

} // namespace lxlocation

#pragma once

#include <cstdint>
#include <string>

#include "lxlocation/public/LXBeaconReading.h"

namespace lxlocation {

// The five values every beacon reading object holds, their equality and their text. Not thread-safe:
// a reading belongs to the thread that handles it.
class LXBeaconReadingValues : public LXBeaconReading {
public:
  const Uuid &proximityUUID() const override { return proximityUUID_; }
  void setProximityUUID(const Uuid &proximityUUID) override { proximityUUID_ = proximityUUID; }
  std::int64_t major() const override { return major_; }
  void setMajor(std::int64_t major) override { major_ = major; }
  std::int64_t minor() const override { return minor_; }
  void setMinor(std::int64_t minor) override { minor_ = minor; }
  double accuracy() const override { return accuracy_; }
  void setAccuracy(double accuracy) override { accuracy_ = accuracy; }
  std::int64_t rssi() const override { return rssi_; }
  void setRssi(std::int64_t rssi) override { rssi_ = rssi; }

protected:
  LXBeaconReadingValues(const Uuid &proximityUUID, std::int64_t major, std::int64_t minor, double accuracy,
                        std::int64_t rssi);

  // Same UUID, major, minor and rssi, and accuracies closer than the double epsilon.
  bool sameValues(const LXBeaconReadingValues &other) const;
  // "UUID:%@ major:%@ minor:%@ accuracy:%f rssi:%ld"
  std::string valuesDescription() const;

private:
  Uuid proximityUUID_;
  std::int64_t major_;
  std::int64_t minor_;
  double accuracy_;
  std::int64_t rssi_;
};

} // namespace lxlocation

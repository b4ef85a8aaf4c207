#pragma once

#include <array>
#include <cstddef>

namespace algorithm::heading {

// One device-motion sample, kept as the platform's flat layout of 31 slots.
struct DeviceMotionSensorData {
  // Slot positions.
  static constexpr std::size_t kLeading = 0;
  static constexpr std::size_t kRoll = 1; // attitude, radians
  static constexpr std::size_t kPitch = 2;
  static constexpr std::size_t kYaw = 3;
  static constexpr std::size_t kRotationMatrix = 4; // 3x3, slots 4 to 12
  static constexpr std::size_t kQuaternionX = 13;
  static constexpr std::size_t kQuaternionY = 14;
  static constexpr std::size_t kQuaternionZ = 15;
  static constexpr std::size_t kQuaternionW = 16;
  static constexpr std::size_t kRotationRateX = 17;
  static constexpr std::size_t kRotationRateY = 18;
  static constexpr std::size_t kRotationRateZ = 19;
  static constexpr std::size_t kGravityX = 20;
  static constexpr std::size_t kGravityY = 21;
  static constexpr std::size_t kGravityZ = 22;
  static constexpr std::size_t kUserAccelerationX = 23;
  static constexpr std::size_t kUserAccelerationY = 24;
  static constexpr std::size_t kUserAccelerationZ = 25;
  static constexpr std::size_t kMagneticFieldX = 26; // calibrated
  static constexpr std::size_t kMagneticFieldY = 27;
  static constexpr std::size_t kMagneticFieldZ = 28;
  static constexpr std::size_t kMagneticFieldAccuracy = 29; // an integer value
  static constexpr std::size_t kTrailing = 30;
  static constexpr std::size_t kSlotCount = 31;

  std::array<double, kSlotCount> values{};
};

// The heading fusion's name for the same sample.
using DeviceMotionData = DeviceMotionSensorData;

} // namespace algorithm::heading

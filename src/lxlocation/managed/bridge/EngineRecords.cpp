/*
 * Converts motion samples, beacon readings and provider fixes into the engine's own record types,
 * keeping no state between calls. Motion goes into an array of doubles addressed by named slots.
 * Beacon readings go into an owning list, with a helper that looks at each reading's concrete
 * class to settle its proximity. A provider fix becomes an engine location with its floor sentinel
 * translated.
 */
#include "lxlocation/managed/bridge/EngineRecords.h"

#include "lxlocation/foundation/Floor.h"
#include "lxlocation/public/LXBeaconReading.h"
#include "lxlocation/public/LXIndoorLocation.h"
#include "lxlocation/public/LXRawBeaconReading.h"
#include "wren/beacons/BeaconReading.h"
#include "wren/beacons/BeaconReadingPtrList.h"

namespace lxlocation {
namespace {

namespace engine = algorithm::settings;

engine::BeaconProximityType proximityOf(const LXBeaconReading &reading) {
  const auto *raw = dynamic_cast<const LXRawBeaconReading *>(&reading);
  // The range is tested before the cast, so a raw value outside immediate to far, such as 4, is
  // never turned into the enum. A reading of another class fails the dynamic_cast and ends as
  // unknown too.
  if (raw == nullptr || raw->proximity() < engine::BPT_Immediate || raw->proximity() > engine::BPT_Far) {
    return engine::BPT_Unknown;
  }
  return static_cast<engine::BeaconProximityType>(raw->proximity());
}

} // namespace

algorithm::heading::DeviceMotionSensorData deviceMotionRecord(const std::optional<CMDeviceMotion> &motion) {
  using Slots = algorithm::heading::DeviceMotionSensorData;
  Slots record;
  if (!motion) {
    return record;
  }
  auto &v = record.values;
  v[Slots::kRoll] = motion->attitude.roll;
  v[Slots::kPitch] = motion->attitude.pitch;
  v[Slots::kYaw] = motion->attitude.yaw;
  // Slots 4 to 6 carry the gravity as well; the rest of the rotation matrix stays 0.
  v[Slots::kRotationMatrix] = motion->gravity.x;
  v[Slots::kRotationMatrix + 1] = motion->gravity.y;
  v[Slots::kRotationMatrix + 2] = motion->gravity.z;
  v[Slots::kQuaternionX] = motion->attitude.quaternion.x;
  v[Slots::kQuaternionY] = motion->attitude.quaternion.y;
  v[Slots::kQuaternionZ] = motion->attitude.quaternion.z;
  v[Slots::kQuaternionW] = motion->attitude.quaternion.w;
  v[Slots::kRotationRateX] = motion->rotationRate.x;
  v[Slots::kRotationRateY] = motion->rotationRate.y;
  v[Slots::kRotationRateZ] = motion->rotationRate.z;
  v[Slots::kGravityX] = motion->gravity.x;
  v[Slots::kGravityY] = motion->gravity.y;
  v[Slots::kGravityZ] = motion->gravity.z;
  v[Slots::kUserAccelerationX] = motion->userAcceleration.x;
  v[Slots::kUserAccelerationY] = motion->userAcceleration.y;
  v[Slots::kUserAccelerationZ] = motion->userAcceleration.z;
  v[Slots::kMagneticFieldX] = motion->magneticField.x;
  v[Slots::kMagneticFieldY] = motion->magneticField.y;
  v[Slots::kMagneticFieldZ] = motion->magneticField.z;
  return record;
}

std::unique_ptr<algorithm::beacons::BeaconReadingPtrList>
beaconReadingsRecord(const std::vector<std::shared_ptr<LXBeaconReading>> &readings) {
  auto batch = std::make_unique<algorithm::beacons::BeaconReadingPtrList>(
      algorithm::beacons::BeaconReadingPtrList::Owning);
  for (const std::shared_ptr<LXBeaconReading> &reading : readings) {
    // Null entries are dropped, so the batch can be shorter than the input and their indexes need
    // not match.
    if (!reading) {
      continue;
    }
    // Major and minor narrow to 16 bits: 65535 still fits, while a larger value would keep only
    // its low 16 bits. Signal strength and accuracy lose what a float cannot hold.
    batch->push_back(std::make_unique<algorithm::beacons::BeaconReading>(
        reading->proximityUUID().UUIDString(), static_cast<std::uint16_t>(reading->major()),
        static_cast<std::uint16_t>(reading->minor()), static_cast<float>(reading->rssi()),
        static_cast<float>(reading->accuracy()), proximityOf(*reading)));
  }
  return batch;
}

algorithm::graph::IndoorLocation providerFixRecord(const LXIndoorLocation &fix,
                                                   engine::EstimatedLocationProviderType provider,
                                                   float confidenceFactor) {
  const CLLocationCoordinate2D coordinate = fix.coordinate();
  // Only the sentinel is replaced. Other floor ids keep 64 bits, so 5000000000 passes through
  // unchanged.
  const std::int64_t floorId = fix.floorID() == kNoFloor ? -1 : fix.floorID();
  algorithm::graph::IndoorLocation location(coordinate.latitude, coordinate.longitude, floorId, -1, provider);
  location.confidenceFactor = confidenceFactor;
  // Seconds as a double keep the fraction of the fix's own time, for example 1700000001.5.
  location.timestamp = secondsSince1970(fix.timestamp());
  return location;
}

} // namespace lxlocation

/*
 * Checks the three record conversions against literal inputs. Motion is compared as a whole slot
 * array, beacon readings one by one against a table that pairs each with its expected proximity,
 * and provider fixes over several floor ids. Values are compared exactly, so a lost digit or a
 * swapped field fails.
 */
#include "lxlocation/managed/bridge/EngineRecords.h"

#include <gtest/gtest.h>

#include "lxlocation/foundation/Floor.h"
#include "lxlocation/public/LXBeaconSingleReading.h"
#include "lxlocation/public/LXIndoorLocation.h"
#include "lxlocation/public/LXRawBeaconReading.h"
#include "wren/beacons/BeaconReading.h"
#include "wren/beacons/BeaconReadingPtrList.h"

namespace lxlocation {
namespace {

namespace engine = algorithm::settings;
using Slots = algorithm::heading::DeviceMotionSensorData;

TEST(EngineRecords, DeviceMotionFillsItsSlots) {
  CMDeviceMotion motion;
  // Nearly every number is distinct, so two swapped slots would show up in the comparison below.
  motion.attitude = {0.1, 0.2, 0.3, {0.4, 0.5, 0.6, 0.7}};
  motion.gravity = {1.1, 1.2, 1.3};
  motion.rotationRate = {2.1, 2.2, 2.3};
  motion.userAcceleration = {3.1, 3.2, 3.3};
  motion.magneticField = {40.0, -12.5, 7.25};
  const Slots record = deviceMotionRecord(motion);
  // By index: 0 is unused, 1 to 3 attitude, 4 to 6 gravity, 7 to 12 zero, 13 to 16 quaternion, 17
  // to 19 rotation rate, 20 to 22 gravity again, 23 to 25 user acceleration, 26 to 28 magnetic
  // field, and 29 and 30 zero.
  const std::array<double, Slots::kSlotCount> expected = {
      0,   0.1, 0.2, 0.3, 1.1, 1.2, 1.3, 0,   0,   0,   0,    0,     0,    0.4, 0.5, 0.6,
      0.7, 2.1, 2.2, 2.3, 1.1, 1.2, 1.3, 3.1, 3.2, 3.3, 40.0, -12.5, 7.25, 0,   0};
  EXPECT_EQ(record.values, expected);
  EXPECT_EQ(deviceMotionRecord(std::nullopt).values, (std::array<double, Slots::kSlotCount>{}));
}

TEST(EngineRecords, RangedBatchKeepsOrderValuesAndKnownProximities) {
  const Uuid uuid = *Uuid::fromString("f7826da6-4fa2-4e98-8024-bc5b71e0893e");
  // The last argument of a raw reading is its proximity: 1 to 3 map to known values, while 0 and 4
  // fall just outside the range. The single reading is not a raw one, so it must come out unknown;
  // its minor, 65535, is the largest that 16 bits hold.
  const std::pair<std::shared_ptr<LXBeaconReading>, engine::BeaconProximityType> cases[] = {
      {std::make_shared<LXRawBeaconReading>(uuid, 42, 1, 0.5, -61, 1), engine::BPT_Immediate},
      {std::make_shared<LXRawBeaconReading>(uuid, 42, 2, 1.5, -70, 2), engine::BPT_Near},
      {std::make_shared<LXRawBeaconReading>(uuid, 42, 3, 4.0, -80, 3), engine::BPT_Far},
      {std::make_shared<LXRawBeaconReading>(uuid, 42, 4, 9.0, -90, 0), engine::BPT_Unknown},
      {std::make_shared<LXRawBeaconReading>(uuid, 42, 5, 9.0, -91, 4), engine::BPT_Unknown},
      {std::make_shared<LXBeaconSingleReading>(uuid, 42, 65535, 2.0, -75, 201), engine::BPT_Unknown},
  };
  std::vector<std::shared_ptr<LXBeaconReading>> readings;
  for (const auto &[reading, proximity] : cases) {
    readings.push_back(reading);
  }
  const auto batch = beaconReadingsRecord(readings);
  ASSERT_TRUE(batch->ownsReadings());
  // Asserted before the loop, which indexes the cases by batch position.
  ASSERT_EQ(batch->size(), std::size(cases));
  for (std::size_t i = 0; i < batch->size(); ++i) {
    SCOPED_TRACE(i);
    const algorithm::beacons::BeaconReading &reading = *(*batch)[i];
    EXPECT_EQ(reading.identification.getUuid(), "F7826DA6-4FA2-4E98-8024-BC5B71E0893E");
    // Major 42 is 2A in hexadecimal, padded to four digits.
    EXPECT_EQ(reading.identification.getId2(), "0x002A");
    EXPECT_EQ(algorithm::beacons::BeaconIdentification::idNumber(reading.identification.getId3()),
              cases[i].first->minor());
    // The expectation is narrowed to float in the same way as the record, so exact equality holds.
    EXPECT_EQ(reading.rssi, static_cast<float>(cases[i].first->rssi()));
    EXPECT_EQ(reading.accuracy, static_cast<float>(cases[i].first->accuracy()));
    EXPECT_EQ(reading.proximity, cases[i].second);
  }
}

TEST(EngineRecords, ProviderFixKeepsDoublePrecisionAndMapsNoFloor) {
  const CLLocationCoordinate2D coordinate{52.510012345678, 13.390098765432};
  const Date time = dateFromSecondsSince1970(1700000001.5);
  // The last floor id exceeds 32 bits, so any narrowing on the way would change it.
  for (const auto &[floor, engineFloor] :
       {std::pair<std::int64_t, std::int64_t>{kNoFloor, -1}, {202, 202}, {5000000000, 5000000000}}) {
    SCOPED_TRACE(floor);
    const LXIndoorLocation fix(coordinate, floor, 8.0, time);
    const algorithm::graph::IndoorLocation location = providerFixRecord(fix, engine::CMX, 0.6f);
    EXPECT_EQ(location.floorId, engineFloor);
    EXPECT_EQ(location.latitude, coordinate.latitude);
    EXPECT_EQ(location.longitude, coordinate.longitude);
    EXPECT_EQ(location.floorLevel, -1);
    EXPECT_EQ(location.provider, engine::CMX);
    EXPECT_EQ(location.confidenceFactor, 0.6f);
    EXPECT_EQ(location.timestamp, 1700000001.5);
  }
}

} // namespace
} // namespace lxlocation

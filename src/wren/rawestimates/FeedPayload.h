#pragma once

#include <variant>

#include "wren/settings/Enumerations.h"

namespace algorithm {
struct GPSSensorData;
struct WiFiSensorData;
struct GuidePlan;
struct Step;
namespace accelerometer {
struct AccelerometerData;
struct AccelerometerSensorData;
} // namespace accelerometer
namespace beacons {
class BeaconList;
class BeaconReadingPtrList;
class FingerprintFloorData;
} // namespace beacons
namespace compass {
struct CompassSensorData;
}
namespace graph {
class EdgeList;
class IndoorLocation;
class NodeList;
} // namespace graph
namespace gyroscope {
struct GyroNotification;
struct GyroSensorData;
} // namespace gyroscope
namespace heading {
struct DeviceMotionSensorData;
}
namespace settings {
struct Environment;
}

// The record that travels with one feed bit, passed typed: one alternative per kind of record. The
// pointee stays with the caller; a consumer copies what it keeps.
using FeedPayload =
    std::variant<std::monostate, beacons::BeaconReadingPtrList *, beacons::BeaconList *,
                 beacons::FingerprintFloorData *, graph::IndoorLocation *, GPSSensorData *, WiFiSensorData *,
                 settings::Environment *, graph::EdgeList *, graph::NodeList *, GuidePlan *,
                 accelerometer::AccelerometerSensorData *, compass::CompassSensorData *,
                 gyroscope::GyroSensorData *, accelerometer::AccelerometerData *,
                 gyroscope::GyroNotification *, Step *, heading::DeviceMotionSensorData *>;

// The record a feed bit carries, or null when the payload holds another kind of record (or none).
template <class Record> Record *payloadAs(const FeedPayload &payload) {
  Record *const *record = std::get_if<Record *>(&payload);
  return record == nullptr ? nullptr : *record;
}

// Whether the payload holds the kind of record that the feed bit carries; a null record of the right
// kind matches too. A value that is not a single feed bit matches nothing.
bool payloadMatchesFeed(settings::DataFeedType feed, const FeedPayload &payload);

// Whether the payload is a record alternative holding null; the empty payload is what a feed without a
// record carries, and is not.
bool payloadIsNullRecord(const FeedPayload &payload);

} // namespace algorithm

/*
 * Checks that the record handed over with a data feed is of the type that feed expects, and
 * separately whether that record is a null pointer. The two answers are independent: a null
 * pointer of the right type matches its feed, so a caller that needs a usable record has to ask
 * both.
 */
#include "wren/rawestimates/FeedPayload.h"

#include <type_traits>

namespace algorithm {

namespace {

// Looks only at which alternative the variant holds, never at the pointer's value.
template <class Record> bool holds(const FeedPayload &payload) {
  return std::holds_alternative<Record *>(payload);
}

} // namespace

bool payloadMatchesFeed(settings::DataFeedType feed, const FeedPayload &payload) {
  using namespace settings;
  switch (feed) {
  case FeedWithBeaconChirps:
    return holds<beacons::BeaconReadingPtrList>(payload);
  case FeedWithBeaconList:
    return holds<beacons::BeaconList>(payload);
  case FeedWithBeaconFloor:
    return holds<beacons::FingerprintFloorData>(payload);
  // These feeds share one record type, so a match does not tell them apart.
  case FeedWithCMX:
  case FeedWithMist:
  case FeedWithZir:
  case FeedWithAwarepoint:
  case FeedWithIndoorAtlas:
  case FeedWithAccuware:
    return holds<graph::IndoorLocation>(payload);
  case FeedWithGPS:
    return holds<GPSSensorData>(payload);
  case FeedWithWiFi:
    return holds<WiFiSensorData>(payload);
  case FeedWithEnvironment:
    return holds<Environment>(payload);
  case FeedWithAllEdges:
    return holds<graph::EdgeList>(payload);
  case FeedWithAllNodes:
    return holds<graph::NodeList>(payload);
  case FeedWithGuidePlan:
    return holds<GuidePlan>(payload);
  case FeedWithAccelerometerSensorData:
    return holds<accelerometer::AccelerometerSensorData>(payload);
  case FeedWithCompassSensorData:
    return holds<compass::CompassSensorData>(payload);
  case FeedWithGyroSensorData:
    return holds<gyroscope::GyroSensorData>(payload);
  case FeedWithAccelerometerCooked:
    return holds<accelerometer::AccelerometerData>(payload);
  // This feed carries no record: it matches only the empty payload, and any pointer is refused.
  case FeedWithCompassCooked:
    return std::holds_alternative<std::monostate>(payload);
  case FeedWithGyroCooked:
    return holds<gyroscope::GyroNotification>(payload);
  case FeedWithStepCooked:
  case FeedWithRouteCooked:
    return holds<Step>(payload);
  case FeedWithDeviceMotionData:
    return holds<heading::DeviceMotionSensorData>(payload);
  // A feed without a row above matches nothing, not even the empty payload.
  default:
    return false;
  }
}

// An empty payload is not a null record and gives false.
bool payloadIsNullRecord(const FeedPayload &payload) {
  return std::visit(
      [](const auto &record) {
        // Decided at compile time for each alternative, because std::monostate cannot be compared
        // with nullptr.
        if constexpr (std::is_pointer_v<std::decay_t<decltype(record)>>) {
          return record == nullptr;
        } else {
          return false;
        }
      },
      payload);
}

} // namespace algorithm

/*
 * Receives the engine's callbacks and turns each into a delegate call, a notification, both or
 * nothing. Positions are repacked as keyed values, and errors and coordinates are filtered before
 * they go out. The only state that changes from callback to callback is the last blue dot, whose
 * floor decides whether a dot triggers a fingerprint feed or is delivered. The delegate is fetched
 * from the bridge anew in each callback that needs it, so a change of delegate takes effect at the
 * next one.
 */
#include "lxlocation/managed/bridge/LXManagedPositionAlgorithmListener.h"

#include <memory>

#include "lxlocation/core/LXLogger.h"
#include "lxlocation/foundation/NotificationCenter.h"
#include "lxlocation/managed/bridge/LXManagedPositionAlgorithmWrapper.h"
#include "lxlocation/platform/Platform.h"
#include "lxlocation/public/LXIndoorLocation.h"
#include "lxlocation/public/LXLocationConstants.h"
#include "lxlocation/public/LXLocationService.h"
#include "wren/graph/Edge.h"
#include "wren/graph/EstimatedEdgePosition.h"
#include "wren/graph/EstimatedEdgePositionList.h"

namespace lxlocation {
namespace {

namespace engine = algorithm::settings;
using algorithm::graph::IndoorLocation;

// Time comes from the platform's clock, so a test that advances its own clock controls the
// timestamps posted here.
Date now() { return Platform::shared()->clock->now(); }

// Latitude and longitude stay in double precision: a float carries about 1 m of error at these
// magnitudes.
Value locationOnEdge(const IndoorLocation &location) {
  return {{"lat", location.latitude}, {"lon", location.longitude}, {"floorID", location.floorId}};
}

// The name serves as the user info key too. The payload keeps its exact type inside std::any, so
// an observer must ask for that type: double for the compass, LXIndoorLocation for the raw
// estimate, and Value for edge positions and red dots.
void postUnderOwnName(const char *name, std::any payload) {
  NotificationCenter::defaultCenter().post(name, nullptr, {{name, std::move(payload)}});
}

// The strings do not follow from the enumerator names, so a new provider needs its own case here;
// until then it is reported as "Unknown".
const char *providerSectionName(engine::EstimatedLocationProviderType provider) {
  switch (provider) {
  case engine::CMX:
    return "cmxConfig";
  case engine::Mist:
    return "vbleConfig";
  case engine::Beryl:
    return "berylConfig";
  case engine::Zir:
    return "senionConfig";
  case engine::GPS:
    return "gpsConfig";
  default:
    return "Unknown";
  }
}

} // namespace

LXManagedPositionAlgorithmListener::LXManagedPositionAlgorithmListener(
    LXManagedPositionAlgorithmWrapper *wrapper)
    : wrapper_(wrapper) {
  // Errors are requested because onSendError forwards them; log strings are not, as
  // onSendLogString discards its text.
  wantsErrors = true;
  wantsLogStrings = false;
}

void LXManagedPositionAlgorithmListener::onBluedotPositionUpdate(const IndoorLocation &location) {
  // A dot without a floor is dropped before the comparison below, so it neither triggers a feed
  // nor resets the last floor.
  if (location.floorId == -1) {
    return;
  }
  if (location.floorId != lastBlueDot_.floorId) {
    // A new floor: its fingerprint reference first; this dot is not passed on.
    wrapper_->feedFingerprintDataForFloor(location.floorId);
    // Recorded whatever the feed found, so a floor without a reference is not asked for again on
    // its next dot, which can then be delivered. Only the floor changes here: the other fields
    // still describe the earlier dot.
    lastBlueDot_.floorId = location.floorId;
    return;
  }
  // Latitude 0 with longitude 0 lies within the valid ranges, so it needs its own test. A dot
  // rejected here leaves lastBlueDot_ as it was. This check follows the floor change, so a first
  // dot with bad coordinates still feeds its floor.
  if (!CLLocationCoordinate2DIsValid({location.latitude, location.longitude}) ||
      (location.latitude == 0.0 && location.longitude == 0.0)) {
    LXLOG(LXLocationService::serviceName(), 0, "Invalid coordinate returned from Managed algorithm.",
          nullptr);
    return;
  }
  // Stored before the delegate is looked up, so tracking goes on when there is none.
  lastBlueDot_ = location;
  if (const auto delegate = wrapper_->delegate()) {
    // The bridge argument is null here, unlike in the error, coverage and green dot calls, so a
    // delegate cannot use it to tell bridges apart.
    delegate->wrapperDidUpdateLocation(nullptr,
                                       {{"lat", location.latitude},
                                        {"lon", location.longitude},
                                        {"floorID", location.floorId},
                                        {"floorLevel", location.floorLevel},
                                        {"confidenceFactor", static_cast<double>(location.confidenceFactor)},
                                        {"confidenceRadius", static_cast<double>(location.confidenceRadius)},
                                        {"timestamp", location.timestamp}});
  }
}

void LXManagedPositionAlgorithmListener::onCompassUpdate(double heading) {
  if (const auto delegate = wrapper_->delegate()) {
    delegate->wrapperDidUpdateCompassHeading(nullptr, heading);
  }
  // Posted after the delegate call and also without a delegate.
  postUnderOwnName(kCookedCompassNotificationName, heading);
}

void LXManagedPositionAlgorithmListener::onDestinationNodeChanged(std::int64_t edgeId, double heading) {
  if (const auto delegate = wrapper_->delegate()) {
    delegate->wrapperDidUpdateUserHeadingAlignmentDestinationNode(nullptr, {{"edgeID", edgeId}}, heading);
  }
}

void LXManagedPositionAlgorithmListener::onSendError(const algorithm::AlgorithmError &error) {
  // Information and warnings stop here; only these two severities count as a failure for the
  // delegate.
  if (error.severityLevel != engine::EST_ERROR && error.severityLevel != engine::EST_FATAL) {
    return;
  }
  if (const auto delegate = wrapper_->delegate()) {
    delegate->wrapperDidFailWithError(wrapper_,
                                      LXError(kAlgorithmErrorDomain, error.errorCode,
                                              {{kAlgorithmErrorMessageKey, error.getDescription()}}));
  }
}

void LXManagedPositionAlgorithmListener::onBeaconCoverageAreaStateChange(
    engine::BeaconCoverageAreaStateType state) {
  const auto delegate = wrapper_->delegate();
  if (!delegate) {
    return;
  }
  // A state that is neither of the two is ignored.
  if (state == engine::BCA_ENTERED) {
    delegate->wrapperDidEnterBeaconCoverageArea(wrapper_);
  } else if (state == engine::BCA_EXITED) {
    delegate->wrapperDidExitBeaconCoverageArea(wrapper_);
  }
}

void LXManagedPositionAlgorithmListener::onRawEstimatePositionUpdate(const IndoorLocation &location) {
  const CLLocationCoordinate2D coordinate{location.latitude, location.longitude};
  // Only the coordinate's range is checked: unlike a blue dot, an estimate at 0, 0 or without a
  // floor is still posted. Its timestamp is the clock's time at posting, not the engine's.
  if (!CLLocationCoordinate2DIsValid(coordinate)) {
    return;
  }
  postUnderOwnName(kRawEstimateNotificationName,
                   LXIndoorLocation(coordinate, location.floorId, location.confidenceRadius, now()));
}

void LXManagedPositionAlgorithmListener::onEstimatedEdgePositionsUpdate(
    const algorithm::EstimatedEdgePositionList *positions) {
  Value edges = Value::array();
  // A null list still posts an empty array, so observers are told just as they are for an empty
  // list.
  if (positions != nullptr) {
    std::int64_t index = 0;
    for (const auto &position : *positions) {
      // A position without an edge is kept and reported with edge id -1.
      edges.push_back({{"edge", {{"edgeID", position->edge != nullptr ? position->edge->id : -1}}},
                       {"locationOnEdge", locationOnEdge(position->here)},
                       {"strikes", position->strikes},
                       {"index", index++}});
    }
  }
  postUnderOwnName(kEdgePositionNotificationName, edges);
}

void LXManagedPositionAlgorithmListener::onGreenDotPositionsUpdate(
    const algorithm::graph::IndoorLocationList &locations) {
  Value dots = Value::array();
  std::int64_t index = 0;
  for (const IndoorLocation &location : locations) {
    // Green dots are not tied to an edge, so the running index stands in as edge id and strikes is
    // 0. This gives them the same keys as the edge positions: the second dot gets edgeID 1 and
    // index 1.
    dots.push_back({{"edge", {{"edgeID", index}}},
                    {"locationOnEdge", locationOnEdge(location)},
                    {"strikes", 0},
                    {"index", index}});
    ++index;
  }
  if (const auto delegate = wrapper_->delegate()) {
    delegate->wrapperDidUpdateEstimatedEdgeLocations(wrapper_, dots);
  }
}

void LXManagedPositionAlgorithmListener::onRedDotPositionsUpdate(
    const algorithm::graph::IndoorLocationList &locations) {
  Value dots = Value::array();
  std::int64_t index = 0;
  for (const IndoorLocation &location : locations) {
    dots.push_back(
        {{"locationOnEdge", locationOnEdge(location)}, {"label", location.description}, {"index", index++}});
  }
  postUnderOwnName(kRedDotNotificationName, dots);
}

void LXManagedPositionAlgorithmListener::onColorDotPositionUpdate(const algorithm::DebugDot &dot) {
  // Every entry is a Value, so an observer reads "lat" as a Value and not as a double. The
  // timestamp is the platform clock's, not the dot's own.
  const IndoorLocation &location = dot.location;
  // The dictionary is the user info itself, one value per key.
  NotificationCenter::defaultCenter().post(kColorDotNotificationName, nullptr,
                                           {{"lat", Value(location.latitude)},
                                            {"lon", Value(location.longitude)},
                                            {"floorID", Value(location.floorId)},
                                            {"providerType", Value(providerSectionName(location.provider))},
                                            {"timestamp", Value(secondsSince1970(now()))}});
}

void LXManagedPositionAlgorithmListener::onStrayedTooFarFromRoute() {
  if (const auto delegate = wrapper_->delegate()) {
    delegate->wrapperDidStrayTooFarFromRoute(nullptr);
  }
}

void LXManagedPositionAlgorithmListener::onSendLogString(const std::string &) {}

void LXManagedPositionAlgorithmListener::onFloorDiagInfo(std::int64_t, const algorithm::beacons::BeaconList *,
                                                         const algorithm::graph::EdgeList *) {}

} // namespace lxlocation

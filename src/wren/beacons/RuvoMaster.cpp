/*
 * Estimates a position from beacon signal strengths while keeping track of the floor. A beacon
 * list must come first: it sets up the registrars that later batches fill. Each request for a
 * location then also drives the floor state: it searches while the floor is -1, otherwise follows
 * a portal, stays and computes, or returns to searching. Motion, turns and resets drop old samples
 * and start a quiet period that holds back computed positions without giving up the floor. Losing
 * the top beacon can start a blackout with a similar effect.
 */
#include "wren/beacons/RuvoMaster.h"

#include <algorithm>

#include "wren/beacons/BeaconFamily.h"
#include "wren/beacons/BeaconReadingPtrList.h"
#include "wren/beacons/BeaconSpec.h"
#include "wren/graph/Geometry.h"
#include "wren/helpers/Clock.h"
#include "wren/settings/Settings.h"

namespace algorithm::beacons {
namespace {

// How long after a clearing of the history no position is given.
constexpr double kClearedHistoryPeriod = 7.0;

graph::IndoorLocation emptyAnswer() { return graph::IndoorLocation(settings::Ruvo); }

struct Weighting {
  double weight;    // of the second beacon
  float confidence; // times the first beacon's factor
};

// By how far the strongest beacon leads the second one, in dB.
Weighting weightingForLead(float lead) {
  if (lead > 12) {
    return {0.0, 1.0f};
  }
  if (lead > 11) {
    return {0.1, 0.95f};
  }
  if (lead > 10) {
    return {0.2, 0.85f};
  }
  if (lead > 9) {
    return {0.3, 0.7f};
  }
  if (lead > 8) {
    return {0.4, 0.6f};
  }
  return {0.5, 0.5f};
}

void placeAt(graph::IndoorLocation &result, double latitude, double longitude) {
  result.latitude = latitude;
  result.longitude = longitude;
}

} // namespace

RuvoMaster::RuvoMaster(settings::Settings *settings)
    : EstimatedLocationBase(settings::Ruvo, settings::RegionIndoorBle,
                            settings::FeedWithBeaconChirps | settings::FeedWithBeaconList,
                            settings::RespondWithLatLon | settings::RespondWithFloor, settings) {
  // No list is held yet, so this runs the base class reset and returns before touching the
  // registrars.
  RuvoMaster::reset(settings::RT_FULL);
}

RuvoMaster::~RuvoMaster() = default;

void RuvoMaster::feedData(settings::DataFeedType type, const FeedPayload &data) {
  EstimatedLocationBase::feedData(type, data);
  if (type == settings::FeedWithBeaconList) {
    feedWithBeaconList(payloadAs<BeaconList>(data));
  } else if (type == settings::FeedWithBeaconChirps) {
    feedWithBeaconChirps(payloadAs<BeaconReadingPtrList>(data));
  }
}

// Once this returns with a list held, both registrars exist. The chirp, heartbeat and location
// paths rely on that and test allBeacons alone.
void RuvoMaster::feedWithBeaconList(const BeaconList *list) {
  if (list == nullptr || (allBeacons != nullptr && !allBeacons->empty())) {
    return;
  }
  allBeacons = std::make_unique<BeaconList>(list);
  auto portals = std::make_unique<BeaconList>();
  portals->addPortalBeacons(allBeacons.get());
  portalRegistrar = std::make_unique<BeaconRegistrar>(settings, std::move(portals),
                                                      settings->ruvoFloorChange.HISTORY_MAXAGE_PORTAL);
  // The floor registrar of a former (empty) list goes too, so that searching loads the new beacons.
  floorRegistrar.reset();
  currentFloorId = -1;
  // The reset has to precede the floor change: through setAccelData it can set maxSampleAge, which
  // loadFloorBeacons hands to the new registrar. The floor registrar is null meanwhile, hence the
  // null checks in reset and useSamples.
  reset(settings::RT_FULL);
  changeToFloorId(-1);
}

void RuvoMaster::feedWithBeaconChirps(const BeaconReadingPtrList *batch) {
  if (allBeacons == nullptr || batch == nullptr) {
    return;
  }
  floorRegistrar->enqueue(batch);
  portalRegistrar->enqueue(batch);
}

// Changes the readings in place, so a second run over the same batch adds the offsets again. With
// sensitivity 3, family attenuation -2 and own attenuation 1, a reading of -70 becomes -68.
void RuvoMaster::adjustRSSI(BeaconReadingPtrList *batch) const {
  if (batch == nullptr) {
    return;
  }
  const float sensitivity = settings->ruvo.receiverSensitivity;
  for (BeaconReading *reading : *batch) {
    // An rssi of 0 stands for no signal, and an offset would turn it into a seemingly real value.
    if (reading->rssi == 0.0f) {
      continue;
    }
    if (sensitivity != 0.0f) {
      reading->rssi += sensitivity;
    }
    const BeaconSpec *spec =
        floorRegistrar == nullptr ? nullptr : floorRegistrar->findBeaconSpec(reading->identification);
    // The lookup goes through the floor registrar, so a beacon it does not know gets the
    // sensitivity alone, as does one without a family.
    if (spec == nullptr || spec->family == nullptr) {
      continue;
    }
    if (spec->family->attenuation != 0.0f) {
      reading->rssi += spec->family->attenuation;
    }
    if (spec->attenuation != 0.0f) {
      reading->rssi += spec->attenuation;
    }
  }
}

void RuvoMaster::setAccelData(const accelerometer::AccelerometerData &data) {
  EstimatedLocationBase::setAccelData(data);
  if (allBeacons == nullptr || !motionChanged) {
    return;
  }
  // The change is used up here, so further data with the same motion does not purge the history
  // again.
  motionChanged = false;
  switch (accelData.motion) {
  case settings::MT_WALKING:
    // Walking keeps the samples young enough for the shorter age.
    useSamples(settings->ruvo.minSamplesToCalculateWalking, settings->ruvo.maxSampleAgeWalking, false);
    break;
  case settings::MT_UNKNOWN:
  case settings::MT_UNINITIALIZED:
  case settings::MT_STATIONARY:
  case settings::MT_LOCKED_STATIONARY:
    useSamples(settings->ruvo.minSamplesToCalculateStationary, settings->ruvo.maxSampleAgeStationary, true);
    // Starts the quiet period together with the purge, so the floor is not given up while the
    // emptied history fills again.
    historyClearedTime = helpers::doubletime();
    break;
  }
}

void RuvoMaster::useSamples(int minimum, double age, bool clearHistory) {
  minSamples = minimum;
  settings->minSamplesToCalculate = minimum;
  maxSampleAge = age;
  if (floorRegistrar == nullptr) {
    return;
  }
  floorRegistrar->setMaxSampleAge(age);
  if (clearHistory) {
    floorRegistrar->purgeAllHistory();
  } else {
    floorRegistrar->purgeOldHistory();
  }
}

void RuvoMaster::heartbeat(const gyroscope::GyroNotification &notification) {
  EstimatedLocationBase::heartbeat(notification);
  if (allBeacons == nullptr || !notification.isSignificantGyroEvent()) {
    return;
  }
  // A turn drops only the samples older than half the walking age and keeps the recent ones.
  floorRegistrar->purgeHistoryOlderThan(settings->ruvo.maxSampleAgeWalking / 2.0);
  // The quiet period after a turn is shorter than after a clearing: it ends 4 2/3 s after the turn.
  historyClearedTime = helpers::doubletime() - 7.0 / 3.0;
}

void RuvoMaster::reset(settings::ResetType type) {
  EstimatedLocationBase::reset(type);
  if (allBeacons == nullptr) {
    return;
  }
  switch (type) {
  case settings::RT_FLOOR_CHANGE:
  case settings::RT_COMPASS_CALIBRATE:
  case settings::RT_BACK_FROM_BACKGROUND:
    // These resets keep the samples. Forgetting the top beacon lets the next one be accepted
    // without being compared to it.
    topBeacon.clear();
    break;
  case settings::RT_FULL:
  case settings::RT_USER_REQUEST: {
    // The motion is first made uninitialized so that the locked stationary state fed below differs
    // from it.
    accelData.clear(settings::MT_UNINITIALIZED);
    accelerometer::AccelerometerData stationary;
    stationary.clear(settings::MT_LOCKED_STATIONARY);
    setAccelData(stationary);
    topBeacon.clear();
    // Purges here as well, because setAccelData does so only when it sees a change of motion.
    if (floorRegistrar != nullptr) {
      floorRegistrar->purgeAllHistory();
    }
    historyClearedTime = helpers::doubletime();
    break;
  }
  }
  endBlackout();
}

EstimatedLocationData RuvoMaster::getCookedEstimatedLocation() {
  status = settings::STA_getCookedEstimatedLocation;
  graph::IndoorLocation answer = emptyAnswer();
  if (allBeacons != nullptr) {
    answer = cookEstimatedLocation();
    // Tested after cooking, so the floor state moves on even when the answer is withheld. After a
    // stop, the provider None is returned until MINIMAL_STATIONARY_TIME has passed.
    if (accelData.motion != settings::MT_WALKING &&
        helpers::doubletime() - motionChangeTime < settings->ruvo.MINIMAL_STATIONARY_TIME) {
      answer = graph::IndoorLocation(settings::None);
    }
  }
  // Empty answers are recorded here too, while lastGoodLocation keeps the latest valid one.
  lastReturnedLocation = answer;
  if (answer.isValid()) {
    lastGoodLocation = answer;
  }
  return EstimatedLocationData(answer);
}

graph::IndoorLocation RuvoMaster::cookEstimatedLocation() {
  if (currentFloorId == -1) {
    return continueSearchForActualFloor();
  }
  // Portals are asked before the current floor's beacons, so a standing portal changes the floor
  // even when enough beacons here are still heard.
  const BeaconFat portal = beaconPortalOnNewFloor();
  if (portal.getSpec() != nullptr) {
    // The answer is the portal beacon's own place at full confidence, as the new floor's registrar
    // is only loaded below.
    graph::IndoorLocation answer = portal.getLocation();
    answer.confidenceFactor = 1.0f;
    answer.provider = settings::Ruvo;
    answer.timestamp = portalRegistrar->getLastUpdatedTimestamp();
    changeToFloorId(portal.floorId());
    return answer;
  }
  if (enoughBeaconsToStayOnFloor(currentFloorId)) {
    return getBeaconEstimatedLocation();
  }
  // This call gives no position; the search itself begins with the next one.
  changeToFloorId(-1);
  return emptyAnswer();
}

graph::IndoorLocation RuvoMaster::continueSearchForActualFloor() {
  const int healthy = floorRegistrar->healthyBeaconsSeen(-1);
  // The test for more than 0 guards the lookup of the strongest beacon when the configured minimum
  // is 0. The floor of that beacon must then reach the minimum by itself: with a minimum of 3, a
  // floor with 2 healthy beacons leaves the search running.
  if (healthy >= settings->ruvoFloorChange.minToEnterFloor && healthy > 0) {
    const std::int64_t floorId = floorRegistrar->strongestHealthyBeacon(0).floorId();
    if (enoughBeaconsToEnterFloor(floorId)) {
      changeToFloorId(floorId);
      return getBeaconEstimatedLocation();
    }
  }
  return emptyAnswer();
}

BeaconFat RuvoMaster::beaconPortalOnNewFloor() const {
  const BeaconFat first = portalRegistrar->strongestHealthyBeacon(0);
  const BeaconFamily *family = first.getBeaconFamily();
  // Without a family there are no portal powers to test against.
  if (first.getSpec() == nullptr || family == nullptr) {
    return {};
  }
  // A portal stands by its own power, or else needs a second portal that is on the same floor or
  // weaker by more than the delta. With a delta of 6, -70 against -78 on another floor stands, and
  // -70 against -75 does not. A lone portal below the nearby power does not stand.
  bool stands = first.getRssiAvg() >= family->beaconPortalPowerNearby;
  if (!stands) {
    const BeaconFat second = portalRegistrar->strongestHealthyBeacon(1);
    stands = second.getSpec() != nullptr &&
             (second.floorId() == first.floorId() ||
              first.getRssiAvg() - second.getRssiAvg() > family->beaconPortalPowerDelta);
  }
  if (!stands || first.floorId() == currentFloorId) {
    return {};
  }
  return first;
}

bool RuvoMaster::enoughBeaconsToEnterFloor(std::int64_t floorId) const {
  return floorRegistrar->healthyBeaconsSeen(floorId) >= settings->ruvoFloorChange.minToEnterFloor;
}

bool RuvoMaster::enoughBeaconsToStayOnFloor(std::int64_t floorId) const {
  // Just after a purge or a floor change few beacons can be healthy yet, and counting them would
  // throw the master back into searching.
  if (recentlyClearedHistory() || recentlyEnteredFloor()) {
    return true;
  }
  const int healthy = floorRegistrar->healthyBeaconsSeen(floorId);
  return healthy >= settings->ruvoFloorChange.minToStayOnFloor && healthy != 0;
}

bool RuvoMaster::enoughBeaconsToCalculate() {
  if (blackoutStart != 0) {
    if (helpers::doubletime() - blackoutStart < blackoutDuration) {
      return false;
    }
    // The blackout has run out; it is cleared and the remaining tests still decide.
    endBlackout();
  }
  // The same condition makes enoughBeaconsToStayOnFloor true, so during the quiet period the floor
  // is kept but no position is computed.
  if (recentlyClearedHistory()) {
    return false;
  }
  const int healthy = floorRegistrar->healthyBeaconsSeen(currentFloorId);
  // A negative minSamples is raised to 0 before the cast, which would otherwise make it a huge
  // unsigned number that no queue reaches.
  return healthy != 0 &&
         floorRegistrar->longestQueueSize() >= static_cast<std::size_t>(std::max(minSamples, 0)) &&
         healthy >= settings->ruvoFloorChange.minToStayOnFloor;
}

bool RuvoMaster::recentlyClearedHistory() const {
  return helpers::doubletime() - historyClearedTime < kClearedHistoryPeriod;
}

bool RuvoMaster::recentlyEnteredFloor() const {
  return settings->ruvoFloorChange.FLOORCHANGE_DELAY >= helpers::doubletime() - floorEnteredTime;
}

const BeaconList *RuvoMaster::getBeaconList() const {
  return currentFloorId == -1 || floorRegistrar == nullptr ? nullptr : floorRegistrar->getBeaconList();
}

void RuvoMaster::changeToFloorId(std::int64_t floorId) {
  // Searching narrows the registrar that holds every floor, keeping what it heard; going back to
  // searching (or starting) loads every beacon afresh.
  if (currentFloorId == -1 && floorRegistrar != nullptr && floorId != -1) {
    floorRegistrar->removeOtherFloorBeacons(floorId);
  } else {
    loadFloorBeacons(floorId);
  }
  // Set after the branch above, which needs the former floor to tell the end of a search from
  // other changes.
  currentFloorId = floorId;
  floorEnteredTime = helpers::doubletime();
  topBeacon.clear();
  endBlackout();
}

// Selects from allBeacons, which stays whole so that any floor, or all of them, can be loaded
// again. The registrar takes over the new list and starts with the sample age of the current
// motion.
void RuvoMaster::loadFloorBeacons(std::int64_t floorId) {
  auto list = std::make_unique<BeaconList>();
  if (floorId == -1) {
    list->addAllBeacons(allBeacons.get());
  } else {
    list->addFloorBeacons(allBeacons.get(), floorId);
  }
  floorRegistrar = std::make_unique<BeaconRegistrar>(settings, std::move(list), maxSampleAge);
}

void RuvoMaster::endBlackout() {
  blackoutStart = 0;
  blackoutDuration = 0;
}

graph::IndoorLocation RuvoMaster::getBeaconEstimatedLocation() {
  if (!enoughBeaconsToCalculate()) {
    topBeacon.clear();
    return emptyAnswer();
  }
  const BeaconFat t1 = floorRegistrar->strongestHealthyBeacon(0);
  // A new top beacon is accepted at once while the former one is still healthy. If that one is
  // lost, a blackout may hold back positions, and topBeacon is cleared so the comparison does not
  // start another blackout afterwards.
  if (topBeacon.getSpec() != nullptr && !topBeacon.equals(t1)) {
    // A top beacon whose history has run empty is lost as much as one turned unhealthy.
    const BeaconFat previous = floorRegistrar->findBeaconFat(topBeacon.getIds());
    const bool lost = previous.getSpec() == nullptr || !previous.isHealthy(settings);
    if (lost && !recentlyClearedHistory() && floorRegistrar->healthyBeaconsSeen(currentFloorId) > 0 &&
        settings->ruvo.blackoutDurationWhenLostTop > 0) {
      blackoutStart = helpers::doubletime();
      blackoutDuration = settings->ruvo.blackoutDurationWhenLostTop;
      topBeacon.clear();
      return emptyAnswer();
    }
  }
  topBeacon = t1;
  // Starts from the strongest beacon's place, which stands wherever no mixing follows.
  graph::IndoorLocation result = t1.getLocation();
  result.timestamp = floorRegistrar->getLastUpdatedTimestamp();
  result.provider = settings::Ruvo;

  const graph::IndoorLocation a = t1.getLocation();
  const int healthy = floorRegistrar->healthyBeaconsSeen(currentFloorId);
  const BeaconFat t2 = floorRegistrar->strongestHealthyBeacon(1);
  if (healthy == 1 || t2.getSpec() == nullptr) {
    result.confidenceFactor = t1.getConfidenceFactor();
    return result;
  }
  const graph::IndoorLocation b = t2.getLocation();
  const float lead = t1.getRssiAvg() - t2.getRssiAvg();
  const Weighting weighting = weightingForLead(lead);
  const double w = weighting.weight;
  result.confidenceFactor = t1.getConfidenceFactor() * weighting.confidence;
  // A confident first beacon is not mixed: with a factor of 1 and a lead of 11.5 the confidence is
  // 0.95, and the weight of 0.1 goes unused.
  if (result.confidenceFactor > 0.9f) {
    return result;
  }
  const auto between = [&] {
    placeAt(result, (1 - w) * a.latitude + w * b.latitude, (1 - w) * a.longitude + w * b.longitude);
  };
  const BeaconFat t3 = healthy >= 3 ? floorRegistrar->strongestHealthyBeacon(2) : BeaconFat();
  // A third beacon more than 5 dB behind the second is left out. For -60, -63 and -70 the gap is 7
  // and the lead 3, so the result lies midway between the first two.
  if (t3.getSpec() == nullptr || t2.getRssiAvg() - t3.getRssiAvg() > 5) {
    between();
    return result;
  }
  const graph::IndoorLocation c = t3.getLocation();
  if (lead > 5) {
    // Toward the middle of the second and third beacons, by at most half the way.
    const graph::IndoorLocation middle((b.latitude + c.latitude) / 2, (b.longitude + c.longitude) / 2);
    const double h = helpers::computeDistance2D(a, middle);
    // When the middle coincides with the first beacon the division would fail, and the result
    // stays at that beacon.
    if (h != 0) {
      // With a lead of 9.5 the weight is 0.3: for a distance of 10 to the second beacon and 8 to
      // the middle, l is min(3, 4) = 3, so the result moves 3/8 of the way.
      const double l = std::min(w * helpers::computeDistance2D(a, b), h / 2);
      placeAt(result, (l * middle.latitude + (h - l) * a.latitude) / h,
              (l * middle.longitude + (h - l) * a.longitude) / h);
    }
    return result;
  }
  // All three are close in strength here, the lead being at most 5 dB, so they count equally.
  placeAt(result, (a.latitude + b.latitude + c.latitude) / 3, (a.longitude + b.longitude + c.longitude) / 3);
  return result;
}

} // namespace algorithm::beacons

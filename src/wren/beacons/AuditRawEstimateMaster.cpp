/*
 * Audits the beacon chirps heard in a venue to decide whether beacons can be trusted and which
 * floor they point to. Chirps are sorted into known, watched and rogue beacons; the usable
 * readings of known ones go into two histories, one for the trust decision and one for the floor
 * vote. Each call of getCookedEstimatedLocation first updates the trust state and asks for a floor
 * only while that state is BAS_TRUST_BEACONS. Both answers are damped by delays so that they do
 * not flicker. The beacon list has to arrive before chirps count, and the last floor is kept in
 * the shared settings object.
 */
#include "wren/beacons/AuditRawEstimateMaster.h"

#include <cmath>
#include <stdexcept>
#include <utility>

#include "wren/beacons/BeaconReadingPtrList.h"
#include "wren/beacons/WatchHit.h"
#include "wren/graph/Node.h"
#include "wren/graph/NodeList.h"
#include "wren/helpers/Clock.h"
#include "wren/helpers/DiagnosticSink.h"
#include "wren/helpers/NameTables.h"
#include "wren/helpers/TextHelpers.h"
#include "wren/settings/Settings.h"

namespace algorithm {

using beacons::AuditReading;
using beacons::AuditReadingHistory;
using beacons::BeaconSpec;
using settings::BeaconAuditStateType;

namespace {

constexpr double kWatchWindow = 3.0;       // s
constexpr double kWatchMinCollect = 2.0;   // s
constexpr double kPortalNearby = 10.0;     // m
constexpr float kFloorStatsLoaded = 75.0f; // percent

// Runs as an argument of the base constructor, which comes before the members, so null settings
// throw before any member initializer reads through the pointer.
settings::Settings *required(settings::Settings *settings) {
  if (settings == nullptr) {
    throw std::invalid_argument("AuditRawEstimateMaster needs settings");
  }
  return settings;
}

// The two states that are verdicts on the beacons. A move from one to the other has to be
// confirmed over time; see requestBeaconState.
bool isDecided(BeaconAuditStateType state) {
  return state == settings::BAS_TRUST_BEACONS || state == settings::BAS_IGNORE_BEACONS;
}

} // namespace

// Members are initialized in the order the class declares them, so lastFloorChangeTime must stay
// declared ahead of lastStateChangeTime, which copies it. Inside the body `settings` is the
// parameter.
AuditRawEstimateMaster::AuditRawEstimateMaster(settings::Settings *settings)
    : EstimatedLocationBase(settings::Audit, settings::RegionNone,
                            settings::FeedWithBeaconChirps | settings::FeedWithBeaconList |
                                settings::FeedWithAllNodes,
                            settings::RespondWithNone, required(settings)),
      bleNavHistory(0, settings->audit.queueSizeForBleNav),
      floorHistory(0, settings->audit.queueSizeForFloor), watchHistory(0, kWatchWindow),
      bleNavFloors(&settings->universalFloorMapping), voteFloors(&settings->universalFloorMapping),
      lastFloorChangeTime(helpers::doubletime()), lastStateChangeTime(lastFloorChangeTime) {
  settings->auditLastFloorId = -1;
  if (settings->audit.beaconsRequiredForFloor != 0) {
    responses |= settings::RespondWithFloor;
  }
  // requestBeaconState takes a state at once, without any delay, only when the current one is
  // BAS_UNKNOWN and none is pending.
  beaconAuditStateCurrent = settings::BAS_UNKNOWN;
  if (settings->audit.beaconsRequiredForBleNav != 0) {
    responses |= settings::RespondWithBeaconTrust;
  }
  requestStartState();
  reset(settings::RT_FULL);
}

AuditRawEstimateMaster::~AuditRawEstimateMaster() = default;

void AuditRawEstimateMaster::requestStartState() {
  requestBeaconState(settings->audit.beaconsRequiredForBleNav != 0 ? settings::BAS_INIT
                                                                   : settings::BAS_UNUSED);
}

void AuditRawEstimateMaster::feedData(settings::DataFeedType type, const FeedPayload &data) {
  EstimatedLocationBase::feedData(type, data);
  switch (type) {
  case settings::FeedWithAllNodes:
    if (const graph::NodeList *nodes = payloadAs<graph::NodeList>(data); nodes != nullptr) {
      allNodes = nodes;
      findPortals();
    }
    break;
  case settings::FeedWithBeaconList:
    // A venue without a fingerprint provider sends no list at all: that is an empty list.
    if (std::holds_alternative<beacons::BeaconList *>(data) && allBeacons.empty()) {
      // A null list still passes the type check above: nothing is added, but the full reset runs.
      // Once the module holds beacons, later lists are ignored.
      if (const beacons::BeaconList *list = payloadAs<beacons::BeaconList>(data); list != nullptr) {
        allBeacons.addAllBeacons(list);
      }
      reset(settings::RT_FULL);
    }
    break;
  case settings::FeedWithBeaconChirps:
    if (const beacons::BeaconReadingPtrList *chirps = payloadAs<beacons::BeaconReadingPtrList>(data);
        chirps != nullptr) {
      onChirps(*chirps);
    }
    break;
  default:
    break;
  }
  status = settings::STA_IDLE;
}

void AuditRawEstimateMaster::findPortals() {
  // A new node list replaces the old one's portals, which may be gone with their graph.
  portalNodes.clear();
  // Null entries are left out here, which is why isLocationNearPortals can use the stored nodes
  // without a check. The nodes are borrowed and must live until the next list replaces them.
  for (const graph::Node *node : *allNodes) {
    if (node != nullptr && !node->getPortalId().empty()) {
      portalNodes.push_back(node);
    }
  }
}

void AuditRawEstimateMaster::onChirps(const beacons::BeaconReadingPtrList &chirps) {
  // Without a beacon list every chirp would look like a rogue, so none is counted until there is
  // one.
  if (allBeacons.empty()) {
    return;
  }
  // Chirp UUIDs arrive upper-cased; the setting may not be.
  const std::string watched = helpers::StringToUpper(settings->audit.watchmanUuid);
  const float minBeaconPower = settings->audit.minBeaconPower;
  // Only reads the batch: a borrowed batch is never copied or repacked here.
  for (const beacons::BeaconReading *chirp : chirps) {
    // The order of the tests settles overlaps: a beacon on the venue's list counts as good even if
    // it carries the watched UUID, and only what matches neither is a rogue.
    if (const BeaconSpec *spec = allBeacons.findBeaconSpec(chirp->identification); spec != nullptr) {
      goodBeacons.bump(chirp->identification, spec->location);
      // A silent or unmeasurable chirp is a beacon heard, but no strength to average.
      if (chirp->rssi != 0.0f && std::isfinite(chirp->rssi) && !(chirp->rssi < minBeaconPower)) {
        AuditReading reading(chirp->rssi, spec->location.floorId, spec, chirp->accuracy, chirp->proximity);
        // The first history gets a copy and the second takes the original, so the move has to come
        // last.
        bleNavHistory.push_back(reading);
        floorHistory.push_back(std::move(reading));
      }
    } else if (!watched.empty() && chirp->identification.getUuid() == watched) { // stored upper-cased
      watchedBeacons.bump(chirp->identification, graph::IndoorLocation());
      if (std::isfinite(chirp->rssi)) {
        watchHistory.push_back(AuditReading(*chirp));
      }
    } else {
      rogueBeacons.bump(chirp->identification, graph::IndoorLocation());
    }
  }
  // Runs for each batch, even one without a watched chirp, so that a collection period can still
  // end when the watched beacon falls silent.
  if (!watched.empty()) {
    performWatcher();
  }
}

void AuditRawEstimateMaster::reset(settings::ResetType type) {
  EstimatedLocationBase::reset(type);
  switch (type) {
  case settings::RT_FULL: {
    const double now = helpers::doubletime();
    rogueBeacons.clear(now);
    watchedBeacons.clear(now);
    goodBeacons.clear(now);
    bleNavHistory.clear();
    floorHistory.clear();
    watchHistory.clear();
    // This value lives in the settings object rather than in this class, so the change is visible
    // to everything that shares those settings.
    settings->auditLastFloorId = -1;
    lastFloorChangeTime = now;
    beaconAuditStateCurrent = settings::BAS_UNKNOWN;
    requestStartState();
    break;
  }
  case settings::RT_BACK_FROM_BACKGROUND:
  case settings::RT_USER_REQUEST:
    // These two resets drop only the readings. The beacon counters, the last floor and the trust
    // state stay as they were.
    bleNavHistory.clear();
    floorHistory.clear();
    watchHistory.clear();
    break;
  default:
    break;
  }
  status = settings::STA_IDLE;
}

void AuditRawEstimateMaster::setAccelData(const accelerometer::AccelerometerData &data) {
  EstimatedLocationBase::setAccelData(data);
  status = settings::STA_IDLE;
}

void AuditRawEstimateMaster::heartbeat(const gyroscope::GyroNotification &notification) {
  EstimatedLocationBase::heartbeat(notification);
  status = settings::STA_IDLE;
}

// Returns true when `state` is the current state on return, false when the change has to wait.
// With a delay of 5 s, a first request to go from trust to ignore at 100 s only becomes pending;
// repeated requests take effect from 105 s. If the target swings back at 102 s the pending change
// is cancelled, and a new request at 103 s is refused until 105 s, becomes pending then and takes
// effect at 110 s.
bool AuditRawEstimateMaster::requestBeaconState(BeaconAuditStateType state) {
  // BAS_UNUSED has two roles: as the pending state it means that no change is waiting, as the
  // current state it means that the trust audit is switched off.
  if (pendingBeaconAuditState == settings::BAS_UNUSED && beaconAuditStateCurrent == settings::BAS_UNKNOWN) {
    beaconAuditStateCurrent = state;
    lastStateChangeTime = helpers::doubletime();
    return true;
  }
  if (state == beaconAuditStateCurrent) {
    pendingBeaconAuditState = settings::BAS_UNUSED;
    return true;
  }
  if (pendingBeaconAuditState != state) {
    pendingBeaconAuditState = settings::BAS_UNUSED;
  }
  const double now = helpers::doubletime();
  if (now - timeChangeStarted < static_cast<double>(settings->audit.delayForBleNavChange)) {
    return false;
  }
  // Only a change between the two verdicts needs a second request. A move to or from BAS_INIT goes
  // through at once, provided the delay above has run out.
  if (isDecided(state) && isDecided(beaconAuditStateCurrent)) {
    if (pendingBeaconAuditState != state) {
      pendingBeaconAuditState = state;
      timeChangeStarted = now;
      return false;
    }
    pendingBeaconAuditState = settings::BAS_UNUSED;
  }
  if (state == settings::BAS_IGNORE_BEACONS) {
    // Readings of beacons now judged unreliable must not vote on a floor if trust returns later.
    floorHistory.clear();
  }
  beaconAuditStateCurrent = state;
  lastStateChangeTime = now;
  return true;
}

void AuditRawEstimateMaster::compileStatsForFloors(AuditReadingHistory &history,
                                                   beacons::FloorList &floors) const {
  // Too thin a history leaves `floors` as it was. Both callers clear the list first, so for them
  // it stays empty and no floor can be picked.
  if (!history.isLoaded(kFloorStatsLoaded)) {
    return;
  }
  for (const AuditReading &reading : history) {
    floors.bump(reading);
  }
}

void AuditRawEstimateMaster::performBeaconAuditForBleNav() {
  if (beaconAuditStateCurrent == settings::BAS_UNUSED) {
    return;
  }
  bleNavHistory.applyLimitsByAge();
  bleNavHistory.sortByRssiDescending();
  bleNavFloors.clear();
  compileStatsForFloors(bleNavHistory, bleNavFloors);

  // Short of a full history the target is BAS_INIT, so a trusted state also falls back when
  // readings age out faster than new ones arrive.
  BeaconAuditStateType target = settings::BAS_INIT;
  if (bleNavHistory.isLoaded(100.0f)) {
    target = settings::BAS_IGNORE_BEACONS;
    const beacons::FloorEntry *widest = nullptr;
    for (const beacons::FloorEntry &floor : bleNavFloors) {
      // The strict comparison keeps the first floor on a tie: counts of 3, 5 and 5 pick the
      // second. Only this floor is then tested, so stronger signals on a floor with fewer beacons
      // do not earn trust.
      if (widest == nullptr || floor.beaconCount() > widest->beaconCount()) {
        widest = &floor;
      }
    }
    const settings::AuditSettings &audit = settings->audit;
    if (widest != nullptr && widest->chirps >= audit.beaconsRequiredForBleNav &&
        widest->meanRssi > audit.minBleNavMean && widest->maxRssi > audit.minBleNavMax) {
      target = settings::BAS_TRUST_BEACONS;
    }
  }
  requestBeaconState(target);
}

beacons::FloorEntry *AuditRawEstimateMaster::getFloorFromData(beacons::FloorList &floors) {
  return vote.getFloorFromData(floors, settings->audit.beaconsRequiredForFloor);
}

std::int64_t AuditRawEstimateMaster::identifyCurrentFloor() {
  floorHistory.applyLimitsByAge();
  floorHistory.sortByRssiDescending();
  voteFloors.clear();
  // The record's entries went with the list; its names and counts stay until the next vote.
  vote.chosen = nullptr;
  vote.notChosen = nullptr;
  compileStatsForFloors(floorHistory, voteFloors);

  // Zero switches the floor vote off; a negative setting counts as no minimum number of readings.
  const int required = settings->audit.beaconsRequiredForFloor;
  if (required == 0 || floorHistory.size() < static_cast<std::size_t>(required < 0 ? 0 : required) ||
      voteFloors.empty()) {
    // This exit leaves the stored last floor alone, whereas a vote that finds no winner goes on
    // and stores -1.
    return -1;
  }
  const beacons::FloorEntry *voted = getFloorFromData(voteFloors);
  const std::int64_t candidate = voted == nullptr ? -1 : voted->floorId;
  std::int64_t &lastFloor = settings->auditLastFloorId;
  if (candidate == lastFloor) {
    return candidate;
  }
  const double now = helpers::doubletime();
  // The delay holds back only a change between two known floors. With a delay of 4 s and a last
  // change at 100 s, a vote for another floor at 103 s still answers the old one, and at 104 s the
  // new one. Gaining or losing a floor takes effect immediately.
  if (candidate != -1 && lastFloor != -1) {
    if (now - lastFloorChangeTime < static_cast<double>(settings->audit.delayForFloorChange)) {
      return lastFloor;
    }
    // The old floor's readings go, so the next votes rest on what is heard after the change.
    floorHistory.clear();
  }
  lastFloor = candidate;
  lastFloorChangeTime = now;
  return candidate;
}

EstimatedLocationData AuditRawEstimateMaster::getCookedEstimatedLocation() {
  EstimatedLocationBase::getCookedEstimatedLocation();
  // Must come before the floor is asked for, so that the answer follows the trust state of this
  // step and not of the one before.
  performBeaconAuditForBleNav();
  EstimatedLocationData answer;
  answer.returnType = settings::RER_AUDIT_DATA;
  answer.floorId = beaconAuditStateCurrent == settings::BAS_TRUST_BEACONS ? identifyCurrentFloor() : -1;
  answer.auditState = beaconAuditStateCurrent;
  status = settings::STA_IDLE;
  return answer;
}

bool AuditRawEstimateMaster::isLocationNearPortals(const graph::IndoorLocation &location) const {
  if (!location.isValid()) {
    return false;
  }
  for (const graph::Node *node : portalNodes) {
    // The limit is inclusive: a portal exactly 10 m away counts as near.
    if (location.distanceFrom3D(node->getLocation()) <= kPortalNearby) {
      return true;
    }
  }
  return false;
}

void AuditRawEstimateMaster::performWatcher() {
  watchHistory.applyLimitsByAge();
  if (helpers::doubletime() - watchHistory.clearedTime < kWatchMinCollect) {
    return;
  }
  beacons::BeaconCounterList counted;
  for (const AuditReading &reading : watchHistory) {
    // Sums the strength per beacon for the mean logged below: readings of -60 and -70 from one
    // beacon are logged as -65 with a count of 2.
    counted.bump(reading.identification, graph::IndoorLocation()).rssiSum += reading.rssi;
  }
  // Cleared before the diagnostic check, so collection periods follow one another in the same way
  // whether or not anything is logged.
  watchHistory.clear();
  if (!helpers::diagnosticEnabled()) {
    return;
  }
  helpers::diagnosticLine("Watching beacons...");
  for (const beacons::BeaconCounterEntry &entry : counted) {
    beacons::WatchHit(entry.identification, settings->lastBlueDot,
                      entry.rssiSum / static_cast<float>(entry.count), entry.count)
        .log();
  }
}

// The pointers handed out lead to members, so they are good only while this object lives, and the
// status text is overwritten by the next status request. An unknown type yields the empty
// std::monostate.
AuditTelemetry AuditRawEstimateMaster::getTelemetry(settings::TelemetryDataType type) {
  switch (type) {
  case settings::ATD_AUDIT_STATUS:
    statusText = "moduleStatus=" + helpers::statusTypeToString(status) + '\n' +
                 "beaconAuditStateCurrent=" + helpers::beaconAuditStateTypeToString(beaconAuditStateCurrent) +
                 '\n' + "Mini test performance:\n" + testList.toString("  ");
    return &statusText;
  case settings::ATD_AUDIT_ROGUE_BEACONS:
    return &rogueBeacons;
  case settings::ATD_AUDIT_GOOD_BEACONS:
    return &goodBeacons;
  default:
    if (helpers::diagnosticEnabled()) {
      helpers::diagnosticLine("AuditRawEstimateMaster::getTelemetry unknown TelemetryDataType " +
                              std::to_string(static_cast<int>(type)));
    }
    return std::monostate{};
  }
}

} // namespace algorithm

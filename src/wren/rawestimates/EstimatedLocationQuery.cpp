// The arbiter's query tick: the Audit's floor and trust, the navigation state they drive, the query
// of every other provider and the selection of one position.

#include "wren/graph/IndoorLocationList.h"
#include "wren/helpers/Clock.h"
#include "wren/rawestimates/EstimatedLocationMaster.h"
#include "wren/settings/Settings.h"

namespace algorithm {

using namespace settings;

namespace {

// The bound is inclusive: a factor of exactly 0.1f still takes part in the selection, 0.09f does
// not.
constexpr float MIN_CANDIDATE_CONFIDENCE = 0.1f;

// The navigation type that the operating regions give when the beacons cannot decide.
EnvironmentNavigationType regionsRule(const Settings &settings) {
  const int regions = settings.providerOperatingRegions;
  // Order matters when several bits are set: indoor without beacons wins over outdoor.
  // RegionIndoorBle alone matches neither test and ends as outside the covered area.
  if ((regions & RegionIndoorNoBle) != 0) {
    return ENT_INDOOR_NOBLE;
  }
  if ((regions & RegionOutdoor) != 0) {
    // Outdoor holds only while no floor is known or the known one is the default. With default
    // floor 2, a known floor of -1 or 2 gives ENT_OUTDOOR, and 7 gives ENT_OUTSIDE_COVER_AREA.
    const std::int64_t known = settings.elmLastKnownFloorId;
    return known == -1 || known == settings.defaultFloorId ? ENT_OUTDOOR : ENT_OUTSIDE_COVER_AREA;
  }
  return ENT_OUTSIDE_COVER_AREA;
}

// Tells whether a provider's estimate must be dropped this tick. A floor change drops them all,
// since they belong to the floor being left; otherwise the provider needs the region bit of the
// current state.
bool isDiscarded(EnvironmentNavigationType navigation, int regions, bool floorChange) {
  if (floorChange) {
    return true;
  }
  switch (navigation) {
  case ENT_BLE_COVERED:
    return (regions & RegionIndoorBle) == 0;
  case ENT_INDOOR_NOBLE:
    return (regions & RegionIndoorNoBle) == 0;
  case ENT_OUTDOOR:
    return (regions & RegionOutdoor) == 0;
  case ENT_OUTSIDE_COVER_AREA:
    return true;
  // ENT_INIT lands here, so nothing is dropped while the beacons are still undecided.
  default:
    return false;
  }
}

} // namespace

graph::IndoorLocation EstimatedLocationMaster::getProviderPosition() {
  std::int64_t floorId = -1;
  bool floorChange = false;
  BeaconAuditStateType state = BAS_UNKNOWN;
  graph::IndoorLocation loc(None);
  // A master answering the wrong kind stops the engine at once: nothing more reaches the listener.
  if (!queryAudit(floorId, floorChange, state)) {
    return loc;
  }
  // Must run before the providers are queried, because the discards there depend on the navigation
  // type set here.
  navigationStateMachine(floorId, floorChange, state);
  queryAllProvidersForEstimates(floorChange);
  if (stopped) {
    return loc;
  }
  // The Audit's change answers with a floor and no position, and the selection is skipped.
  if (floorChange) {
    loc = graph::IndoorLocation(floorId, None);
    settings->elmLastFloorId = floorId;
    if (floorId == -1) {
      return loc;
    }
  } else {
    loc = extractPositionFromEstimates();
    // Fills a missing floor first, so that a position without one is not taken for a floor change
    // below.
    processFloor(loc);
    if (loc.floorId == -1 || loc.floorId == settings->elmLastFloorId) {
      // A position with a factor but no radius gets a radius derived from that factor; with factor
      // 0 both stay as they are.
      if (loc.confidenceRadius == 0 && loc.confidenceFactor > 0) {
        loc.confidenceRadiusFROMconfidenceFactor();
      }
      return loc;
    }
    settings->elmLastFloorId = loc.floorId;
  }
  // Tests the old value, so it must come before the assignment below. Going from -1 to floor 3
  // resets nothing; going from 2 to 3 does.
  if (settings->elmLastKnownFloorId != -1) {
    reset(RT_FLOOR_CHANGE);
  }
  settings->elmLastKnownFloorId = loc.floorId;
  return loc;
}

bool EstimatedLocationMaster::queryAudit(std::int64_t &floorId, bool &floorChange,
                                         BeaconAuditStateType &state) {
  // The outputs get their defaults first, so an Audit that is not configured still leaves the last
  // known floor, no change and BAS_UNKNOWN.
  floorId = settings->elmLastKnownFloorId;
  floorChange = false;
  state = BAS_UNKNOWN;
  if ((providerMask & Audit) == 0 || auditMaster == nullptr) {
    return true;
  }
  const EstimatedLocationData answer = auditMaster->getCookedEstimatedLocation();
  if (!answer.isAuditData()) {
    stopOnWrongAnswerKind();
    return false;
  }
  state = answer.auditState;
  // A floor of -1 from the Audit means it has none to offer and never counts as a change.
  if (answer.floorId != -1 && answer.floorId != settings->elmLastKnownFloorId) {
    floorChange = true;
    floorId = answer.floorId;
  }
  return true;
}

// Only the audit state steers the table; the two floor arguments are not read. The type is written
// once, at the end, after the listener has heard of the coverage.
void EstimatedLocationMaster::navigationStateMachine(std::int64_t, bool, BeaconAuditStateType state) {
  const EnvironmentNavigationType current = settings->environment.navigationType;
  EnvironmentNavigationType next = current;
  const bool chirpsWanted = (settings->providerWantList & FeedWithBeaconChirps) != 0;
  const bool unknownState = state == BAS_UNKNOWN;
  const bool ignoring = state == BAS_UNUSED || state == BAS_IGNORE_BEACONS;
  switch (current) {
  case ENT_NO_CHANGE:
    settings->notifyListenerError(EST_ERROR, EC_ELM_STATE_MACHINE);
    break;
  case ENT_UNKNOWN:
    // The audit state plays no part in leaving ENT_UNKNOWN; only the wish for beacon chirps
    // decides.
    next = chirpsWanted ? ENT_INIT : regionsRule(*settings);
    break;
  case ENT_INIT:
  case ENT_BLE_COVERED:
  case ENT_INDOOR_NOBLE:
  case ENT_OUTDOOR:
  case ENT_OUTSIDE_COVER_AREA:
    // The type is kept after the report, so the same error comes again on each tick that finds the
    // state unknown.
    if (unknownState) {
      settings->notifyListenerError(EST_ERROR, EC_ELM_STATE_MACHINE);
    } else if (ignoring) {
      next = regionsRule(*settings);
    } else if (state == BAS_INIT) {
      next = ENT_INIT;
    } else if (state == BAS_TRUST_BEACONS) {
      next = ENT_BLE_COVERED;
    }
    break;
  default:
    break; // types above the table are left as they are
  }
  if (next == current) {
    return;
  }
  // Coverage follows the new type only: moving from ENT_INDOOR_NOBLE to ENT_BLE_COVERED reports
  // BCA_ENTERED again, and a move to ENT_INIT reports nothing.
  if (next == ENT_BLE_COVERED || next == ENT_INDOOR_NOBLE) {
    settings->notifyListenerBeaconCoverageAreaState(BCA_ENTERED);
  } else if (next == ENT_OUTDOOR || next == ENT_OUTSIDE_COVER_AREA) {
    settings->notifyListenerBeaconCoverageAreaState(BCA_EXITED);
  }
  settings->setNavigationType(next);
}

// The results are left in each provider's lastEstimate, where the selection reads them. The
// returned location is an empty one.
graph::IndoorLocation EstimatedLocationMaster::queryAllProvidersForEstimates(bool floorChange) {
  const double now = helpers::doubletime();
  for (beacons::LocationProviderInfo &info : providers) {
    if (info.master.get() == auditMaster || (info.type & providerMask) == 0 || info.master == nullptr) {
      continue;
    }
    const bool discarded = isDiscarded(environment.navigationType, info.operatingRegions, floorChange);
    const EstimatedLocationData answer = info.master->getCookedEstimatedLocation();
    if (!answer.isIndoorLocationData()) {
      stopOnWrongAnswerKind();
      break;
    }
    info.lastEstimate = answer.location;
    // Comes before the validity test, so a position the provider is not able to give cannot renew
    // lastValidTime.
    clearImpossibleFields(info.lastEstimate, info);
    info.lastQueryTime = now;
    // Takes the time of the earlier valid answer before the next step may overwrite it with now.
    info.lastEstimate.previousValidTime = info.lastValidTime;
    if (info.lastEstimate.isValid()) {
      info.lastValidTime = now;
    }
    // Copied before the discard below, so a dropped provider still shows its position, drawn on
    // the last known floor.
    graph::IndoorLocation colorDot = info.lastEstimate;
    colorDot.floorId = settings->elmLastKnownFloorId;
    settings->recordColorDot(colorDot);
    // The entry becomes an empty estimate of the same provider with its description kept.
    // lastValidTime stays renewed, as the answer itself was valid.
    if (discarded) {
      const std::string description = info.lastEstimate.description;
      info.lastEstimate = graph::IndoorLocation(static_cast<EstimatedLocationProviderType>(info.type));
      info.lastEstimate.description = description;
    }
  }
  return graph::IndoorLocation(None);
}

graph::IndoorLocation EstimatedLocationMaster::extractPositionFromEstimates() {
  const auto isCandidate = [](const beacons::LocationProviderInfo &info) {
    return info.type != Audit && info.lastEstimate.confidenceFactor >= MIN_CANDIDATE_CONFIDENCE;
  };
  switch (settings->elm.providerSelectionType) {
  case EST_Mean: {
    graph::IndoorLocationList candidates;
    for (const beacons::LocationProviderInfo &info : providers) {
      if (isCandidate(info)) {
        candidates.push_back(info.lastEstimate);
      }
    }
    return candidates.findCenter(None);
  }
  case EST_MostConfident: {
    // The first of equal factors wins.
    graph::IndoorLocation best(ELM);
    best.clear(ELM, "nobody");
    for (const beacons::LocationProviderInfo &info : providers) {
      if (isCandidate(info) && info.lastEstimate.confidenceFactor > best.confidenceFactor) {
        best = info.lastEstimate;
      }
    }
    // The lock is applied to the winner, not to the candidates: if the best one is from another
    // provider, the answer is nobody and no runner-up is tried.
    filterIndoorLocationByLockedLocationProvider(best);
    return best;
  }
  default:
    return graph::IndoorLocation(None);
  }
}

void EstimatedLocationMaster::filterIndoorLocationByLockedLocationProvider(
    graph::IndoorLocation &location) const {
  if (haveLockLocation() && (location.provider & lockedLocation.provider) == 0) {
    location.clear(ELM, "nobody");
  }
}

void EstimatedLocationMaster::processFloor(graph::IndoorLocation &location) const {
  if (location.floorId != -1) {
    return;
  }
  // The default floor is used only on reaching the outdoors from ENT_INIT or earlier with no floor
  // known. Coming from ENT_BLE_COVERED, the floor stays -1.
  if (environment.navigationType == ENT_OUTDOOR && environment.navigationWas <= ENT_INIT &&
      settings->elmLastKnownFloorId == -1) {
    location.floorId = settings->defaultFloorId;
  } else {
    location.floorId = settings->elmLastKnownFloorId;
  }
}

} // namespace algorithm

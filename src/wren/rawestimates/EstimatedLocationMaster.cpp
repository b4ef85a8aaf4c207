/*
 * Runs a set of provider masters and turns their positions into one answer. Construction creates
 * the masters chosen by a mask and gathers their regions, feeds and responses in the settings;
 * later feeds, motion records, heartbeats and resets are used here first and then passed on to
 * them. Each heartbeat flips `tick`, which decides whether a query answers from remembered
 * locations or asks the providers. On a provider query the motion type steers a smoothing queue
 * and a lock that shape the result. Once `stopped` is set, queries give an empty location.
 */
#include "wren/rawestimates/EstimatedLocationMaster.h"

#include <algorithm>
#include <cmath>

#include "wren/beacons/BeaconReadingPtrList.h"
#include "wren/beacons/BerylMaster.h"
#include "wren/graph/Geometry.h"
#include "wren/helpers/Clock.h"
#include "wren/helpers/DiagnosticSink.h"
#include "wren/helpers/NameTables.h"
#include "wren/rawestimates/ProviderMasterFactory.h"
#include "wren/settings/Settings.h"

namespace algorithm {

using namespace settings;

namespace {

constexpr double WARM_UP_DONE = 4.0;
// Added for each GPS-only answer, so eight of them make up the 4.0 that ends the warm-up.
constexpr double WARM_UP_STEP = 0.5;
constexpr double CACHE_GOOD_AGE = 2.0;     // s: a cached tick answers the last good answer below this age
constexpr double CACHE_RETURNED_AGE = 4.0; // s: and the last answer below this one
constexpr double BLUE_DOT_HISTORY_AGE = 3.0;
constexpr double STILL_SPEED = 0.1; // m/s: slower than this while walking is a conflict
constexpr float CONFLICT_FACTOR = 0.9f;
constexpr double WALKING_SMOOTHING_SHARE = 0.85; // of the distance to the new answer
constexpr double SMOOTHING_STEP_LIMIT = 1.5;     // m per answer when not walking
constexpr double CONFIDENCE_AGE_LIMIT = 30.0;    // s: an answer this old has no confidence left

// The order in which the masters are created, whatever the order of the bits.
constexpr EstimatedLocationProviderType CREATION_ORDER[] = {
    Ruvo, CMX, Mist, Beryl, Zir, Awarepoint, GPS, WiFi, IndoorAtlas, Accuware, Guide, Audit};

// An unknown or not yet reported motion counts as standing still. A type that is neither here nor
// MT_WALKING gets no queue or lock handling, so the provider position passes through unsmoothed.
bool isStationaryMotion(MotionType motion) {
  return motion == MT_UNKNOWN || motion == MT_UNINITIALIZED || motion == MT_STATIONARY ||
         motion == MT_LOCKED_STATIONARY;
}

// What the answer of a query tick does with the smoothing queue and the lock.
struct Action {
  // Push the new position into the smoothing queue, if it is valid.
  bool queue = false;
  // Replace the answer with the centre of the queue, even when the new position was not queued.
  bool centre = false;
  bool lock = false;
};

} // namespace

// The member mask stays 0 during the first reset, while there are no providers yet, and takes the
// parameter's value just before they are started.
EstimatedLocationMaster::EstimatedLocationMaster(int providerMask, Settings *settings)
    : EstimatedLocationBase(ELM, 0, FeedWithEnvironment, 0, settings), providerMask(0), lockedLocation(ELM),
      blueDotHistory(0, BLUE_DOT_HISTORY_AGE),
      smoothingQueue(0, settings->elm.stationaryMaxWindow * settings->ALGORITHM_INTERVAL) {
  // The base creates both with provider None; here they are marked as coming from this class.
  lastGoodLocation.clear(ELM);
  lastReturnedLocation.clear(ELM);
  smoothingQueue.ageLimitType = ALT_GROUP;
  settings->lastSensorBleTime = 0.0;
  reset(RT_FULL);
  this->providerMask = providerMask;
  startLocationProviders();
  // Must follow startLocationProviders, which fills these totals. The base was built with empty
  // regions and responses and only the environment feed.
  operatingRegions |= settings->providerOperatingRegions;
  wantedFeeds |= settings->providerWantList;
  responses |= settings->providerResponseList;
}

EstimatedLocationMaster::~EstimatedLocationMaster() {
  // Points into a master owned by `providers`, so it is dropped before the list destroys that
  // master.
  auditMaster = nullptr;
  providers.clear();
}

// ---- Providers

void EstimatedLocationMaster::startLocationProviders() {
  // The totals start from nothing and grow with each registered provider, so values from an
  // earlier engine on the same settings do not linger.
  settings->providerOperatingRegions = RegionNone;
  settings->providerWantList = FeedWithNone;
  settings->providerResponseList = RespondWithNone;
  for (EstimatedLocationProviderType bit : CREATION_ORDER) {
    if ((providerMask & bit) == 0) {
      continue;
    }
    std::unique_ptr<EstimatedLocationBase> master = createProviderMaster(bit, settings);
    // A bit for which the factory gives no master is skipped and adds nothing to the totals.
    if (master == nullptr) {
      continue;
    }
    if (bit == Audit) {
      // Taken before the move below, which leaves `master` empty.
      auditMaster = master.get();
    }
    registerProvider(std::move(master), true);
  }
  // Checked after the loop, when the totals cover all the masters created.
  if (settings->providerOperatingRegions == RegionNone) {
    settings->notifyListenerError(EST_ERROR, EC_NO_OPERATING_REGIONS);
  }
  if ((settings->providerResponseList & RespondWithLatLon) == 0) {
    settings->notifyListenerError(EST_WARNING, EC_NO_LATLON);
  }
  if ((providerMask & Audit) == 0) {
    settings->notifyListenerError(EST_WARNING, EC_NO_ESTIMATE_BY_AUDIT);
  }
}

// Copies the masks before ownership moves into the list. Feeds are routed by these copies, so a
// later change to a master's own wantedFeeds has no effect on routing. Without `publish` the
// provider still gets its feeds but does not widen the totals in the settings.
void EstimatedLocationMaster::registerProvider(std::unique_ptr<EstimatedLocationBase> master, bool publish) {
  beacons::LocationProviderInfo info;
  info.type = master->provider;
  info.operatingRegions = master->operatingRegions;
  info.wantedFeeds = master->wantedFeeds;
  info.responses = master->responses;
  info.lastEstimate.clear(None);
  info.master = std::move(master);
  if (publish) {
    settings->providerOperatingRegions =
        static_cast<OperatingRegionType>(settings->providerOperatingRegions | info.operatingRegions);
    settings->providerWantList = static_cast<DataFeedType>(settings->providerWantList | info.wantedFeeds);
    settings->providerResponseList =
        static_cast<DataResponseType>(settings->providerResponseList | info.responses);
  }
  providers.push_back(std::move(info));
}

// The provider must match both the asked bit and the engine's mask; the first one registered wins.
// The list keeps ownership of the result.
EstimatedLocationBase *EstimatedLocationMaster::getMaster(int providerBit) const {
  for (const beacons::LocationProviderInfo &info : providers) {
    if ((info.type & providerBit) != 0 && (info.type & providerMask) != 0) {
      return info.master.get();
    }
  }
  return nullptr;
}

const beacons::BeaconList *EstimatedLocationMaster::getBeaconList() const {
  // The checked cast: a master registered under the Beryl bit need not be the fingerprint master.
  const auto *beryl = dynamic_cast<const BerylMaster *>(getMaster(Beryl));
  return beryl != nullptr ? beryl->getBeaconList() : nullptr;
}

// ---- Feeds, motion, heartbeat, resets

void EstimatedLocationMaster::feedData(DataFeedType type, const FeedPayload &data) {
  EstimatedLocationBase::feedData(type, data);
  if (type == FeedWithEnvironment) {
    // A payload of another kind gives null here, and the previous environment stays.
    if (const Environment *fed = payloadAs<Environment>(data)) {
      environment = *fed;
    }
  } else if (type == FeedWithBeaconChirps) {
    if (beacons::BeaconReadingPtrList *chirps = payloadAs<beacons::BeaconReadingPtrList>(data)) {
      // Done before the loop below, so the masters receive chirps that are already normalized.
      chirps->normalizeBeaconChirps(*settings);
      settings->lastSensorBleTime = helpers::doubletime();
    }
  }
  for (beacons::LocationProviderInfo &info : providers) {
    if (info.master != nullptr && (info.wantedFeeds & type) != 0) {
      info.master->feedData(type, data);
    }
  }
}

void EstimatedLocationMaster::setAccelData(const accelerometer::AccelerometerData &data) {
  EstimatedLocationBase::setAccelData(data);
  // The flag stays set until a query consumes it, so until then each record other than
  // MT_STATIONARY releases the lock, MT_LOCKED_STATIONARY included.
  if (motionChanged && data.motion != MT_STATIONARY) {
    unlockLocation();
  }
  for (beacons::LocationProviderInfo &info : providers) {
    if (info.master != nullptr) {
      info.master->setAccelData(data);
    }
  }
}

void EstimatedLocationMaster::heartbeat(const gyroscope::GyroNotification &notification) {
  EstimatedLocationBase::heartbeat(notification);
  // A full reset leaves this false, so a query after the first heartbeat answers from memory and
  // one after the second asks the providers.
  tick = !tick;
  smoothingQueue.applyLimitsByAge();
  blueDotHistory.push_back(settings->lastBlueDot);
  for (beacons::LocationProviderInfo &info : providers) {
    if (info.master != nullptr) {
      info.master->heartbeat(notification);
    }
  }
}

void EstimatedLocationMaster::reset(ResetType type) {
  EstimatedLocationBase::reset(type);
  const char *message = nullptr;
  switch (type) {
  case RT_FULL: {
    tick = false;
    settings->lastSensorBleTime = 0.0;
    // Cleared first so that the locked record below counts as a motion change. It goes through
    // setAccelData so that the masters get it as well.
    accelData.clear(MT_UNINITIALIZED);
    accelerometer::AccelerometerData locked;
    locked.clear(MT_LOCKED_STATIONARY);
    setAccelData(locked);
    message = "RT_FULL clearing lastGoodLocation to ";
    break;
  }
  case RT_FLOOR_CHANGE:
    message = "RT_FLOOR_CHANGE clearing lastGoodLocation to ";
    break;
  case RT_COMPASS_CALIBRATE:
  case RT_BACK_FROM_BACKGROUND:
  case RT_USER_REQUEST:
    message = "RT_USER_REQUEST, etc clearing lastGoodLocation to ";
    break;
  // Other reset types keep the remembered answers and the lock, and are only passed on.
  default:
    break;
  }
  if (message != nullptr) {
    lastGoodLocation.clear(ELM);
    // Asked first so that the text is not built when nobody listens.
    if (helpers::diagnosticEnabled()) {
      helpers::diagnosticLine(message + lastGoodLocation.toString(graph::IndoorLocation(None)));
    }
    lastReturnedLocation.clear(ELM);
    unlockLocation();
  }
  // Only a full reset forgets the floors and the smoothing queue; the queue survives a floor
  // change.
  if (type == RT_FULL) {
    settings->elmLastKnownFloorId = -1;
    settings->elmLastFloorId = -1;
    smoothingQueue.clear();
  }
  if (type == RT_FULL || type == RT_COMPASS_CALIBRATE || type == RT_BACK_FROM_BACKGROUND ||
      type == RT_USER_REQUEST) {
    blueDotHistory.clear();
  }
  for (beacons::LocationProviderInfo &info : providers) {
    if (info.master != nullptr) {
      info.master->reset(type);
    }
  }
}

// ---- Locking

bool EstimatedLocationMaster::haveLockLocation() const {
  // A lock counts only when it came from a real provider. Answers marked ELM are repeats of an
  // earlier lock, and lockEnabled is set by a query that sees walking.
  return lockedLocation.isValid() && (lockedLocation.provider & ELM) == 0 && lockEnabled;
}

// Keeps a usable lock as it is. Otherwise it takes the last returned answer, which during a query
// is still that of the query before.
void EstimatedLocationMaster::lockLocation() {
  if (!haveLockLocation()) {
    lockedLocation = lastReturnedLocation;
  }
}

void EstimatedLocationMaster::unlockLocation() {
  if (lockedLocation.isValid()) {
    lockedLocation.clear(ELM);
  }
}

// Not the inverse of haveLockLocation: a valid location held while lockEnabled is false makes both
// return false.
bool EstimatedLocationMaster::noLockLocation() const { return !lockedLocation.isValid(); }

// ---- The answer of an iteration

EstimatedLocationData EstimatedLocationMaster::getCookedEstimatedLocation() {
  // The base body is not called, because it would overwrite lastReturnedLocation with an empty
  // answer before the tick branch reads it.
  status = STA_getCookedEstimatedLocation;
  graph::IndoorLocation loc(None);
  if (stopped) {
    return EstimatedLocationData(loc);
  }
  Action action;
  if (tick) {
    // With a last good answer 3 s old and a last answer 1 s old, the second branch is taken, and
    // its location may be an invalid one.
    if (lastGoodLocation.age() < CACHE_GOOD_AGE) {
      loc = lastGoodLocation;
      loc.description = "tick2";
    } else if (lastReturnedLocation.age() < CACHE_RETURNED_AGE) {
      loc = lastReturnedLocation;
      loc.description = "tick4";
    } else {
      // Nothing recent is left, so the answer has no position and only the floor of the last blue
      // dot.
      loc = graph::IndoorLocation(Algo);
      loc.floorId = settings->lastBlueDot.floorId;
      loc.description = "tick0";
    }
  } else {
    loc = getProviderPosition();
    // The provider query can itself stop the engine, so the flag is tested again before its result
    // is used.
    if (stopped) {
      return EstimatedLocationData(graph::IndoorLocation(None));
    }
    // A floor without a position bypasses queue and lock, so the known floor is not replaced by a
    // queue centre.
    if (!loc.isValid() && loc.floorId != -1) {
      loc.description = "FloorOnly";
    } else {
      const MotionType motion = accelData.motion;
      // Acts once per motion change: it takes the flag raised by setAccelData, trims the queue
      // under its old limits, then sets the new age limit. The window counts algorithm intervals,
      // so 8 at an interval of 1 s keeps 8 s.
      const auto resetQueueOnMotionChange = [&](float window) {
        if (motionChanged) {
          motionChanged = false;
          smoothingQueue.clearToLimits();
          smoothingQueue.maxAge = window * settings->ALGORITHM_INTERVAL;
          smoothingQueue.applyLimitsByAge();
        }
      };
      if (motion == MT_WALKING) {
        lockEnabled = true;
        unlockLocation();
        action = {true, true, false};
        // With no new position and a green dot close by, the queued positions are refreshed
        // instead. The motion change flag stays set, so the new window is applied by a later
        // query.
        if (!loc.isValid() && settings->distanceToBestGreenDot < settings->resetDistanceLimit / 2) {
          smoothingQueue.refreshLocations();
        } else {
          resetQueueOnMotionChange(settings->elm.movingMaxWindow);
        }
      } else if (isStationaryMotion(motion)) {
        if (!loc.isValid()) {
          smoothingQueue.refreshLocations();
        }
        switch (settings->elm.stationaryBehavior) {
        case SBT_AS_IF_MOVING:
          action = {true, true, false};
          resetQueueOnMotionChange(settings->elm.movingMaxWindow);
          break;
        case SBT_LOCK_IN_PLACE:
          motionChanged = false;
          action = {true, true, true};
          // The held location is answered with a fresh age, and the empty action keeps the queue
          // from altering it.
          if (haveLockLocation()) {
            loc = lockedLocation;
            loc.rebirth();
            loc.provider = ELM;
            action = {};
          }
          break;
        case SBT_AVG_ALL:
          action = {true, true, false};
          resetQueueOnMotionChange(settings->elm.stationaryMaxWindow);
          break;
        case SBT_AVG_WITHIN_N_OF_STOP:
          resetQueueOnMotionChange(settings->elm.stationaryMaxWindow);
          if (haveLockLocation() && loc.isValid()) {
            // Only positions near the lock may move the centre: with a radius of 5 m, one 6 m away
            // is not queued, yet the answer is still the centre of the queue.
            action = {loc.distanceFrom2D(lockedLocation) <= settings->elm.inclusionRadius, true, false};
          } else {
            action = {true, true, true};
            // No new position and nothing queued leaves the lock as the only thing to answer with.
            if (!loc.isValid() && smoothingQueue.empty() && haveLockLocation()) {
              loc = lockedLocation;
              loc.rebirth();
              loc.provider = ELM;
              action = {};
            }
          }
          break;
        default:
          break;
        }
        lockLocation();
      }
      // The order matters: shouldAddInQueue advances the warm-up, so it must be asked only about
      // valid positions that are meant for the queue.
      if (action.queue && loc.isValid() && shouldAddInQueue(loc)) {
        smoothingQueue.push_back(loc);
      }
      if (action.centre) {
        loc = smoothingQueue.findCenter(None);
        // A centre that has a floor takes the engine's current one, as the queue may hold
        // positions from the floor before.
        if (loc.floorId != -1) {
          loc.floorId = settings->elmLastFloorId;
        }
      }
      if (!loc.isValid()) {
        loc.description = "noELM";
      } else {
        lowerConfidenceIfConflict(loc);
        loc.description =
            helpers::providerToStringShort(loc.provider, false) + "/" +
            helpers::environmentNavigationTypeToStringShort(settings->environment.navigationType, false);
      }
      if (action.lock) {
        lockLocation();
      }
    }
  }
  // Stored even when invalid, unlike the last good answer, which survives a gap.
  lastReturnedLocation = loc;
  if (loc.isValid()) {
    lastGoodLocation = loc;
  }
  return EstimatedLocationData(loc);
}

// Holds back GPS-only positions at the start, so they do not fill the queue before an indoor
// provider answers. From 0, eight such answers raise warmUp to 4.0 and the ninth is queued; a
// position from another provider ends the warm-up at once.
bool EstimatedLocationMaster::shouldAddInQueue(const graph::IndoorLocation &location) {
  if (warmUp >= WARM_UP_DONE) {
    return true;
  }
  const bool gpsOnly = location.provider == None || (location.provider & ~GPS) == 0;
  if (gpsOnly) {
    warmUp += WARM_UP_STEP;
    return false;
  }
  warmUp = WARM_UP_DONE;
  return true;
}

// Resets fields that the provider does not claim to answer to their unset values, so a leftover
// floor or coordinate is not taken for an answer.
void EstimatedLocationMaster::clearImpossibleFields(graph::IndoorLocation &location,
                                                    const beacons::LocationProviderInfo &master) {
  if ((master.responses & RespondWithFloor) == 0) {
    location.floorId = -1;
  }
  if ((master.responses & RespondWithLatLon) == 0) {
    location.latitude = 0.0;
    location.longitude = 0.0;
  }
}

// Moves only part of the way from the last good answer. For a new position 10 m away the step is
// 8.5 m when walking and 1.5 m otherwise. Without a last good answer the position stays as it is.
void EstimatedLocationMaster::smoothRetLocation(graph::IndoorLocation &location) const {
  if (!location.isValid() || !lastGoodLocation.isValid()) {
    return;
  }
  const double distance = lastGoodLocation.distanceFrom2D(location);
  const double step = accelData.motion == MT_WALKING ? WALKING_SMOOTHING_SHARE * distance
                                                     : std::min(distance, SMOOTHING_STEP_LIMIT);
  location = helpers::moveTo(lastGoodLocation, location, step);
}

// Falls in a straight line: at 15 s half the confidence is left, from 30 s on none. The clamp
// treats a time stamp in the future as age 0, so confidence cannot rise.
void EstimatedLocationMaster::lowerConfidenceWithAge(graph::IndoorLocation &location) {
  if (!location.isValid() || location.confidenceFactor <= 0) {
    return;
  }
  const double age = std::clamp(location.age(), 0.0, CONFIDENCE_AGE_LIMIT);
  location.confidenceFactor *= static_cast<float>(1.0 - age / CONFIDENCE_AGE_LIMIT);
}

// Sets the flag that makes later queries return an empty location, and reports a fatal error to
// the listener.
void EstimatedLocationMaster::stopOnWrongAnswerKind() {
  stopped = true;
  settings->notifyListenerError(EST_FATAL, EC_ELM_STATE_MACHINE);
}

// Lowers confidence when the motion says walking but the position barely moves: 0.2 m in 4 s is
// 0.05 m/s, so the factor is multiplied by 0.9.
void EstimatedLocationMaster::lowerConfidenceIfConflict(graph::IndoorLocation &location) const {
  if (!location.isValid() || !lastGoodLocation.isValid()) {
    return;
  }
  const double elapsed = location.timestamp - lastGoodLocation.timestamp;
  if (elapsed == 0.0) {
    return; // no apparent speed to judge
  }
  const double speed = location.distanceFrom2D(lastGoodLocation) / elapsed;
  // The absolute value covers a position older than the last good one, where elapsed is negative.
  if (std::fabs(speed) < STILL_SPEED && accelData.motion == MT_WALKING) {
    location.confidenceFactor *= CONFLICT_FACTOR;
  }
}

} // namespace algorithm

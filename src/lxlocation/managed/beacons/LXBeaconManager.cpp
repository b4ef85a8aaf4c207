#include "lxlocation/managed/beacons/LXBeaconManager.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "lxlocation/core/LXAPIManager.h"
#include "lxlocation/core/LXLogger.h"
#include "lxlocation/public/LXLocationService.h"
#include "lxlocation/utility/DateHelper.h"

namespace lxlocation {
namespace {

void log(int type, const std::string &message, const Value *dictionary = nullptr,
         const LXLogCaller caller = LXLogCaller::current()) {
  LXLogger::logForService(LXLocationService::serviceName(), message, type, caller, dictionary);
}

std::string defaultUploadURL() {
  std::string url = kLXBeaconsLastHeardURLString;
  // Needs the "%@" in the constant: without it find gives npos and replace throws
  // std::out_of_range.
  url.replace(url.find("%@"), 2, LXLocationService::server());
  return url;
}

// Builds the key shared by beaconsById_, beaconIdToLastHeard_ and the cache. The major goes in as
// the reading holds it, so it must already be masked to match a registered beacon.
std::string beaconIdForReading(const LXBeaconReading &reading) {
  return LXBeacon::beaconIdStringForUUID(reading.proximityUUID().UUIDString(), reading.major(),
                                         reading.minor());
}

} // namespace

std::shared_ptr<LXBeaconManager> LXBeaconManager::create(std::shared_ptr<Platform> platform,
                                                         std::shared_ptr<LXLocationDataManager> dataManager) {
  std::shared_ptr<LXBeaconManager> manager(new LXBeaconManager(std::move(platform), std::move(dataManager)));
  // Done here and not in the constructor, because weak_from_this gives an empty pointer until a
  // shared_ptr owns the object.
  manager->observeAppState();
  return manager;
}

// The parameters are moved from first, so the later initializers must read platform_. That works
// because platform_ is declared ahead of cacheQueue_ and cache_ in the class.
LXBeaconManager::LXBeaconManager(std::shared_ptr<Platform> platform,
                                 std::shared_ptr<LXLocationDataManager> dataManager)
    : platform_(std::move(platform)), locationDataManager_(std::move(dataManager)),
      cacheQueue_(platform_->makeQueue(std::string(kLXReverseDNSPrefix) + "location.beacons-heard", 1)),
      cache_(std::make_shared<LXBeaconLastHeardCache>(
          platform_->objectCache(std::string(kLXReverseDNSPrefix) + "location.beacons"))),
      uploadURL_(defaultUploadURL()) {}

LXBeaconManager::~LXBeaconManager() {
  if (serverUpdateTimer_) {
    serverUpdateTimer_->invalidate();
  }
}

void LXBeaconManager::observeAppState() {
  // The observer is a member, so a strong pointer in its handlers would make the manager own
  // itself and never be destroyed.
  const std::weak_ptr<LXBeaconManager> weak = weak_from_this();
  appNotificationObserver_.setAppDidEnterBackgroundHandler([weak](const Notification &) {
    if (const auto self = weak.lock()) {
      self->didEnterBackground();
    }
  });
  appNotificationObserver_.setAppWillEnterForegroundHandler([weak](const Notification &) {
    if (const auto self = weak.lock()) {
      self->willEnterForeground();
    }
  });
}

// Also drops any backed-off wait. A timer already running keeps the delay it was started with; the
// new interval counts from the next start.
void LXBeaconManager::setBundleTimerInterval(std::optional<double> seconds) {
  bundleTimerInterval_ = seconds;
  currentTimerInterval_ = seconds.value_or(0.0);
}

void LXBeaconManager::start() {
  if (!proximityUUIDs_) {
    return;
  }
  // The delegate is set before ranging starts, so that the first results have somewhere to go.
  locationDataManager_->setBeaconDelegate(weak_from_this());
  locationDataManager_->startRangingBeaconsWithProximityUUIDs(
      {proximityUUIDs_->begin(), proximityUUIDs_->end()});
}

// Ends ranging only: the upload timer and the cached entries stay, so what was heard can still be
// sent.
void LXBeaconManager::stop() {
  locationDataManager_->setBeaconDelegate({});
  locationDataManager_->stopRangingBeacons();
}

// Nothing can mean two things: the beacon isn't registered, or it is registered without a floor.
std::optional<std::int64_t> LXBeaconManager::floorIdForBeacon(const LXBeaconReading &reading) const {
  const auto it = beaconsById_.find(beaconIdForReading(reading));
  return it == beaconsById_.end() ? std::nullopt : it->second.floorId();
}

void LXBeaconManager::locationManager(LXLocationDataManager &, const std::vector<CLBeacon> &beaconList) {
  if (beaconList.empty()) {
    return;
  }
  std::vector<LXRawBeaconReading> readings;
  readings.reserve(beaconList.size());
  for (const auto &beacon : beaconList) {
    // The mask keeps chosen bits of the major: with 0x00FF, a major of 0x0104 becomes 0x0004. The
    // default 0xFFFF leaves a 16-bit major as it is.
    readings.emplace_back(beacon.proximityUUID, mask(beacon.major), beacon.minor, beacon.accuracy,
                          beacon.rssi, static_cast<std::int64_t>(beacon.proximity));
  }
  updateBeaconLastHeardsForBeaconList(readings);
  if (const auto delegate = delegate_.lock()) {
    delegate->beaconManager(*this, readings);
  }
}

void LXBeaconManager::updateBeaconLastHeardsForBeaconList(const std::vector<LXRawBeaconReading> &beaconList) {
  const Date now = platform_->clock->now();
  std::vector<LXBeacon> newBeacons;
  std::vector<std::string> heardAgain;
  for (const auto &reading : beaconList) {
    const auto beaconId = beaconIdForReading(reading);
    const auto registered = beaconsById_.find(beaconId);
    if (registered == beaconsById_.end()) {
      continue;
    }
    // The second member is true when the id was inserted, that is, at its first hearing by this
    // manager. Such a beacon goes to the cache as a new entry; later hearings only move the time
    // of the entry there. If one list names a new beacon twice, the second reading lands in
    // heardAgain, which does no harm as both carry the same time.
    if (beaconIdToLastHeard_.insert_or_assign(beaconId, now).second) {
      // A copy, so the registered beacon itself stays without this time.
      LXBeacon beacon = registered->second;
      beacon.setLastHeard(now);
      newBeacons.push_back(std::move(beacon));
    } else {
      heardAgain.push_back(beaconId);
    }
  }
  // The entries belong to the cache queue: only it moves their times.
  if (!heardAgain.empty()) {
    cacheQueue_->async([cache = cache_, heardAgain = std::move(heardAgain), now] {
      for (const auto &beaconId : heardAgain) {
        cache->updateLastHeard(beaconId, now);
      }
    });
  }
  addBeaconsToCache(std::move(newBeacons));
}

void LXBeaconManager::addBeaconsToCache(std::vector<LXBeacon> beacons) {
  if (beacons.empty()) {
    return;
  }
  cacheQueue_->async([cache = cache_, beacons = std::move(beacons), mainLoop = platform_->mainLoop,
                      weak = weak_from_this()] {
    cache->addBeacons(beacons);
    // The timer belongs to the main queue, so the check goes back there once the entries are
    // written. The pointer stays set after the timer has gone off, so this starts the first round,
    // and finishUploadOnMain sets the timer for later ones.
    mainLoop->post([weak] {
      const auto self = weak.lock();
      if (self && !self->serverUpdateTimer_) {
        self->startFreshTimer();
      }
    });
  });
}

// The completion gets a reference to the live map, which later cache tasks may change: copy what
// is needed after it returns.
void LXBeaconManager::cachedBeacons(std::function<void(const BeaconsById &)> completion) {
  cacheQueue_->async([cache = cache_, completion = std::move(completion)] { completion(cache->beacons()); });
}

void LXBeaconManager::clearBeaconsCache(std::function<void()> completion) {
  cacheQueue_->async([cache = cache_, completion = std::move(completion)] {
    cache->clear();
    // Calling an empty std::function would throw std::bad_function_call.
    if (completion) {
      completion();
    }
  });
}

void LXBeaconManager::removeBeaconIdsFromCache(std::vector<std::string> beaconIds,
                                               std::function<void()> completion) {
  cacheQueue_->async([cache = cache_, beaconIds = std::move(beaconIds), completion = std::move(completion)] {
    cache->removeBeaconIds(beaconIds);
    if (completion) {
      completion();
    }
  });
}

// A missing interval counts as 0 and so turns uploads off, as does 0.5; 1.0 is the smallest that
// allows them.
bool LXBeaconManager::shouldUpdateLastHeard() const {
  return bundleTimerInterval_.value_or(0.0) >= kMinimumBundleTimerInterval;
}

// Returns the entries to keep, not the expired ones. The limit of 504 hours is 21 days and is
// inclusive: 503 and 504 hours stay, 505 goes. The distance is absolute, so a time that far in the
// future, as after a clock change, is dropped too.
std::vector<LXBeacon> LXBeaconManager::expiredBeaconsRemovedFrom(const BeaconsById &beacons, Date now) const {
  std::vector<LXBeacon> fresh;
  for (const auto &[beaconId, beacon] : beacons) {
    const double seconds =
        beacon.lastHeard() ? std::fabs(secondsSince1970(*beacon.lastHeard()) - secondsSince1970(now)) : 0.0;
    if (seconds / 60.0 / 60.0 <= kHoursSinceLastHeardToExpire) {
      fresh.push_back(beacon);
    }
  }
  return fresh;
}

Value LXBeaconManager::beaconParamsForBeacons(const std::vector<LXBeacon> &beacons) {
  Value params = Value::array();
  for (const auto &beacon : beacons) {
    // The optional fields below are dereferenced without a check of their own, so this test has to
    // come first.
    if (!beacon.isValidForServer()) {
      continue;
    }
    params.push_back(Value{
        {"heard", beacon.lastHeard() ? timeIntervalSince1970Milliseconds(*beacon.lastHeard()) : 0},
        {"eventType", "BEACON_LAST_HEARD"},
        {"version", "1.0"},
        {"uuid", *beacon.proximityUUID()},
        {"major", *beacon.major()},
        {"minor", *beacon.minor()},
        {"floorId", *beacon.floorId()},
    });
  }
  return params;
}

void LXBeaconManager::updateServer() {
  if (updateInProgress_ || !shouldUpdateLastHeard()) {
    return;
  }
  // Set before the task is queued, so a second call on the main queue returns at once. Each way
  // out of upload() must lead to finishUploadOnMain, or the flag stays set and no further upload
  // starts.
  updateInProgress_ = true;
  // The URL and the clock are copied here, on the main queue, because the task may not read the
  // manager's main-queue members.
  cacheQueue_->async([weak = weak_from_this(), cache = cache_, clock = platform_->clock, url = uploadURL_] {
    const auto &cached = cache->beacons();
    if (const auto self = weak.lock()) {
      self->upload(cached, clock->now(), url);
    }
  });
}

// On the cache queue: touches nothing of the main queue's.
void LXBeaconManager::upload(const BeaconsById &cached, Date now, const std::string &url) {
  const auto params = beaconParamsForBeacons(expiredBeaconsRemovedFrom(cached, now));
  if (params.empty()) {
    // Having nothing to send is no failure: the wait is the normal one, and the entries stay in
    // the cache.
    finishUploadOnMain(false);
    return;
  }
  std::vector<std::string> readIds;
  // Takes the ids of all entries read, including those too old or not valid for the server, so
  // they leave the cache together with the sent ones. A beacon first cached during the request
  // isn't in the list and waits for the next upload.
  for (const auto &[beaconId, beacon] : cached) {
    readIds.push_back(beaconId);
  }
  const Value body{{"beacons", params}, {"deviceSentTime", timeIntervalSince1970Milliseconds(now)}};
  // The body lists where the user has been: only its size goes to the log.
  const Value summary{{"beaconCount", params.size()}};
  log(3, "Updating beacon lastHeards", &summary);
  LXAPIManager::sharedInstance().post(
      url, body,
      [weak = weak_from_this(), readIds = std::move(readIds)](const std::optional<Value> &,
                                                              const std::optional<LXError> &error) mutable {
        const auto self = weak.lock();
        if (!self) {
          return;
        }
        if (!error) {
          log(3, "lastHeard update successful");
          self->clearBeaconsAndRestartTimerForBeaconIds(std::move(readIds));
        } else if (error->code == 400) {
          log(0, "lastHeard update failed with 400");
          self->clearBeaconsAndRestartTimerForBeaconIds(std::move(readIds));
        } else {
          log(0, "lastHeard update failed: " + error->localizedDescription());
          self->finishUploadOnMain(true);
        }
      });
}

void LXBeaconManager::clearBeaconsAndRestartTimerForBeaconIds(std::vector<std::string> beaconIds) {
  cacheQueue_->async([weak = weak_from_this(), cache = cache_, beaconIds = std::move(beaconIds)] {
    // The entries go before the round is closed; if the flag were cleared first, the next upload
    // could read and send them again.
    cache->removeBeaconIds(beaconIds);
    if (const auto self = weak.lock()) {
      self->finishUploadOnMain(false);
    }
  });
}

void LXBeaconManager::finishUploadOnMain(bool backOff) {
  platform_->mainLoop->post([weak = weak_from_this(), backOff] {
    const auto self = weak.lock();
    if (!self) {
      return;
    }
    if (backOff) {
      self->increaseTimerInterval();
    } else {
      self->startFreshTimer();
    }
    self->updateInProgress_ = false;
    // Comes last, since the system may suspend the app once its background task has ended.
    self->endBackgroundTaskIfNeeded();
  });
}

void LXBeaconManager::startTimer() {
  if (!shouldUpdateLastHeard()) {
    return;
  }
  // Invalidating the old timer keeps at most one pending, however many calls come in.
  if (serverUpdateTimer_) {
    serverUpdateTimer_->invalidate();
  }
  serverUpdateTimer_ = platform_->mainLoop->postAfter(currentTimerInterval_, [weak = weak_from_this()] {
    if (const auto self = weak.lock()) {
      self->updateServer();
    }
  });
}

void LXBeaconManager::startFreshTimer() {
  currentTimerInterval_ = bundleTimerInterval_.value_or(0.0);
  startTimer();
}

// From the default of 5 seconds, failures in a row give 10, 20, 40 and then 60, since 80 is cut to
// the maximum. startFreshTimer undoes this.
void LXBeaconManager::increaseTimerInterval() {
  currentTimerInterval_ = std::min(2.0 * currentTimerInterval_, kMaximumTimerInterval);
  startTimer();
}

void LXBeaconManager::didEnterBackground() {
  // A task begun on an earlier visit that nothing ended would otherwise be lost.
  endBackgroundTaskIfNeeded();
  // The task begins before the upload so that it covers the request. If an upload was already
  // under way, updateServer returns at once and the end of that earlier upload ends this task. The
  // handler ends it should the system's time run out first.
  backgroundTaskIdentifier_ = platform_->backgroundTasks->beginBackgroundTask([weak = weak_from_this()] {
    if (const auto self = weak.lock()) {
      self->endBackgroundTaskIfNeeded();
    }
  });
  updateServer();
}

void LXBeaconManager::willEnterForeground() {
  endBackgroundTaskIfNeeded();
  updateServer();
}

// Reached from the expiry handler, from the end of an upload and from both app-state changes, in
// any order. The identifier is cleared before the call, so a task is ended once and the later
// callers find nothing to do.
void LXBeaconManager::endBackgroundTaskIfNeeded() {
  const auto identifier = backgroundTaskIdentifier_;
  backgroundTaskIdentifier_ = UIBackgroundTaskInvalid;
  if (identifier != UIBackgroundTaskInvalid) {
    platform_->backgroundTasks->endBackgroundTask(identifier);
  }
}

} // namespace lxlocation

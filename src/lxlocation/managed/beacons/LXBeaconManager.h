#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "lxlocation/foundation/Value.h"
#include "lxlocation/managed/beacons/LXBeaconLastHeardCache.h"
#include "lxlocation/managed/beacons/LXLocationDataManager.h"
#include "lxlocation/managed/sensors/AppNotificationObserver.h"
#include "lxlocation/platform/BackgroundTasks.h"
#include "lxlocation/public/LXRawBeaconReading.h"

namespace lxlocation {

class LXBeaconManager;

class LXBeaconManagerDelegate {
public:
  virtual ~LXBeaconManagerDelegate() = default;
  // beaconManager:didRangeBeaconList:, on the main queue.
  virtual void beaconManager(LXBeaconManager & /*manager*/,
                             const std::vector<LXRawBeaconReading> & /*beaconList*/) {}
};

// The upload's URL: the environment suffix replaces the "%@".
inline constexpr char kLXBeaconsLastHeardURLString[] = "https://events%@.vantrel.com/v1.0/beacons-last-heard";

// Turns the ranged beacons of the venue's regions into readings for its delegate, and keeps the time
// each registered beacon was last heard in a persistent cache that it uploads on a timer, backing off
// after failures.
//
// Threads: the set-up, the ranging results, the timer, the app-state events and the upload's
// bookkeeping (updateInProgress, the timer, the intervals, the background task) belong to the main
// queue; the cached entries belong to the serial cache queue, to which the main queue posts each
// hearing; the request's completion only hands work on to those two.
class LXBeaconManager : public LXLocationDataManagerBeaconDelegate,
                        public std::enable_shared_from_this<LXBeaconManager> {
public:
  using BeaconsById = std::map<std::string, LXBeacon>;

  static std::shared_ptr<LXBeaconManager> create(std::shared_ptr<Platform> platform,
                                                 std::shared_ptr<LXLocationDataManager> dataManager);
  ~LXBeaconManager() override;

  // Set-up, before start.
  void setDelegate(std::weak_ptr<LXBeaconManagerDelegate> delegate) { delegate_ = std::move(delegate); }
  void setProximityUUIDs(std::optional<std::set<Uuid>> proximityUUIDs) {
    proximityUUIDs_ = std::move(proximityUUIDs);
  }
  void setBeaconsById(BeaconsById beaconsById) { beaconsById_ = std::move(beaconsById); }
  // Seconds between uploads; nothing (or less than the minimum) means no uploads.
  void setBundleTimerInterval(std::optional<double> seconds);
  void setMajorIdentifierMask(std::int64_t mask) { majorIdentifierMask_ = mask; }
  // Replaces the upload's URL (a host's or a test's own server).
  void setUploadURL(std::string url) { uploadURL_ = std::move(url); }

  // Ranges the UUIDs (nothing without them). stop resigns and stops ranging.
  void start();
  void stop();

  std::optional<std::int64_t> floorIdForBeacon(const LXBeaconReading &reading) const;
  std::int64_t mask(std::int64_t major) const { return major & majorIdentifierMask_; }

  void locationManager(LXLocationDataManager &manager, const std::vector<CLBeacon> &beaconList) override;
  void updateBeaconLastHeardsForBeaconList(const std::vector<LXRawBeaconReading> &beaconList);

  // Cache operations, run on the cache queue; completions are called there.
  void addBeaconsToCache(std::vector<LXBeacon> beacons);
  void cachedBeacons(std::function<void(const BeaconsById &)> completion);
  void clearBeaconsCache(std::function<void()> completion = {});
  void removeBeaconIdsFromCache(std::vector<std::string> beaconIds, std::function<void()> completion = {});

  // Upload (main queue).
  void updateServer();
  bool shouldUpdateLastHeard() const;
  // The beacons heard within the expiry limit, in identifier order (one without a time counts as new).
  std::vector<LXBeacon> expiredBeaconsRemovedFrom(const BeaconsById &beacons, Date now) const;
  // The upload's beacon objects of the beacons valid for the server, in order.
  static Value beaconParamsForBeacons(const std::vector<LXBeacon> &beacons);
  void clearBeaconsAndRestartTimerForBeaconIds(std::vector<std::string> beaconIds);

  // Timer (main queue).
  void startTimer();
  void startFreshTimer();
  void increaseTimerInterval();

  // App state (main queue).
  void didEnterBackground();
  void willEnterForeground();
  void endBackgroundTaskIfNeeded();

  bool updateInProgress() const { return updateInProgress_; }
  std::optional<double> bundleTimerInterval() const { return bundleTimerInterval_; }
  double currentTimerInterval() const { return currentTimerInterval_; }
  bool hasServerUpdateTimer() const { return serverUpdateTimer_ != nullptr; }
  const std::map<std::string, Date> &beaconIdToLastHeard() const { return beaconIdToLastHeard_; }

  static constexpr double kMinimumBundleTimerInterval = 1.0;
  static constexpr double kMaximumTimerInterval = 60.0;
  static constexpr double kHoursSinceLastHeardToExpire = 504.0;

  LXBeaconManager(const LXBeaconManager &) = delete;
  LXBeaconManager &operator=(const LXBeaconManager &) = delete;

private:
  LXBeaconManager(std::shared_ptr<Platform> platform, std::shared_ptr<LXLocationDataManager> dataManager);
  void observeAppState();
  // Posts the end of an upload to the main queue: the timer restarts fresh or backed off.
  void finishUploadOnMain(bool backOff);
  void upload(const BeaconsById &cached, Date now, const std::string &url);

  std::shared_ptr<Platform> platform_;
  // Main queue.
  bool updateInProgress_ = false;
  std::weak_ptr<LXBeaconManagerDelegate> delegate_;
  std::optional<std::set<Uuid>> proximityUUIDs_;
  BeaconsById beaconsById_;
  std::optional<double> bundleTimerInterval_ = 5.0;
  std::int64_t majorIdentifierMask_ = 0xFFFF;
  std::map<std::string, Date> beaconIdToLastHeard_;
  std::shared_ptr<LXLocationDataManager> locationDataManager_;
  std::shared_ptr<Executor> cacheQueue_;
  // Cache queue.
  std::shared_ptr<LXBeaconLastHeardCache> cache_;
  // Main queue.
  std::shared_ptr<RunLoopTimer> serverUpdateTimer_;
  double currentTimerInterval_ = 5.0;
  UIBackgroundTaskIdentifier backgroundTaskIdentifier_ = UIBackgroundTaskInvalid;
  std::string uploadURL_;
  AppNotificationObserver appNotificationObserver_;
};

} // namespace lxlocation

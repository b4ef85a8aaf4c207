#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "lxlocation/core/LXLogger.h"
#include "lxlocation/foundation/LXError.h"
#include "lxlocation/foundation/NotificationCenter.h"
#include "lxlocation/foundation/Value.h"
#include "lxlocation/managed/beacons/LXBeaconManager.h"
#include "lxlocation/managed/bridge/LXManagedPositionAlgorithmWrapper.h"
#include "lxlocation/managed/manager/LXManagedProviderInfo.h"
#include "lxlocation/managed/manager/LXManagedServices.h"
#include "lxlocation/managed/recording/LXDataRecordingManager.h"
#include "lxlocation/managed/recording/LXDataRecordingManagerOwner.h"
#include "lxlocation/managed/sensors/AppNotificationObserver.h"
#include "lxlocation/managed/sensors/LXFloorSwitchManager.h"
#include "lxlocation/managed/sensors/LXLocationErrorRelay.h"
#include "lxlocation/managed/venue/Venue.h"
#include "lxlocation/public/LXLocationManager.h"

namespace lxlocation {

class LXSLLocationManager;
class LXVBLocationManager;
class LXMSELocationManager;
class LXGPSLocationManager;

// The app's entry point to managed positioning: loads and validates a venue bundle, has its engine
// bridge build the engine, starts the sensor relays, beacon ranging and the venue's internal providers,
// ticks the engine on a run-loop timer and turns the engine's answers into calls of the app's delegate,
// always on the main queue.
//
// Threads: the bundle load runs on the background queue and its validation and engine set-up on the
// thread the core framework answers on, into a `LoadedBundle` of its own that the main queue then adopts
// whole; the load only reads the identifiers the manager was made with. Every field belongs to the main
// queue: start, stop, the venue, the engine, the timer, the sensor intake, the providers and the engine's
// answers. `loadMutex_` guards the two load flags only so that `currentlyLoadingBundle()` may be asked
// from any thread.
//
// A stop wins over everything a start left behind: a start sequence that the app stops from one of its
// delegate's callbacks ends there, and a start waiting for the load or posted from a callback is dropped.
class LXManagedLocationManager : public LXLocationManager,
                                 public LXLocationManagerDelegate,
                                 public LXManagedPositionAlgorithmWrapperDelegate,
                                 public LXBeaconManagerDelegate,
                                 public LXDataRecordingManagerOwner,
                                 public std::enable_shared_from_this<LXManagedLocationManager> {
public:
  using CreationCompletion =
      std::function<void(std::shared_ptr<LXManagedLocationManager> manager, std::optional<LXError> error)>;
  using VenueCreationCompletion = std::function<void(
      std::vector<std::shared_ptr<LXManagedLocationManager>> managers, std::optional<LXError> error)>;

  static std::shared_ptr<LXManagedLocationManager> initWithBuildingId(std::int64_t buildingId);
  static std::shared_ptr<LXManagedLocationManager> initWithCampusId(std::int64_t campusId);
  // Loads the bundle at the URL and builds its engine; the completion gets the manager or the error, on
  // the main queue. An empty URL is error 405.
  static void createWithBundleURL(const std::optional<std::string> &url, CreationCompletion completion);
  // The debug road: the venue list of the service; one building is loaded as the URL road does, several
  // give one unloaded manager each. The completion runs on the main queue.
  static void createWithVenueGUID(const std::optional<std::string> &venueGUID,
                                  VenueCreationCompletion completion);

  static std::string generateBundleURLWithBuildingID(std::int64_t buildingId);
  static std::string generateBundleURLWithCampusID(std::int64_t campusId);

  ~LXManagedLocationManager() override;
  LXManagedLocationManager(const LXManagedLocationManager &) = delete;
  LXManagedLocationManager &operator=(const LXManagedLocationManager &) = delete;

  // ---- LXLocationManager
  bool locationServicesAvailable() const override { return locationServicesAvailable_.load(); }
  void startUpdatingLocation() override;
  void stopUpdatingLocation() override;
  Value floorIDMapping() const override { return floorIDMapping_; }
  void setFloorIDMapping(const Value &floorIDMapping) override { floorIDMapping_ = floorIDMapping; }
  std::shared_ptr<LXIndoorLocation> location() const override { return location_; }
  std::weak_ptr<LXLocationManagerDelegate> delegate() const override { return delegate_; }
  void setDelegate(std::weak_ptr<LXLocationManagerDelegate> delegate) override {
    delegate_ = std::move(delegate);
  }

  // ---- Properties
  bool stabilizeFloorSwitching() const { return stabilizeFloorSwitching_; }
  void setStabilizeFloorSwitching(bool stabilize);
  bool isRouting() const { return routing_; }
  void setRouting(bool routing) { routing_ = routing; }
  bool isUpdatingLocation() const { return algorithmTimer_ && algorithmTimer_->isValid(); }
  bool currentlyLoadingBundle() const;
  bool startedAndNotStopped() const { return startedAndNotStopped_; }
  std::int64_t buildingId() const override { return buildingId_; }
  std::int64_t campusId() const { return campusId_; }
  std::int64_t floorID() const { return floorID_; }
  const std::optional<std::string> &buildingBundleURL() const { return buildingBundleURL_; }
  const std::optional<std::string> &venueGUID() const { return venueGUID_; }
  const Value &userInfo() const { return userInfo_; }
  std::optional<std::int64_t> beaconsRequiredForFloor() const { return beaconsRequiredForFloor_; }
  void setBeaconsRequiredForFloor(std::optional<std::int64_t> count) { beaconsRequiredForFloor_ = count; }
  const std::optional<std::string> &segmentsFile() const { return segmentsFile_; }
  const std::optional<std::string> &pointsFile() const { return pointsFile_; }
  const std::optional<Venue> &venue() const { return venue_; }
  const std::optional<LXError> &error() const { return error_; }
  const Value &lastColorDotUpdate() const { return lastColorDotUpdate_; }
  std::shared_ptr<LXIndoorLocation> internalProviderLocation() const { return internalProviderLocation_; }
  LXManagedPositionAlgorithmWrapper &wrapper() { return *wrapper_; }
  const std::shared_ptr<LXBeaconManager> &beaconManager() const { return beaconManager_; }
  const std::shared_ptr<LXFloorSwitchManager> &floorSwitchManager() const { return floorSwitchManager_; }

  // The internal providers (null until a start needs them).
  const std::shared_ptr<LXSLLocationManager> &senionLocationManager() const { return senionLocationManager_; }
  const std::shared_ptr<LXVBLocationManager> &vbleLocationManager() const { return vbleLocationManager_; }
  const std::shared_ptr<LXMSELocationManager> &cmxLocationManager() const { return cmxLocationManager_; }
  const std::shared_ptr<LXGPSLocationManager> &gpsLocationManager() const { return gpsLocationManager_; }

  // ---- Sensor recording and playback
  LXDataRecordingManager &dataRecordingManager() { return *dataRecordingManager_; }
  // A recording whose write failed is written first as its own; when it fails again the reason is
  // logged and it is kept apart.
  void startRecording();
  void recordCustomFlag(const std::string &flag) { dataRecordingManager_->recordCustomFlag(flag); }
  // The recording's archive, or nothing when it could not be written (the reason is logged; the samples
  // are kept for the next stop).
  std::optional<std::string> stopRecording();
  bool isRecording() const { return dataRecordingManager_->isRecording(); }
  // While the timer runs, at once; otherwise kept for the timer's start, which a start brings.
  void startPlaybackWithFileURLs(const std::vector<std::string> &fileURLs);

  // ---- Engine
  std::string algorithmInitSettings() const { return wrapper_->getAlgorithmInitSettings(); }
  std::string algorithmDynamicSettings() const { return wrapper_->getAlgorithmDynamicSettings(); }
  double algorithmInterval() const override { return wrapper_->getAlgorithmInterval(); }
  void resumeAlgorithmTimer();
  void pauseAlgorithmTimer();
  void executePositionAlgorithm() { wrapper_->runAlgorithm(); }

  // ---- Internal providers
  // The six provider summaries of the venue, in the type order 1, 0, 2, 3, 4, 5.
  std::vector<LXManagedProviderInfo> internalProviderInformation() const;
  // False when the app stopped the manager from a callback of one of the steps: the start ends there.
  bool startInternalProviders();
  void configureSenionLocationProviderForMapIdentifier(const std::optional<std::string> &mapID,
                                                       const std::optional<std::string> &customerID);
  void
  configureVirtualBeaconLocationProviderForSDKToken(const std::optional<std::string> &token,
                                                    std::function<void(std::optional<LXError>)> completion);
  void configureCMXLocationProviderForVenueGUID(const std::optional<std::string> &venueGUID);
  std::optional<std::string> senionMapID() const;
  std::optional<std::string> senionCustomerID() const;
  std::optional<std::string> virtualBeaconToken() const;
  std::optional<std::string> cmxVenueGUID() const;

  // ---- Debug: the provider values, then the engine's init and dynamic settings.
  std::string settingsInformation() const;

  // ---- Live sensor intake: recorded while recording and fed to the engine; ignored while a playback
  // feeds the engine.
  void headingUpdated(const CLHeading &heading);
  void coreMotionUpdate(const std::optional<CMDeviceMotion> &motion);

  // ---- Played-back samples (LXDataRecordingManagerOwner): fed to the engine, never recorded again.
  void passHeading(const LXHeading &heading) override;
  void passAcceleration(const LXAcceleration &acceleration) override;
  void passBeaconList(const std::vector<LXBeaconSingleReading> &readings) override;

  // ---- Providers' reports (LXLocationManagerDelegate)
  void locationManager(LXLocationManager &manager,
                       const std::shared_ptr<LXIndoorLocation> &location) override;
  void locationManager(LXLocationManager &manager, const LXError &error) override;

  // ---- Beacon manager
  void beaconManager(LXBeaconManager &manager, const std::vector<LXRawBeaconReading> &beaconList) override;

  // ---- Engine answers (LXManagedPositionAlgorithmWrapperDelegate)
  void wrapperDidUpdateLocation(LXManagedPositionAlgorithmWrapper *wrapper, const Value &location) override;
  void wrapperDidFailWithError(LXManagedPositionAlgorithmWrapper *wrapper, const LXError &error) override;
  void wrapperDidStrayTooFarFromRoute(LXManagedPositionAlgorithmWrapper *wrapper) override;
  void wrapperDidEnterBeaconCoverageArea(LXManagedPositionAlgorithmWrapper *wrapper) override;
  void wrapperDidExitBeaconCoverageArea(LXManagedPositionAlgorithmWrapper *wrapper) override;

private:
  // What a bundle load found: made on the thread the core framework answers on, then adopted whole on
  // the main queue.
  struct LoadedBundle {
    std::optional<LXError> error; // the core framework's or the validation's; then nothing below is set
    bool invalid = false;         // the validation failed
    std::optional<Value> userInfo;
    std::optional<Venue> venue;
    std::int64_t buildingId = -1;
    std::int64_t floorID = -1;
    std::optional<std::string> venueGUID;
    std::optional<std::string> segmentsFile;
    std::optional<std::string> pointsFile;
    // The venue's engine, with the set-up's error when it could not be built.
    std::unique_ptr<LXManagedPositionAlgorithmWrapper> wrapper;
    std::optional<LXError> engineError;
  };
  using LoadCompletion = std::function<void(std::shared_ptr<LoadedBundle>)>;

  LXManagedLocationManager(std::int64_t buildingId, std::int64_t campusId, LXManagedServices services);
  static std::shared_ptr<LXManagedLocationManager> make(std::int64_t buildingId, std::int64_t campusId);
  void setup();

  // ---- Bundle loading (on the background queue; the completion runs on the core framework's thread).
  // `beaconsRequiredForFloor`: the app's vote count when the load was asked for.
  void loadBundleWithCompletion(std::optional<std::int64_t> beaconsRequiredForFloor,
                                LoadCompletion completion);
  void fetchKeyThenBundle(std::optional<std::int64_t> beaconsRequiredForFloor, LoadCompletion completion);
  void bundleDelivered(const std::optional<std::string> &path, const Value &userInfo,
                       const std::optional<LXError> &error, bool keepUserInfo,
                       std::optional<std::int64_t> beaconsRequiredForFloor,
                       const LoadCompletion &completion) const;
  bool validateBuildingBundle(const std::string &directory, LoadedBundle &loaded) const;
  // Builds the validated venue's engine into its own bridge.
  void setUpEngine(LoadedBundle &loaded, std::optional<std::int64_t> beaconsRequiredForFloor) const;
  // On the main queue: the load's findings become the manager's; answers the load's or the set-up's error.
  std::optional<LXError> adoptLoadedBundle(LoadedBundle &loaded);
  // The load's end of a start, on the main queue.
  void finishLoadForStart(LoadedBundle &loaded);

  void startManagedLocationManagers();
  // A start asked for from inside a delegate's callback, run after it; a stop in between drops it.
  void postStart();
  void observeSensors();
  // Posts a call of the app's delegate to the main queue (runs it at once when already there); dropped
  // when the manager or delegate is gone.
  void notifyDelegate(std::function<void(LXLocationManagerDelegate &, LXLocationManager &)> call);
  void notifyFailure(const LXError &error);
  void log(int type, const std::string &message, const Value &dictionary = Value::object(),
           LXLogCaller caller = LXLogCaller::current()) const;
  // The provider fix fed to the engine by the provider's kind.
  void feedProviderFix(LXLocationManager &provider, const LXIndoorLocation &fix);
  void startGpsProvider();
  bool isPlayingBack() const { return dataRecordingManager_->isPlayingBack(); }
  void stopInternalProviders();
  std::string providerConfigurationSettings() const;

  LXManagedServices services_;
  std::unique_ptr<LXManagedPositionAlgorithmWrapper> wrapper_;
  std::shared_ptr<LXBeaconManager> beaconManager_;
  std::unique_ptr<AppNotificationObserver> appNotificationObserver_;
  std::unique_ptr<LXDataRecordingManager> dataRecordingManager_;
  std::vector<NotificationCenter::Token> observations_;
  // While started: the heading relay's failures (the location permission) reach the app.
  std::unique_ptr<LXLocationErrorRelay> errorRelay_;

  mutable std::mutex loadMutex_; // guards the two flags below
  bool currentlyLoadingBundle_ = false;
  bool startRequested_ = false; // a start waits for the load; a stop cancels it

  std::atomic<bool> locationServicesAvailable_{true};
  bool stabilizeFloorSwitching_ = false;
  bool startedAndNotStopped_ = false;
  bool routing_ = false;
  std::weak_ptr<LXLocationManagerDelegate> delegate_;
  // How many calls of the app's delegate are under way: a start made inside one is posted.
  int callingOut_ = 0;
  std::int64_t campusId_ = -1;
  std::int64_t buildingId_ = -1;
  std::int64_t floorID_ = -1;
  std::optional<std::string> buildingBundleURL_;
  std::optional<std::string> venueGUID_;
  std::optional<std::string> segmentsFile_;
  std::optional<std::string> pointsFile_;
  std::optional<std::string> poisFile_;
  std::optional<Venue> venue_;
  std::optional<LXError> error_;
  // The engine's set-up failure, reported again on every later start.
  std::optional<LXError> engineError_;
  Value userInfo_ = Value::object();
  Value floorIDMapping_ = Value::object();
  std::optional<std::int64_t> beaconsRequiredForFloor_;

  std::shared_ptr<LXIndoorLocation> location_;
  std::shared_ptr<RunLoopTimer> algorithmTimer_;
  std::optional<std::vector<std::string>> fileURLsToPlayback_;
  Value lastColorDotUpdate_;
  std::int64_t timesNotifiedOfTooFarFromSegment_ = 0;

  std::shared_ptr<LXFloorSwitchManager> floorSwitchManager_;
  std::shared_ptr<LXIndoorLocation> internalProviderLocation_;
  std::shared_ptr<LXSLLocationManager> senionLocationManager_;
  std::shared_ptr<LXVBLocationManager> vbleLocationManager_;
  std::shared_ptr<LXMSELocationManager> cmxLocationManager_;
  std::shared_ptr<LXGPSLocationManager> gpsLocationManager_;
  // Advanced by every start sequence and every stop: what a start left behind (a deferred provider start,
  // a factory's answer, a posted start, the rest of its own sequence) runs only while it is current.
  std::uint64_t generation_ = 0;
};

} // namespace lxlocation

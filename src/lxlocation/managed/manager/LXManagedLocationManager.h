#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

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
// thread the core framework answers on; `currentlyLoadingBundle_` and `startRequested_` are guarded by
// `loadMutex_`. Everything else belongs to the main queue: start, stop, the timer, the sensor intake, the
// providers and the engine's answers.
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
  void startInternalProviders();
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
  void passZRotationRate(double zRotationRate) override;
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

  // ---- Bundle loading and validation (the completion runs on the core framework's thread).
  void loadBundleWithCompletion(std::function<void(std::optional<LXError>)> completion);
  bool validateBuildingBundle(const std::string &directory);
  bool validateCampusBundle(const std::string &directory) { return validateBuildingBundle(directory); }

private:
  LXManagedLocationManager(std::int64_t buildingId, std::int64_t campusId, LXManagedServices services);
  static std::shared_ptr<LXManagedLocationManager> make(std::int64_t buildingId, std::int64_t campusId);
  void setup();
  // Hands the app's vote count to the bridge and builds the engine from the validated venue.
  bool setUpEngine(LXError &error);
  void startManagedLocationManagers();
  void observeSensors();
  void fetchKeyThenBundle(std::function<void(std::optional<LXError>)> completion);
  void bundleDelivered(const std::optional<std::string> &path, const Value &userInfo,
                       const std::optional<LXError> &error, bool keepUserInfo,
                       const std::function<void(std::optional<LXError>)> &completion);
  // The load's end of a start: on the thread that delivered the bundle.
  void finishLoadForStart(std::optional<LXError> loadError);
  // Posts a call of the app's delegate to the main queue; dropped when the manager or delegate is gone.
  void notifyDelegate(std::function<void(LXLocationManagerDelegate &, LXLocationManager &)> call);
  void notifyFailure(const LXError &error);
  void log(int type, const std::string &message, const Value &dictionary = Value::object()) const;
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

  mutable std::mutex loadMutex_; // guards the two flags below
  bool currentlyLoadingBundle_ = false;
  bool startRequested_ = false; // a start waits for the load; a stop cancels it

  std::atomic<bool> locationServicesAvailable_{true};
  bool stabilizeFloorSwitching_ = false;
  bool startedAndNotStopped_ = false;
  bool routing_ = false;
  std::weak_ptr<LXLocationManagerDelegate> delegate_;
  // Set by validation on the loading thread before the main queue reads them.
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
  // Counts starts and stops: a deferred provider start or a factory answer of an older one is dropped.
  std::uint64_t providerGeneration_ = 0;
};

} // namespace lxlocation

/*
 * Drives a venue's location engine: it loads and validates a bundle, builds the engine, feeds it
 * sensor samples and hands its answers to the app's delegate. Loading and engine set-up run off
 * the main loop on a separate LoadedBundle, which is adopted on the main loop in one go. A start
 * without a venue loads first and then runs the start sequence. Mutex-guarded load flags and a
 * generation counter let a stop cancel a start that is still under way. Live samples and
 * played-back ones reach the same engine, but live ones are ignored during playback.
 */
#include "lxlocation/managed/manager/LXManagedLocationManager.h"

#include <cmath>
#include <filesystem>
#include <set>

#include "lxlocation/core/LXAPIManager.h"
#include "lxlocation/core/LXBundleManager.h"
#include "lxlocation/core/LXCore.h"
#include "lxlocation/core/LXLogger.h"
#include "lxlocation/foundation/LXException.h"
#include "lxlocation/managed/manager/LXManagedServiceURLs.h"
#include "lxlocation/providers/cmx/LXMSELocationManager.h"
#include "lxlocation/providers/gps/LXGPSLocationManager.h"
#include "lxlocation/providers/senion/LXSLLocationManager.h"
#include "lxlocation/providers/vb/LXVBLocationManager.h"
#include "lxlocation/public/LXBeaconSingleReading.h"
#include "lxlocation/public/LXHeadingReading.h"
#include "lxlocation/public/LXLocationConstants.h"
#include "lxlocation/public/LXLocationService.h"
#include "lxlocation/public/LXRawBeaconReading.h"
#include "lxlocation/public/LXVBLocationManagerProvider.h"
#include "lxlocation/utility/LXLocationUtils.h"

namespace lxlocation {
namespace {

// The instance whose start sequence ran last and that has not stopped since; one at a time is supported.
std::atomic<const LXManagedLocationManager *> &managedProviderCurrentlyRunning() {
  // The pointer is only compared with others and never followed, so the slot keeps no manager
  // alive.
  static std::atomic<const LXManagedLocationManager *> running{nullptr};
  return running;
}

constexpr char kStrayDescription[] =
    "The location provider estimate is too far from any segment to return a valid "
    "location. Please compare your Corvo portal segments with the attached "
    "location update.";

LXError invalidParameterError() {
  return LXError::withDescription(kLXErrorDomain, 405, "The passed parameter is invalid.");
}

// On the main loop the task runs at once, before this returns; from elsewhere it is queued.
// Callers on the main loop must therefore expect the app's code to run inside their own call.
void postToMain(const std::shared_ptr<Platform> &platform, RunLoop::Task task) {
  if (RunLoop::current() == platform->mainLoop.get()) {
    task();
  } else {
    platform->mainLoop->post(std::move(task));
  }
}

} // namespace

// ---- Creation

LXManagedLocationManager::LXManagedLocationManager(std::int64_t buildingId, std::int64_t campusId,
                                                   LXManagedServices services)
    : services_(std::move(services)), campusId_(campusId), buildingId_(buildingId) {
  LXCore::registerVantrelModule(LXLocationService::serviceName(), "3.12.0");
  beaconManager_ = LXBeaconManager::create(services_.platform, services_.dataManager);
  // The value -1 stands for no ID. A building ID wins over a campus ID, and with neither the URL
  // stays empty until createWithBundleURL fills it in.
  if (buildingId != -1) {
    buildingBundleURL_ = generateBundleURLWithBuildingID(buildingId);
  } else if (campusId != -1) {
    buildingBundleURL_ = generateBundleURLWithCampusID(campusId);
  }
}

// Creation takes two steps because setup() asks for shared and weak pointers to the manager, which
// exist only once a shared_ptr owns it.
std::shared_ptr<LXManagedLocationManager> LXManagedLocationManager::make(std::int64_t buildingId,
                                                                         std::int64_t campusId) {
  std::shared_ptr<LXManagedLocationManager> manager(
      new LXManagedLocationManager(buildingId, campusId, LXManagedServices::current()));
  manager->setup();
  return manager;
}

std::shared_ptr<LXManagedLocationManager>
LXManagedLocationManager::initWithBuildingId(std::int64_t buildingId) {
  return make(buildingId, -1);
}

std::shared_ptr<LXManagedLocationManager> LXManagedLocationManager::initWithCampusId(std::int64_t campusId) {
  return make(-1, campusId);
}

void LXManagedLocationManager::setup() {
  dataRecordingManager_ = std::make_unique<LXDataRecordingManager>(
      std::weak_ptr<LXDataRecordingManagerOwner>(shared_from_this()), services_.platform);
  // A bridge without an engine, so that wrapper_ can be used before a bundle is adopted.
  // adoptLoadedBundle replaces it with the one built for the venue.
  wrapper_ = std::make_unique<LXManagedPositionAlgorithmWrapper>();
  wrapper_->setDelegate(weak_from_this());
  appNotificationObserver_ = std::make_unique<AppNotificationObserver>();
  // The handlers hold the manager weakly; a strong pointer in an object the manager owns would
  // keep it alive for good.
  const std::weak_ptr<LXManagedLocationManager> weak = weak_from_this();
  appNotificationObserver_->setAppWillResignActiveHandler([weak](const Notification &) {
    if (const auto self = weak.lock()) {
      self->pauseAlgorithmTimer();
    }
  });
  appNotificationObserver_->setAppDidBecomeActiveHandler([weak](const Notification &) {
    const auto self = weak.lock();
    // The app's return to the foreground brings back only a manager that was started and not
    // stopped, and only if it is not already updating.
    if (self && !self->isUpdatingLocation() && self->startedAndNotStopped_) {
      self->wrapper_->resetAlgorithm(3);
      self->resumeAlgorithmTimer();
    }
  });
}

// At this point weak pointers to the manager no longer lock, so handlers and queued tasks that
// still run find no manager and do nothing.
LXManagedLocationManager::~LXManagedLocationManager() { stopUpdatingLocation(); }

std::string LXManagedLocationManager::generateBundleURLWithBuildingID(std::int64_t buildingId) {
  return LXManagedServiceURLs::bundleStorageHost() + "/location-provider-bundles/live/" +
         std::to_string(buildingId) + "/building.bndl";
}

std::string LXManagedLocationManager::generateBundleURLWithCampusID(std::int64_t campusId) {
  return LXManagedServiceURLs::bundleStorageHost() + "/location-provider-bundles/live/campus/" +
         std::to_string(campusId) + "/campus.zip";
}

// Makes a manager for a bundle at a given address and loads it right away. The completion runs on
// the main loop with either a manager or an error, and an engine that could not be set up counts
// as an error too.
void LXManagedLocationManager::createWithBundleURL(const std::optional<std::string> &url,
                                                   CreationCompletion completion) {
  const auto platform = LXManagedServices::current().platform;
  if (!url || url->empty()) {
    if (completion) {
      // Posted and not called directly, so that a refused address is answered on the main loop
      // like any other result.
      platform->mainLoop->post([completion] { completion(nullptr, invalidParameterError()); });
    }
    return;
  }
  // Without either ID the loader takes its last branch, which fetches a key and then the bundle
  // from the address set on the next line.
  auto manager = make(-1, -1);
  manager->buildingBundleURL_ = url;
  // No one else owns the manager yet. The captured strong pointers keep it until the completion
  // has run, and so the loader's weak pointers still lock.
  platform->background->async([manager, completion, platform] {
    manager->loadBundleWithCompletion(std::nullopt,
                                      [manager, completion, platform](std::shared_ptr<LoadedBundle> loaded) {
                                        platform->mainLoop->post([manager, completion, loaded] {
                                          const auto error = manager->adoptLoadedBundle(*loaded);
                                          if (completion) {
                                            completion(error ? nullptr : manager, error);
                                          }
                                        });
                                      });
  });
}

// ---- Bundle loading and validation

void LXManagedLocationManager::loadBundleWithCompletion(std::optional<std::int64_t> beaconsRequiredForFloor,
                                                        LoadCompletion completion) {
  // An app without this setting gets the live bundle.
  const auto draftSetting = services_.platform->app->objectForInfoDictionaryKey("DraftBundleEnabled");
  const bool draft = draftSetting && boolValue(*draftSetting);
  log(2, draft ? "Attempting to use Draft bundle as specified by main bundle plist settings."
               : "Attempting to use Live bundle.");
  // If the manager is gone when the bundle arrives, the load ends quietly and its completion is
  // not called.
  const std::weak_ptr<LXManagedLocationManager> weak = weak_from_this();
  if (buildingId_ != -1) {
    LXBundleManager::sharedInstance().fetchBuildingBundleById(
        buildingId_, draft,
        [weak, beaconsRequiredForFloor, completion](const std::optional<std::string> &path, const Value &info,
                                                    const std::optional<LXError> &error) {
          if (const auto self = weak.lock()) {
            self->bundleDelivered(path, info, error, true, beaconsRequiredForFloor, completion);
          }
        });
  } else if (campusId_ != -1) {
    LXBundleManager::sharedInstance().fetchCampusBundleById(
        campusId_, draft,
        [weak, beaconsRequiredForFloor, completion](const std::optional<std::string> &path, const Value &info,
                                                    const std::optional<LXError> &error) {
          if (const auto self = weak.lock()) {
            // The false here means that the info delivered with a campus bundle is not kept, in
            // contrast to the two other sources.
            self->bundleDelivered(path, info, error, false, beaconsRequiredForFloor, completion);
          }
        });
  } else {
    fetchKeyThenBundle(beaconsRequiredForFloor, std::move(completion));
  }
}

// Two requests in a row: first the key, then the bundle. A failed key request is only logged and
// the bundle is fetched without a key.
void LXManagedLocationManager::fetchKeyThenBundle(std::optional<std::int64_t> beaconsRequiredForFloor,
                                                  LoadCompletion completion) {
  const std::weak_ptr<LXManagedLocationManager> weak = weak_from_this();
  LXAPIManager::sharedInstance().get(
      LXManagedServiceURLs::keysURL(), std::nullopt,
      [weak, beaconsRequiredForFloor, completion](const std::optional<Value> &answer,
                                                  const std::optional<LXError> &error) {
        const auto self = weak.lock();
        if (!self) {
          return;
        }
        // Anything but a text under the key counts as no key: the bundle may be plain.
        std::optional<std::string> key;
        if (error) {
          self->log(1, "First attempt to fetch bundle decryption key failed.");
        } else if (answer && answer->is_object() && answer->contains("bundleSecretKey") &&
                   answer->at("bundleSecretKey").is_string()) {
          key = answer->at("bundleSecretKey").get<std::string>();
        }
        // The inner callback gets the weak pointer again, not the locked one, so the second
        // request does not hold the manager either.
        LXBundleManager::sharedInstance().fetchBundleWithURL(
            self->buildingBundleURL_.value_or(""), key,
            [weak, beaconsRequiredForFloor, completion](const std::optional<std::string> &path,
                                                        const Value &info,
                                                        const std::optional<LXError> &bundleError) {
              if (const auto owner = weak.lock()) {
                owner->bundleDelivered(path, info, bundleError, true, beaconsRequiredForFloor, completion);
              }
            });
      });
}

// Common end of the three ways to load. It changes nothing in the manager, which is why it can run
// off the main loop, and puts all results into the LoadedBundle. The completion is called whether
// the bundle was usable or not.
void LXManagedLocationManager::bundleDelivered(const std::optional<std::string> &path, const Value &userInfo,
                                               const std::optional<LXError> &error, bool keepUserInfo,
                                               std::optional<std::int64_t> beaconsRequiredForFloor,
                                               const LoadCompletion &completion) const {
  auto loaded = std::make_shared<LoadedBundle>();
  if (error) {
    loaded->error = error;
  } else {
    if (keepUserInfo) {
      loaded->userInfo = userInfo;
    }
    // The engine is built only from a bundle that passed validation, as setUpEngine relies on the
    // venue and file names stored there.
    if (validateBuildingBundle(path.value_or(""), *loaded)) {
      setUpEngine(*loaded, beaconsRequiredForFloor);
    }
  }
  completion(std::move(loaded));
}

// Reads the bundle's files and fills in the venue, starting floor and paths. Problems are returned
// inside the LoadedBundle, with exceptions turned into errors, so none leaves this method.
bool LXManagedLocationManager::validateBuildingBundle(const std::string &directory,
                                                      LoadedBundle &loaded) const {
  namespace fs = std::filesystem;
  const std::string building = (fs::path(directory) / "building.json").string();
  const std::string segments = (fs::path(directory) / "segments.json").string();
  const std::string points = (fs::path(directory) / "points.json").string();
  const std::string hardware = (fs::path(directory) / "hardware.json").string();
  const auto fail = [&loaded](LXError error) {
    loaded.error = std::move(error);
    // Separates a bad bundle from a failed fetch; only this mark makes adoptLoadedBundle declare
    // location services unavailable.
    loaded.invalid = true;
    return false;
  };
  try {
    const auto floors = LXLocationUtils::JSONArrayWithFile(building, "floors");
    if (!floors || floors->empty()) {
      log(0, "No floors found in building bundle.");
      return fail(LXError::withDescription(kLXErrorDomain, 405, "No floors found in building"));
    }
    // The arrays themselves are not needed here. The two calls serve to let a file that cannot be
    // read as expected throw into the catch blocks below.
    LXLocationUtils::JSONArrayWithFile(segments, "data");
    LXLocationUtils::JSONArrayWithFile(points, "data");
    Venue venue = Venue::unpackVenue(building, hardware, points, directory);
    // Until a venue is adopted the main queue writes neither of the two fields read here.
    loaded.floorID = venue.configBeryl_active ? venue.configBeryl_initialFloorId.value_or(-1) : floorID_;
    loaded.segmentsFile = segments;
    loaded.pointsFile = points;
    // The ID named in the bundle takes precedence over the requested one. For a manager made from
    // an address it is the only source of an ID.
    loaded.buildingId = venue.buildingID.value_or(buildingId_);
    loaded.venueGUID = venue.venueGUID;
    // Moved last, since the lines above still read from the venue.
    loaded.venue = std::move(venue);
  } catch (const LXException &exception) {
    // Keeps the exception's own name and reason, whereas other exceptions get a fixed name in the
    // branch below.
    return fail(LXError(kLXErrorDomain, 405,
                        {{NSLocalizedDescriptionKey, exception.reason()}, {"name", exception.name()}}));
  } catch (const std::exception &exception) {
    return fail(
        LXError(kLXErrorDomain, 405,
                {{NSLocalizedDescriptionKey, exception.what()}, {"name", "InvalidDataFormatException"}}));
  }
  log(3, "Building bundle passed validation.");
  return true;
}

// Builds the engine in a bridge of its own, away from the one in use. A failure goes into
// engineError and not into error, so the venue is still adopted and the start sequence can report
// the problem.
void LXManagedLocationManager::setUpEngine(LoadedBundle &loaded,
                                           std::optional<std::int64_t> beaconsRequiredForFloor) const {
  // No delegate is set yet, so the new engine cannot report to the manager before it is adopted.
  loaded.wrapper = std::make_unique<LXManagedPositionAlgorithmWrapper>();
  // Comes before setPoints, which builds the settings that take up this number.
  loaded.wrapper->setBeaconsRequiredForFloor(beaconsRequiredForFloor);
  LXError error;
  if (!loaded.wrapper->setPoints(loaded.pointsFile.value_or(""), poisFile_.value_or(""),
                                 loaded.segmentsFile.value_or(""), loaded.floorID, *loaded.venue, &error)) {
    loaded.engineError = error;
  }
}

// Moves the loaded parts into the manager and returns the load error or the engine's error,
// whichever there is. It belongs on the main loop, where the fields it writes are read, and leaves
// the LoadedBundle emptied.
std::optional<LXError> LXManagedLocationManager::adoptLoadedBundle(LoadedBundle &loaded) {
  // Taken over before the error check, so the info of a bundle that failed validation is kept as
  // well.
  if (loaded.userInfo) {
    userInfo_ = std::move(*loaded.userInfo);
  }
  if (loaded.error) {
    // A failed fetch leaves the stored error and the availability alone; only a bundle that was
    // delivered and found invalid changes them.
    if (loaded.invalid) {
      error_ = loaded.error;
      locationServicesAvailable_.store(false);
    }
    return loaded.error;
  }
  venue_ = std::move(loaded.venue);
  buildingId_ = loaded.buildingId;
  floorID_ = loaded.floorID;
  venueGUID_ = std::move(loaded.venueGUID);
  segmentsFile_ = std::move(loaded.segmentsFile);
  pointsFile_ = std::move(loaded.pointsFile);
  // The engine answers its delegate from now on, on the main queue.
  wrapper_ = std::move(loaded.wrapper);
  wrapper_->setDelegate(weak_from_this());
  // Also assigned when there is no error, which clears one from before.
  engineError_ = loaded.engineError;
  return engineError_;
}

bool LXManagedLocationManager::currentlyLoadingBundle() const {
  std::lock_guard lock(loadMutex_);
  return currentlyLoadingBundle_;
}

// ---- Start and stop

void LXManagedLocationManager::startUpdatingLocation() {
  // A start made inside a delegate call is deferred to a later turn of the main loop.
  if (callingOut_ > 0) {
    postStart(); // a start from the app's callback would run the sequence inside the one that called it
    return;
  }
  {
    std::lock_guard lock(loadMutex_);
    // One load at a time: a further start only records the wish, and the running load acts on it
    // when it finishes.
    if (currentlyLoadingBundle_) {
      startRequested_ = true;
      return;
    }
    if (!venue_) {
      // Set under the same lock as the check above, so two starts on different threads cannot both
      // begin a load.
      currentlyLoadingBundle_ = true;
      startRequested_ = true;
    }
  }
  // With the venue in place the sequence runs at once, within this call.
  if (venue_) {
    startManagedLocationManagers();
    return;
  }
  const std::weak_ptr<LXManagedLocationManager> weak = weak_from_this();
  const auto mainLoop = services_.platform->mainLoop;
  // The floor vote is copied here, on the caller's thread, so the background task does not read
  // the field while it may change.
  services_.platform->background->async([weak, mainLoop, beacons = beaconsRequiredForFloor_] {
    if (const auto self = weak.lock()) {
      self->loadBundleWithCompletion(beacons, [weak, mainLoop](std::shared_ptr<LoadedBundle> loaded) {
        // Adoption and the start sequence go back to the main loop, whichever thread delivered the
        // bundle.
        mainLoop->post([weak, loaded] {
          if (const auto owner = weak.lock()) {
            owner->finishLoadForStart(*loaded);
          }
        });
      });
    }
  });
}

// Ends a load begun by startUpdatingLocation: it adopts the result, logs the kind of failure,
// clears the load flags and then either reports the failure or starts.
void LXManagedLocationManager::finishLoadForStart(LoadedBundle &loaded) {
  // adoptLoadedBundle returns both kinds of failure as one value. These copies tell a load error
  // from an engine error for the log.
  const std::optional<LXError> loadError = loaded.error;
  const LXError setUpError = loaded.engineError.value_or(LXError());
  const std::optional<LXError> failure = adoptLoadedBundle(loaded);
  // Read after the adoption, so the log names the building ID from the bundle if it had one.
  const std::string building = std::to_string(buildingId_);
  if (loadError) {
    // The user info goes as the log dictionary, which the logger redacts.
    log(0, "Error loading building ID " + building + " bundle:", loadError->userInfo);
  } else if (failure) {
    log(0, "Error parsing building bundle with ID " + building + ":", setUpError.userInfo);
  }
  bool wanted = false;
  {
    // Both flags change under one lock, so a start on another thread sees the load either running
    // or finished. They are cleared before the failure is reported, which lets the app try again
    // from there.
    std::lock_guard lock(loadMutex_);
    currentlyLoadingBundle_ = false;
    wanted = startRequested_;
    startRequested_ = false;
  }
  // A failure is reported even if the app has stopped in the meantime.
  if (failure) {
    notifyFailure(*failure);
    return;
  }
  if (!wanted) {
    return; // stopped since the start: the venue and the engine stay for the next start
  }
  startManagedLocationManagers();
}

// Queues a start and remembers the current generation. A stop, or another start sequence, raises
// the counter before the task runs, and the queued start then drops out.
void LXManagedLocationManager::postStart() {
  const std::weak_ptr<LXManagedLocationManager> weak = weak_from_this();
  services_.platform->mainLoop->post([weak, generation = generation_] {
    const auto self = weak.lock();
    if (self && self->generation_ == generation) {
      self->startUpdatingLocation();
    }
  });
}

// The steps run in a fixed order: claim the single running slot, attach the observers, start the
// sensors and providers, then the beacons, and the engine's timer last. Sensor set-up may call the
// app's delegate, so the sequence checks along the way whether it has been stopped.
void LXManagedLocationManager::startManagedLocationManagers() {
  // The app may let go of the manager from one of the callbacks below.
  const auto keepAlive = shared_from_this();
  // A venue can be adopted without a working engine. Each start then reports the stored error
  // again and goes no further.
  if (wrapper_->algorithm() == nullptr) {
    log(0, "Algorithm settings initialization failed.");
    if (engineError_) {
      notifyFailure(*engineError_);
    }
    return;
  }
  auto &running = managedProviderCurrentlyRunning();
  // The second manager is refused with a log line only. It does not count as started, so stopping
  // it later leaves the first one's shared sensors running. The same manager may pass here again.
  if (running.load() != nullptr && running.load() != this) {
    log(0, "A LXManagedLocationManager instance is already running. This is not supported and can lead to "
           "unexpected behavior.");
    return;
  }
  timesNotifiedOfTooFarFromSegment_ = 0;
  lastColorDotUpdate_ = Value();
  startedAndNotStopped_ = true;
  running.store(this);
  // Raised first and then remembered, so queued starts become stale and a later stop is noticed as
  // a difference.
  const std::uint64_t generation = ++generation_;
  // After each step that may call the app's delegate: a stop made there ends the start.
  const auto stopped = [this, generation] { return generation_ != generation; };

  wrapper_->setBeaconsRequiredForFloor(beaconsRequiredForFloor_);
  beaconManager_->setBundleTimerInterval(venue_->configBeryl_lastHeardUpdateInterval);
  // The observers are in place before the sensors start, so the first samples already find a
  // receiver.
  observeSensors();
  // Before the relays start, so a permission already refused reaches the app too.
  errorRelay_ = std::make_unique<LXLocationErrorRelay>(*this, services_.platform->mainLoop);
  services_.motionManager->startWithGyroscopeUpdateInterval(wrapper_->getGyroUpdateInterval());
  services_.headingsManager->start();
  // The check for a stop comes first; the short circuit then keeps the providers from being
  // started at all.
  if (stopped() || !startInternalProviders()) {
    return;
  }

  // Beacons, delegate, mask and UUIDs are all set before start(), so the first readings meet a
  // complete configuration.
  beaconManager_->setBeaconsById(wrapper_->constructBeaconsById());
  beaconManager_->setDelegate(weak_from_this());
  beaconManager_->setMajorIdentifierMask(venue_->majorIdentifierMask);
  // Without UUIDs the beacon manager is not started. That is normal for a venue without Beryl and
  // is logged as an error only when Beryl is active.
  if (const auto uuids = wrapper_->getProximityUUIDs()) {
    beaconManager_->setProximityUUIDs(std::set<Uuid>(uuids->begin(), uuids->end()));
    beaconManager_->start();
  } else if (venue_->configBeryl_active) {
    log(0, "Beryl is active but no proximity UUIDs of beacons to range on found. Please check the floor "
           "configurations on Corvo portal.");
  }
  if (stopped()) {
    return;
  }
  // The engine is reset before its timer runs, so its first tick of this start begins from a fresh
  // state.
  wrapper_->resetAlgorithm(0);
  resumeAlgorithmTimer();
}

// Subscribes to the three notifications the manager depends on. Old subscriptions are removed
// first, because a second start without a stop would otherwise deliver each sample twice.
void LXManagedLocationManager::observeSensors() {
  auto &center = NotificationCenter::defaultCenter();
  for (const auto token : observations_) {
    center.removeObserver(token);
  }
  observations_.clear();
  const std::weak_ptr<LXManagedLocationManager> weak = weak_from_this();
  observations_.push_back(
      center.addObserver(kColorDotNotificationName, nullptr, [weak](const Notification &note) {
        if (const auto self = weak.lock()) {
          Value dot = Value::object();
          for (const auto &[key, value] : note.userInfo) {
            // The pointer form of any_cast gives null for another type, so entries that are not a
            // Value are left out and nothing is thrown.
            if (const auto *text = std::any_cast<Value>(&value)) {
              dot[key] = *text;
            }
          }
          self->lastColorDotUpdate_ = std::move(dot);
        }
      }));
  observations_.push_back(
      center.addObserver(kNotificationCoreMotionUpdated, nullptr, [weak](const Notification &note) {
        if (const auto self = weak.lock()) {
          // A notification without a sample is still passed on, as an empty optional; the heading
          // observer below drops such a notification.
          const auto *sample = note.userInfoValue<CMDeviceMotion>(kCoreMotionDataKey);
          self->coreMotionUpdate(sample ? std::optional<CMDeviceMotion>(*sample) : std::nullopt);
        }
      }));
  observations_.push_back(
      center.addObserver(kNotificationHeadingUpdated, nullptr, [weak](const Notification &note) {
        const auto self = weak.lock();
        const auto *heading = note.userInfoValue<CLHeading>(kHeadingDataKey);
        if (self && heading) {
          self->headingUpdated(*heading);
        }
      }));
}

// Can be called at any time, also before a start, during a load or from the destructor. It cancels
// what is pending, gives up the running slot and takes down timer, playback, providers and
// observers.
void LXManagedLocationManager::stopUpdatingLocation() {
  {
    // A load under way is not broken off. It finishes and is adopted, but finds no request and so
    // does not start.
    std::lock_guard lock(loadMutex_);
    startRequested_ = false;
  }
  // Makes queued starts stale and ends a start sequence that is waiting for the app's callback to
  // return.
  ++generation_;
  // compare_exchange_strong needs a variable it can write to. It empties the slot only while the
  // slot still names this manager.
  const LXManagedLocationManager *self = this;
  const bool wasStarted = startedAndNotStopped_;
  if (wasStarted) {
    managedProviderCurrentlyRunning().compare_exchange_strong(self, nullptr);
  }
  startedAndNotStopped_ = false;
  pauseAlgorithmTimer();
  // Playback files waiting for a start are dropped, so a later plain start does not play them.
  fileURLsToPlayback_.reset();
  // A playback left running would keep the live sensors muted.
  dataRecordingManager_->stopPlayback();
  stopInternalProviders();
  auto &center = NotificationCenter::defaultCenter();
  for (const auto token : observations_) {
    center.removeObserver(token);
  }
  observations_.clear();
  errorRelay_.reset();
  // The relays are shared: a manager that never started (a second one, refused) leaves them to the other.
  if (wasStarted) {
    services_.motionManager->stop();
    services_.headingsManager->stop();
  }
}

// ---- Engine timer

void LXManagedLocationManager::resumeAlgorithmTimer() {
  log(3, "Algorithm timer resumed.");
  // An earlier timer is ended first, otherwise two of them would run the engine at double pace.
  if (algorithmTimer_) {
    algorithmTimer_->invalidate();
    algorithmTimer_.reset();
  }
  // The timer goes on the calling thread's loop; a thread without a loop uses the main one.
  RunLoop *loop = RunLoop::current();
  if (loop == nullptr) {
    loop = services_.platform->mainLoop.get();
  }
  const std::weak_ptr<LXManagedLocationManager> weak = weak_from_this();
  algorithmTimer_ = loop->scheduleRepeating(wrapper_->getAlgorithmInterval(), [weak] {
    if (const auto self = weak.lock()) {
      self->executePositionAlgorithm();
    }
  });
  // Playback that was asked for before the start begins here, once the engine is being ticked. The
  // stored list is cleared first, so a later resume does not play the files again.
  if (fileURLsToPlayback_) {
    const auto files = std::move(*fileURLsToPlayback_);
    fileURLsToPlayback_.reset();
    dataRecordingManager_->startPlaybackWithFileURLs(
        std::vector<std::filesystem::path>(files.begin(), files.end()));
  }
}

void LXManagedLocationManager::pauseAlgorithmTimer() {
  log(3, "Algorithm timer paused.");
  if (algorithmTimer_) {
    algorithmTimer_->invalidate();
    algorithmTimer_.reset();
  }
}

// ---- Floor-switch stabilisation

void LXManagedLocationManager::setStabilizeFloorSwitching(bool stabilize) {
  stabilizeFloorSwitching_ = stabilize;
  if (stabilize) {
    log(2, "Floor switch stabilization activated.");
    // A second turn-on keeps the running manager, so only one altimeter runs.
    if (!floorSwitchManager_) {
      floorSwitchManager_ =
          std::make_shared<LXFloorSwitchManager>(services_.platform->motion, services_.platform->mainLoop);
      floorSwitchManager_->startUpdates();
    }
  } else {
    log(2, "Floor switch stabilization deactivated.");
    // Turning it off twice is harmless: the second time there is no manager left to stop.
    if (floorSwitchManager_) {
      floorSwitchManager_->stopAndResetUpdates();
      floorSwitchManager_.reset();
    }
  }
}

// ---- Recording and playback

void LXManagedLocationManager::startRecording() {
  LXError error;
  if (!dataRecordingManager_->startRecording(&error)) {
    log(0, "Recording could not be written.", error.userInfo);
  }
}

// Returns the path of the written archive, or nothing if it could not be written; the reason then
// appears only in the log.
std::optional<std::string> LXManagedLocationManager::stopRecording() {
  LXError error;
  const auto archive = dataRecordingManager_->stopRecording(&error);
  if (!archive) {
    log(0, "Recording could not be written.", error.userInfo);
    return std::nullopt;
  }
  return archive->string();
}

// While the manager is updating, playback begins at once. Otherwise the files are kept and a start
// is made, and they wait, through a bundle load if need be, until resumeAlgorithmTimer takes them.
void LXManagedLocationManager::startPlaybackWithFileURLs(const std::vector<std::string> &fileURLs) {
  if (isUpdatingLocation()) {
    dataRecordingManager_->startPlaybackWithFileURLs(
        std::vector<std::filesystem::path>(fileURLs.begin(), fileURLs.end()));
    return;
  }
  fileURLsToPlayback_ = fileURLs;
  startUpdatingLocation();
}

// ---- Live sensor intake

void LXManagedLocationManager::headingUpdated(const CLHeading &heading) {
  // Live headings are dropped during playback, as the engine would otherwise see a mixture of
  // recorded and present samples.
  if (isPlayingBack()) {
    return;
  }
  // Recorded before the check below, so a recording also holds headings that the engine does not
  // get.
  dataRecordingManager_->recordHeading(LXHeadingReading(heading.headingAccuracy, heading.trueHeading));
  // Core Location uses negative values for an invalid accuracy or true heading.
  if (heading.headingAccuracy >= 0 && heading.trueHeading >= 0) {
    wrapper_->setRawCompassHeading(heading);
  }
}

// A missing sample is fed to the accelerometer and gyroscope inputs as zeros, while the device
// motion input receives the empty optional itself.
void LXManagedLocationManager::coreMotionUpdate(const std::optional<CMDeviceMotion> &motion) {
  if (isPlayingBack()) {
    return;
  }
  const CMDeviceMotion sample = motion.value_or(CMDeviceMotion{});
  // Core Motion splits acceleration into gravity and the user's part. Their sum is what a plain
  // accelerometer reports: with gravity z = -1 and no movement, z is -1.
  const LXAccelerationReading acceleration(sample.gravity.x + sample.userAcceleration.x,
                                           sample.gravity.y + sample.userAcceleration.y,
                                           sample.gravity.z + sample.userAcceleration.z);
  wrapper_->setRawAccelerometerData(acceleration);
  dataRecordingManager_->recordAcceleration(acceleration);
  wrapper_->setRawGyroscopeData(sample.rotationRate);
  dataRecordingManager_->recordZRotationRate(sample.rotationRate.z);
  wrapper_->setRawDeviceMotionData(motion);
}

void LXManagedLocationManager::beaconManager(LXBeaconManager &,
                                             const std::vector<LXRawBeaconReading> &beaconList) {
  if (isPlayingBack()) {
    return;
  }
  // The floor of each beacon is looked up only for a recording; the engine's batch below goes
  // without it.
  if (dataRecordingManager_->isRecording()) {
    std::vector<LXBeaconSingleReading> singles;
    singles.reserve(beaconList.size());
    for (const auto &reading : beaconList) {
      const auto floor = beaconManager_->floorIdForBeacon(reading);
      singles.emplace_back(reading.proximityUUID(), reading.major(), reading.minor(), reading.accuracy(),
                           reading.rssi(), static_cast<std::uint64_t>(floor.value_or(kNoFloor)));
    }
    dataRecordingManager_->recordBeaconList(singles);
  }
  // Live and played-back readings have different types but share a base, so the engine takes both
  // as a list of base pointers. An empty list is passed on too.
  std::vector<std::shared_ptr<LXBeaconReading>> readings;
  readings.reserve(beaconList.size());
  for (const auto &reading : beaconList) {
    readings.push_back(std::make_shared<LXRawBeaconReading>(reading));
  }
  wrapper_->setRawBeaconList(readings);
}

// ---- Played-back samples

void LXManagedLocationManager::passHeading(const LXHeading &heading) {
  // A recorded heading keeps only its accuracy and true heading; the compass path takes it as the
  // magnetic heading too, with no raw field.
  CLHeading sample;
  sample.magneticHeading = heading.trueHeading();
  sample.trueHeading = heading.trueHeading();
  sample.headingAccuracy = heading.headingAccuracy();
  // The same test as for live headings. It is needed again because recordings contain invalid
  // headings as well.
  if (sample.headingAccuracy >= 0 && sample.trueHeading >= 0) {
    wrapper_->setRawCompassHeading(sample);
  }
}

void LXManagedLocationManager::passAcceleration(const LXAcceleration &acceleration) {
  wrapper_->setRawAccelerometerData(acceleration);
}

// Played-back readings keep their own type, with the floor noted at recording time, and take the
// same way into the engine as live ones.
void LXManagedLocationManager::passBeaconList(const std::vector<LXBeaconSingleReading> &readings) {
  std::vector<std::shared_ptr<LXBeaconReading>> batch;
  batch.reserve(readings.size());
  for (const auto &reading : readings) {
    batch.push_back(std::make_shared<LXBeaconSingleReading>(reading));
  }
  wrapper_->setRawBeaconList(batch);
}

// ---- Engine answers

void LXManagedLocationManager::wrapperDidUpdateLocation(LXManagedPositionAlgorithmWrapper *,
                                                        const Value &dot) {
  // An answer without a floor is treated as floor -1.
  const std::int64_t floor = dot.contains("floorID") ? integerValue(dot.at("floorID")) : -1;
  // The change is stored before the check for -1, so losing the floor and finding it again are
  // each logged once.
  if (floor != floorID_) {
    log(2, "New floor ID returned detected. Old ID: " + std::to_string(floorID_) +
               ", New ID: " + std::to_string(floor));
    floorID_ = floor;
  }
  // Without a floor the app is not called, and the last location stays as it was.
  if (floor == -1) {
    return;
  }
  std::shared_ptr<LXIndoorLocation> location;
  try {
    location = std::make_shared<LXIndoorLocation>(
        CLLocationCoordinate2D{doubleValue(dot.value("lat", Value())),
                               doubleValue(dot.value("lon", Value()))},
        floor, doubleValue(dot.value("confidenceRadius", Value())),
        dateFromSecondsSince1970(doubleValue(dot.value("timestamp", Value()))));
  } catch (const LXException &) {
    return; // not a valid coordinate: nothing to show
  }
  location_ = location;
  // The cast gives null when there is no such manager or it lacks this interface. The provider
  // learns the location before the app does.
  if (const auto provider = std::dynamic_pointer_cast<LXVBLocationManagerProvider>(vbleLocationManager_)) {
    provider->syncWithCurrentIndoorLocation(location);
  }
  // The lambda holds its own pointer to this location, so a newer answer cannot replace it while
  // the call is queued.
  notifyDelegate([location](LXLocationManagerDelegate &delegate, LXLocationManager &manager) {
    delegate.locationManager(manager, location);
  });
}

void LXManagedLocationManager::wrapperDidFailWithError(LXManagedPositionAlgorithmWrapper *,
                                                       const LXError &error) {
  notifyFailure(error);
}

void LXManagedLocationManager::wrapperDidEnterBeaconCoverageArea(LXManagedPositionAlgorithmWrapper *) {
  notifyDelegate([](LXLocationManagerDelegate &delegate, LXLocationManager &manager) {
    delegate.locationManagerDidEnterBeaconCoverageArea(manager);
  });
}

void LXManagedLocationManager::wrapperDidExitBeaconCoverageArea(LXManagedPositionAlgorithmWrapper *) {
  notifyDelegate([](LXLocationManagerDelegate &delegate, LXLocationManager &manager) {
    delegate.locationManagerDidExitBeaconCoverageArea(manager);
  });
}

// Tolerates straying for a while, reports it once and then only logs it. At an interval of 0.5 s
// the limit is floor(5 / 0.5) = 10: ten calls are counted, the eleventh sends the error and later
// ones write a log line. The count goes back to 0 in the start sequence.
void LXManagedLocationManager::wrapperDidStrayTooFarFromRoute(LXManagedPositionAlgorithmWrapper *) {
  // The error carries the last dot, so nothing is counted or reported until one has arrived.
  if (lastColorDotUpdate_.is_null()) {
    return;
  }
  const auto limit = static_cast<std::int64_t>(std::floor(5.0 / wrapper_->getAlgorithmInterval()));
  if (timesNotifiedOfTooFarFromSegment_ < limit) {
    ++timesNotifiedOfTooFarFromSegment_;
  } else if (timesNotifiedOfTooFarFromSegment_ == limit) {
    ++timesNotifiedOfTooFarFromSegment_;
    // Works on a copy, which keeps the description out of the stored dot.
    Value info = lastColorDotUpdate_;
    info[NSLocalizedDescriptionKey] = kStrayDescription;
    notifyFailure(LXError("LXLocationError", 1000, info));
  } else {
    log(1, "The location provider estimate is too far from any segment to return a blue dot.");
  }
}

// ---- The app's delegate

void LXManagedLocationManager::notifyDelegate(
    std::function<void(LXLocationManagerDelegate &, LXLocationManager &)> call) {
  // All calls to the app's delegate made here pass through this method. The call is run on the
  // main loop and is dropped if the manager or the delegate no longer exists by then.
  const std::weak_ptr<LXManagedLocationManager> weak = weak_from_this();
  postToMain(services_.platform, [weak, call = std::move(call)] {
    // The locked pointer keeps the manager alive during the call, even if the app releases it
    // there.
    const auto self = weak.lock();
    if (!self) {
      return;
    }
    if (const auto delegate = self->delegate_.lock()) {
      // Counts how deep the manager is in app code; startUpdatingLocation defers itself while the
      // count is above 0. It is a count and not a flag because one callback can set off another,
      // and the destructor lowers it even if the app's code throws.
      struct CallingOut {
        int &depth;
        explicit CallingOut(int &count) : depth(count) { ++depth; }
        ~CallingOut() { --depth; }
      } callingOut(self->callingOut_);
      call(*delegate, *self);
    }
  });
}

void LXManagedLocationManager::notifyFailure(const LXError &error) {
  // The error is captured by value, since the call may run after the caller's object is gone.
  notifyDelegate([error](LXLocationManagerDelegate &delegate, LXLocationManager &manager) {
    delegate.locationManager(manager, error);
  });
}

void LXManagedLocationManager::log(int type, const std::string &message, const Value &dictionary,
                                   LXLogCaller caller) const {
  LXLogger::logForService(LXLocationService::serviceName(), message, type, caller, &dictionary);
}

} // namespace lxlocation

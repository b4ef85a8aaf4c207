// The internal providers of a managed location manager: which of them the venue marks active, their
// start and stop, and what becomes of their fixes.

#include "lxlocation/core/LXLogger.h"
#include "lxlocation/managed/manager/LXManagedLocationManager.h"
#include "lxlocation/managed/manager/ProviderFloorMapping.h"
#include "lxlocation/providers/cmx/LXMSELocationManager.h"
#include "lxlocation/providers/gps/LXGPSLocationManager.h"
#include "lxlocation/providers/senion/LXSLLocationManager.h"
#include "lxlocation/providers/vb/LXVBLocationManager.h"
#include "lxlocation/providers/vb/LXVBLocationManagerFactory.h"
#include "lxlocation/public/LXLocationConstants.h"

namespace lxlocation {
namespace {

// Shared by the log entry and the delegate's error, so both carry the same wording.
constexpr char kGpsWithoutFloor[] =
    "GPS provider requires a default floor but no default floor has been set. "
    "Please set a default floor on the Corvo portal.";

// The missing-credential cases of Senion, CMX and virtual beacons share code 405 and differ in
// their text alone.
LXError missingIdentifierError(const std::string &text) {
  return LXError::withDescription(kLXErrorDomain, 405, text);
}

// Types 0 and 1 are the two that the settings report names Waypost and Mist; for others there is
// no message to give.
std::optional<std::string> virtualBeaconTokenErrorText(std::uint64_t type) {
  switch (type) {
  case 0:
    return "The Way Post SDK token is invalid.";
  case 1:
    return "The Mist SDK token is invalid.";
  default:
    return std::nullopt;
  }
}

} // namespace

// Nothing comes back both before a venue is set and when the venue has no map key. The configure
// methods therefore test the venue first and the credential second. The three getters below follow
// the same pattern.
std::optional<std::string> LXManagedLocationManager::senionMapID() const {
  return venue_ ? venue_->configSenion_SLMapKey : std::nullopt;
}
std::optional<std::string> LXManagedLocationManager::senionCustomerID() const {
  return venue_ ? venue_->configSenion_SLCustomerId : std::nullopt;
}
std::optional<std::string> LXManagedLocationManager::virtualBeaconToken() const {
  return venue_ ? venue_->configVBLE_secret : std::nullopt;
}
std::optional<std::string> LXManagedLocationManager::cmxVenueGUID() const {
  return venue_ ? venue_->configCMX_venueGuid : std::nullopt;
}

std::vector<LXManagedProviderInfo> LXManagedLocationManager::internalProviderInformation() const {
  // Without a venue a default one stands in, so callers get six entries at any time.
  const Venue venue = venue_.value_or(Venue());
  std::vector<LXManagedProviderInfo> infos;
  for (const auto type :
       {LXManagedProviderInfo::kCMX, LXManagedProviderInfo::kSenion, LXManagedProviderInfo::kWayPost,
        LXManagedProviderInfo::kMist, LXManagedProviderInfo::kTessel, LXManagedProviderInfo::kGPS}) {
    infos.emplace_back(type, venue);
  }
  return infos;
}

bool LXManagedLocationManager::startInternalProviders() {
  const Venue &venue = *venue_;
  const std::weak_ptr<LXManagedLocationManager> weak = weak_from_this();
  const std::uint64_t generation = generation_;
  // A start or answer that arrives after a stop (or a later start) is dropped.
  const auto current = [weak, generation]() -> std::shared_ptr<LXManagedLocationManager> {
    auto self = weak.lock();
    return self && self->startedAndNotStopped_ && self->generation_ == generation ? self : nullptr;
  };
  // An error of a step reaches the app at once; a stop made there ends the start before the next step.
  const auto stopped = [this, generation] { return generation_ != generation; };
  if (venue.configSenion_active) {
    services_.platform->mainLoop->post([current] {
      const auto self = current();
      if (!self) {
        return;
      }
      self->configureSenionLocationProviderForMapIdentifier(self->senionMapID(), self->senionCustomerID());
      if (self->error_) {
        self->notifyFailure(*self->error_);
      } else if (self->senionLocationManager_) {
        self->senionLocationManager_->startUpdatingLocation();
      }
    });
  }
  if (venue.configVBLE_active) {
    configureVirtualBeaconLocationProviderForSDKToken(virtualBeaconToken(),
                                                      [current](std::optional<LXError> error) {
                                                        const auto self = current();
                                                        if (!self) {
                                                          return;
                                                        }
                                                        if (error) {
                                                          self->notifyFailure(*error);
                                                        } else if (self->vbleLocationManager_) {
                                                          self->vbleLocationManager_->startUpdatingLocation();
                                                        }
                                                      });
    if (stopped()) {
      return false;
    }
  }
  if (venue.configCMX_active) {
    configureCMXLocationProviderForVenueGUID(cmxVenueGUID());
    if (error_) {
      notifyFailure(*error_);
    } else if (cmxLocationManager_) {
      cmxLocationManager_->startUpdatingLocation();
    }
    if (stopped()) {
      return false;
    }
  }
  if (venue.configGPS_active) {
    startGpsProvider();
  }
  return !stopped();
}

void LXManagedLocationManager::startGpsProvider() {
  const auto floor = venue_->configGPS_defaultFloorId;
  // The fixes take their floor from this default, so without one the provider is not started and
  // the app hears of it as error 500 of the location domain.
  if (!floor) {
    log(0, kGpsWithoutFloor);
    notifyFailure(LXError::withDescription(kLXLocationErrorDomain, 500, kGpsWithoutFloor));
    return;
  }
  // Created once and reused by later starts. Floor and delegate are set again each time, before
  // the start, so a changed default floor applies from the first fix.
  if (!gpsLocationManager_) {
    gpsLocationManager_ =
        LXGPSLocationManager::initWithCLLocationManager(services_.platform->makeLocationService());
  }
  gpsLocationManager_->setDefaultFloorId(floor);
  gpsLocationManager_->setDelegate(weak_from_this());
  gpsLocationManager_->startUpdatingLocation();
}

void LXManagedLocationManager::stopInternalProviders() {
  for (LXLocationManager *provider : {static_cast<LXLocationManager *>(senionLocationManager_.get()),
                                      static_cast<LXLocationManager *>(vbleLocationManager_.get()),
                                      static_cast<LXLocationManager *>(cmxLocationManager_.get()),
                                      static_cast<LXLocationManager *>(gpsLocationManager_.get())}) {
    if (provider != nullptr) {
      provider->stopUpdatingLocation();
    }
  }
}

// Prepares the provider without starting it. The caller learns the result from two members: error_
// for a missing credential, and senionLocationManager_, which is null when Senion is inactive.
void LXManagedLocationManager::configureSenionLocationProviderForMapIdentifier(
    const std::optional<std::string> &mapID, const std::optional<std::string> &customerID) {
  error_.reset();
  if (!venue_ || !venue_->configSenion_active) {
    if (senionLocationManager_) {
      senionLocationManager_->stopUpdatingLocation();
      senionLocationManager_.reset();
    }
    return;
  }
  if (!mapID || !customerID) {
    error_ = missingIdentifierError("The SDK credential for senion is invalid.");
    return;
  }
  const Value mapping = providerFloorMapping(venue_->configSenion_floorIDMapping);
  // With both identifiers unchanged the existing provider stays as it is, running or not, and just
  // takes the current floor mapping.
  if (senionLocationManager_ && senionLocationManager_->mapID() == *mapID &&
      senionLocationManager_->customerID() == *customerID) {
    senionLocationManager_->setFloorIDMapping(mapping);
    return;
  }
  if (senionLocationManager_) {
    senionLocationManager_->stopUpdatingLocation(); // replaced: it must not keep reporting
  }
  senionLocationManager_ = LXSLLocationManager::initWithMapIdentifier(*mapID, *customerID);
  senionLocationManager_->setFloorIDMapping(mapping);
  senionLocationManager_->setDelegate(weak_from_this());
}

// Works like the Senion method, with the venue GUID as the only key: configuring "a" twice keeps
// one provider, and "b" then stops it and creates another.
void LXManagedLocationManager::configureCMXLocationProviderForVenueGUID(
    const std::optional<std::string> &venueGUID) {
  error_.reset();
  if (!venue_ || !venue_->configCMX_active) {
    if (cmxLocationManager_) {
      cmxLocationManager_->stopUpdatingLocation();
      cmxLocationManager_.reset();
    }
    return;
  }
  if (!venueGUID) {
    error_ = missingIdentifierError("The venue GUID for CMX is invalid.");
    return;
  }
  const Value mapping = providerFloorMapping(venue_->configCMX_floorIDMapping);
  if (cmxLocationManager_ && cmxLocationManager_->venueGUID() == venueGUID) {
    cmxLocationManager_->setFloorIDMapping(mapping);
    return;
  }
  if (cmxLocationManager_) {
    cmxLocationManager_->stopUpdatingLocation();
  }
  cmxLocationManager_ = LXMSELocationManager::initWithVenueGUID(venueGUID);
  cmxLocationManager_->setFloorIDMapping(mapping);
  cmxLocationManager_->setDelegate(weak_from_this());
}

// Reports through the completion, which must not be empty. It can run before this method returns,
// as on the inactive and reuse paths, so callers must have their state ready first.
void LXManagedLocationManager::configureVirtualBeaconLocationProviderForSDKToken(
    const std::optional<std::string> &token, std::function<void(std::optional<LXError>)> completion) {
  error_.reset();
  if (!venue_ || !venue_->configVBLE_active) {
    if (vbleLocationManager_) {
      vbleLocationManager_->stopUpdatingLocation();
      vbleLocationManager_.reset();
    }
    // An inactive provider is no error; the caller finds the null pointer and starts nothing.
    completion(std::nullopt);
    return;
  }
  const std::uint64_t type = venue_->configVBLE_type;
  if (!token) {
    if (const auto text = virtualBeaconTokenErrorText(type)) {
      error_ = missingIdentifierError(*text);
      completion(error_);
    }
    return;
  }
  if (vbleLocationManager_ && vbleLocationManager_->sdkToken() == *token) {
    vbleLocationManager_->setFloorIDMapping(providerFloorMapping(venue_->configVBLE_floorIDMapping));
    completion(std::nullopt);
    return;
  }
  // A pending creation must not keep the manager alive. If the manager is gone when the answer
  // comes, the provider is not installed and the completion is not called.
  const std::weak_ptr<LXManagedLocationManager> weak = weak_from_this();
  LXVBLocationManagerFactory::createProvider(
      type, *token, venue_->configVBLE_floorReferencesAndMapping,
      [weak, completion](std::shared_ptr<LXVBLocationManager> provider, std::optional<LXError> error) {
        const auto self = weak.lock();
        if (!self) {
          return;
        }
        // An answer with neither provider nor error becomes an error, so a completion without
        // error means that a provider is in place.
        if (!error && !provider) {
          error = LXVBLocationManagerFactory::notConfiguredError();
        }
        if (provider) {
          // The old provider is stopped so that two do not report at once. Comparing first avoids
          // stopping the very object being installed.
          if (self->vbleLocationManager_ && self->vbleLocationManager_ != provider) {
            self->vbleLocationManager_->stopUpdatingLocation();
          }
          // Stored even if a stop came meanwhile: the generation check sits in the completion, so
          // a late provider is kept for the next start but not started.
          self->vbleLocationManager_ = provider;
          provider->setDelegate(self);
        }
        completion(error);
      });
}

// ---- Provider reports

void LXManagedLocationManager::locationManager(LXLocationManager &provider,
                                               const std::shared_ptr<LXIndoorLocation> &fix) {
  // A report posted before a stop may arrive after it.
  if (!fix || !startedAndNotStopped_) {
    return;
  }
  if (stabilizeFloorSwitching_ && floorSwitchManager_) {
    floorSwitchManager_->updateFloorReadings(fix->floorID());
    if (internalProviderLocation_ && internalProviderLocation_->floorID() != fix->floorID() &&
        floorSwitchManager_->shouldDiscardChangedFloorId(fix->floorID())) {
      return;
    }
  }
  internalProviderLocation_ = fix;
  feedProviderFix(provider, *fix);
}

void LXManagedLocationManager::feedProviderFix(LXLocationManager &provider, const LXIndoorLocation &fix) {
  // The feed is chosen by the provider's class, not by the venue's type number, so Waypost fixes
  // enter the engine through the Mist feed too.
  if (dynamic_cast<LXVBLocationManager *>(&provider) != nullptr) {
    wrapper_->setRawLocation_Mist(fix);
  } else if (dynamic_cast<LXMSELocationManager *>(&provider) != nullptr) {
    wrapper_->setRawLocation_CMX(fix);
  } else if (dynamic_cast<LXGPSLocationManager *>(&provider) != nullptr) {
    // This feed takes a Core Location value, which the fix is repacked into. The altitude is a
    // filler 0, and the vertical accuracy of -1 marks it as invalid. The fix's floor is not passed
    // along.
    wrapper_->setRawLocation_GPS(
        CLLocation(fix.coordinate(), 0.0, fix.horizontalAccuracy(), -1.0, fix.timestamp()));
  }
  // A Senion fix is kept as the internal fix only: the engine has no Senion feed.
}

void LXManagedLocationManager::locationManager(LXLocationManager &, const LXError &error) {
  if (!startedAndNotStopped_) {
    return;
  }
  log(0, "LXManagedLocationManager failed with error.", error.userInfo);
  notifyFailure(error);
}

} // namespace lxlocation

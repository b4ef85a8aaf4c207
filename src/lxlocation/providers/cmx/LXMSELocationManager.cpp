/*
 * Turns a repeating main-loop timer into location reports: each poll looks up the stored hashed
 * address, sends a coordinates request unless one is still open, and hands the reply to the
 * delegate as a fix or an error. A start takes a new chain number and a stop sets it to 0, so
 * timers and replies carrying an old number recognise that they are stale and end. mutex_ guards
 * that number, the pending timer and the in-flight flag. Timers and replies hold the manager
 * weakly, so neither keeps it alive.
 */
#include "lxlocation/providers/cmx/LXMSELocationManager.h"

#include <utility>

#include "lxlocation/core/LXAPIManager.h"
#include "lxlocation/core/LXCore.h"
#include "lxlocation/core/LXCoreDevice.h"
#include "lxlocation/core/LXLogger.h"
#include "lxlocation/platform/Platform.h"
#include "lxlocation/providers/cmx/LXLocationCommunicator.h"
#include "lxlocation/providers/cmx/LXZEPH.h"
#include "lxlocation/public/LXLocationConstants.h"
#include "lxlocation/public/LXLocationService.h"

namespace lxlocation {
namespace {

// The HTTP status a failed request's error carries in its response, or 0.
std::int64_t httpStatus(const LXError &error) {
  // An absent response, one that is not an object and one without a status all give 0, which can't
  // equal the 404 that the caller tests for.
  const auto response = error.userInfo.find(kLXHTTPResponseKey);
  if (response == error.userInfo.end() || !response->is_object()) {
    return 0;
  }
  const auto status = response->find("statusCode");
  return status == response->end() ? 0 : integerValue(*status);
}

} // namespace

std::shared_ptr<LXMSELocationManager>
LXMSELocationManager::initWithVenueGUID(std::optional<std::string> venueGUID) {
  LXCore::registerVantrelModule(LXLocationService::serviceName(), "3.12.0");
  // The constructor is private, which rules out make_shared. A shared_ptr has to own the manager
  // before polling starts, because the polls call shared_from_this.
  std::shared_ptr<LXMSELocationManager> manager(new LXMSELocationManager(std::move(venueGUID)));
  manager->registerWithZEPH();
  return manager;
}

LXMSELocationManager::LXMSELocationManager(std::optional<std::string> venueGUID)
    : venueGUID_(std::move(venueGUID)), updateInterval_(LXMSELocationManagerDefaultUpdateInterval) {}

// Ends a chain still running, so that LXZEPH gets the managerStopped that matches its
// managerStarted. Nothing reached from here may call shared_from_this, which throws once the last
// owner is gone.
LXMSELocationManager::~LXMSELocationManager() { stopUpdatingLocation(); }

bool LXMSELocationManager::locationServicesAvailable() const {
  const bool available = LXCoreDevice::connection() == "wifi";
  locationServicesAvailable_.store(available);
  return available;
}

void LXMSELocationManager::startUpdatingLocation() {
  std::uint64_t chain;
  const auto zeph = LXZEPH::sharedInstance();
  {
    std::lock_guard lock(mutex_);
    if (chain_ != 0) {
      return;
    }
    // Incrementing first keeps 0 for the stopped state. The first start gives chain 1, and a stop
    // and restart give 2, so a late reply of chain 1 no longer matches.
    chain = chain_ = ++chains_;
    // Kept so that the stop informs the same instance as the start, even if the shared one is
    // reset in between.
    zeph_ = zeph;
  }
  // Called after the lock is released: the first poll locks mutex_ again, and a std::mutex locked
  // twice by one thread would deadlock.
  zeph->managerStarted();
  attemptToGetLocation(chain);
}

void LXMSELocationManager::stopUpdatingLocation() {
  std::shared_ptr<RunLoopTimer> pending;
  std::shared_ptr<LXZEPH> zeph;
  {
    std::lock_guard lock(mutex_);
    if (chain_ == 0) {
      return;
    }
    chain_ = 0;
    pending = std::move(nextPoll_);
    zeph = std::move(zeph_);
  }
  // Null when the stop comes during the chain's first poll, before its timer is stored; that poll
  // then finds the chain changed and invalidates the timer itself.
  if (pending) {
    pending->invalidate();
  }
  zeph->managerStopped();
}

bool LXMSELocationManager::isCurrentChain(std::uint64_t chain) const {
  std::lock_guard lock(mutex_);
  return chain_ == chain;
}

void LXMSELocationManager::registerWithZEPH() {
  if (!venueGUID_) {
    return;
  }
  // The callback holds nothing of the manager, so it may run after the manager is gone. Success
  // needs no handling, since each poll reads the address from the store.
  LXZEPH::sharedInstance()->initiateZEPHRequestWithVenueGUID(
      venueGUID_, [](bool, const std::optional<LXError> &error) {
        if (error) {
          LXLOG(LXLocationService::serviceName(), 0, "Failed to register with ZEPH (CMX)", &error->userInfo);
        }
      });
}

void LXMSELocationManager::attemptToGetLocation(std::uint64_t chain) {
  if (!isCurrentChain(chain)) {
    return;
  }
  if (const auto hashedMACAddress = LXZEPH::storedHashedMACAddress()) {
    if (claimRequest()) {
      requestLocation(*hashedMACAddress, chain);
    } else if (LXLogger::isEnabled(3)) {
      LXLOG(LXLocationService::serviceName(), 3,
            "CMX poll skipped: the previous location request is unanswered.", nullptr);
    }
  } else {
    informDelegateOfFailureWithError(
        LXError::withDescription(kLXLocationErrorDomain, 400, kLXLocationErrorBadRequest));
    // Repeated on each poll without an address; how often a request really goes out is decided in
    // LXZEPH, not by this interval.
    registerWithZEPH();
  }
  std::weak_ptr<LXMSELocationManager> self =
      std::static_pointer_cast<LXMSELocationManager>(shared_from_this());
  // Scheduled whether this poll sent, skipped or failed, without waiting for a reply. The interval
  // is read anew each time, so a changed one applies from the next timer scheduled.
  auto next = Platform::shared()->mainLoop->postAfter(updateInterval(), [self, chain] {
    if (const auto manager = self.lock()) {
      manager->attemptToGetLocation(chain);
    }
  });
  std::lock_guard lock(mutex_);
  // A stop, or a stop and a restart, may have come since the check at the top. Storing the timer
  // then would leave a stale one behind or overwrite the new chain's.
  if (chain_ == chain) {
    nextPoll_ = std::move(next);
  } else {
    next->invalidate();
  }
}

void LXMSELocationManager::requestLocation(const std::string &hashedMACAddress, std::uint64_t chain) {
  std::weak_ptr<LXMSELocationManager> self =
      std::static_pointer_cast<LXMSELocationManager>(shared_from_this());
  LXLocationCommunicator::getLocationForHashedMACAddress(
      hashedMACAddress, venueGUID_,
      [self, chain](std::int64_t floor, const std::optional<Date> &, const std::optional<LXError> &error,
                    double latitude, double longitude, double horizontalAccuracy) {
        const auto manager = self.lock();
        if (!manager) {
          return;
        }
        // Must come before the chain check: the flag is shared by all chains, so a stale reply
        // that returned without clearing it would make every later poll skip.
        manager->requestAnswered();
        if (!manager->isCurrentChain(chain)) {
          return;
        }
        if (error) {
          // A 500, for example, is only reported, while a 404 is reported and also registers
          // again.
          if (httpStatus(*error) == 404) {
            manager->registerWithZEPH();
          }
          manager->informDelegateOfFailureWithError(*error);
          return;
        }
        // The reply's own time stamp is not used: the fix is as fresh as its answer.
        manager->informDelegateOfSuccessWithCoordinate({latitude, longitude}, floor, horizontalAccuracy,
                                                       Platform::shared()->clock->now());
      });
}

bool LXMSELocationManager::claimRequest() {
  std::lock_guard lock(mutex_);
  // Test and set happen under one lock, so two callers can't both get the claim.
  if (requestInFlight_) {
    return false;
  }
  requestInFlight_ = true;
  return true;
}

void LXMSELocationManager::requestAnswered() {
  std::lock_guard lock(mutex_);
  requestInFlight_ = false;
}

void LXMSELocationManager::informDelegateOfFailureWithError(const LXError &error) {
  announceLocationUpdateFailure(error);
}

void LXMSELocationManager::informDelegateOfSuccessWithCoordinate(const CLLocationCoordinate2D &coordinate,
                                                                 std::int64_t floorID,
                                                                 double horizontalAccuracy, Date timestamp) {
  if (!CLLocationCoordinate2DIsValid(coordinate)) {
    informDelegateOfFailureWithError(
        LXError::withDescription(kLXLocationErrorDomain, 0, kLXLocationProviderErrorResponseParse));
    return;
  }
  // The marker is 2^63, a power of two that a double holds exactly, so comparing with == is
  // reliable.
  const double accuracy = horizontalAccuracy == kLXMSEHorizontalAccuracyNotGiven ? defaultHorizontalAccuracy_
                                                                                 : horizontalAccuracy;
  const std::string providerFloor = std::to_string(floorID);
  // postProviderFloor notifies on its calling thread, and replies arrive on another one, hence the
  // hop to the main loop.
  Platform::shared()->mainLoop->post([providerFloor] { postProviderFloor(providerFloor); });
  // With a mapping of "3" to 105, floor 3 becomes 105, while an unmapped floor 4 stays 4.
  const std::int64_t floor = mappedFloor(floorIDMapping(), floorID).value_or(floorID);
  announceLocationUpdate(std::make_shared<LXIndoorLocation>(coordinate, floor, accuracy, timestamp));
}

} // namespace lxlocation

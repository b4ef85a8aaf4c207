/*
 * Runs the device's ZEPH registration and the significant-change monitoring beside it. A request
 * passes the back-off, goes out through the communicator, and its callback stores the address in
 * user defaults, settles the back-off and then calls the completion. Monitoring follows the count
 * of running managers and the background flag: manager and lifecycle events update one of them
 * under the lock and then call the Locked methods, which do nothing when the state already fits.
 * Callbacks hold the instance weakly, so they neither keep it alive nor touch it once destroyed.
 */
#include "lxlocation/providers/cmx/LXZEPH.h"

#include <algorithm>
#include <cctype>
#include <utility>

#include "lxlocation/core/LXCoreDevice.h"
#include "lxlocation/platform/AppLifecycle.h"
#include "lxlocation/platform/Platform.h"
#include "lxlocation/providers/cmx/LXLocationCommunicator.h"
#include "lxlocation/public/LXLocationConstants.h"

namespace lxlocation {
namespace {

// The vendor's reverse-DNS prefix of the library's stored-value keys.
constexpr char kReverseDNSPrefix[] = "com.vantrel.";
// The accuracy the monitoring asks for: significant changes only.
constexpr double kMonitoringAccuracy = 1000.0;

struct SharedZEPH {
  std::mutex mutex; // guards instance
  std::shared_ptr<LXZEPH> instance;
};

// A function-local static is made on first use, and that is thread-safe, so callers don't depend
// on the order of static initialisation.
SharedZEPH &shared() {
  static SharedZEPH zeph;
  return zeph;
}

// The back-off compares these times with each other, so its checks and its failures must both take
// them from here.
double nowSeconds() { return secondsSince1970(Platform::shared()->clock->now()); }

} // namespace

// Forwards the location service's reports to the registration while it lives.
class LXZEPH::ServiceDelegate : public LocationServiceDelegate {
public:
  // The owner is held weakly because it holds this delegate by shared_ptr; a strong pointer back
  // would form a cycle and its destructor would never run.
  explicit ServiceDelegate(std::weak_ptr<LXZEPH> owner) : owner_(std::move(owner)) {}
  void didUpdateLocations(LocationService &, const std::vector<CLLocation> &locations) override {
    // Only the last location of a batch is kept, and the empty check must come before back().
    if (const auto owner = owner_.lock(); owner && !locations.empty()) {
      owner->locationsUpdated(locations.back());
    }
  }
  void didFailWithError(LocationService &, const LXError &error) override {
    if (const auto owner = owner_.lock()) {
      owner->monitoringFailed(error);
    }
  }

private:
  std::weak_ptr<LXZEPH> owner_;
};

std::shared_ptr<LXZEPH> LXZEPH::sharedInstance() {
  std::lock_guard lock(shared().mutex);
  if (!shared().instance) {
    // The constructor is private, so make_shared can't reach it.
    shared().instance = std::shared_ptr<LXZEPH>(new LXZEPH());
    // Set-up is separate from the constructor because weak_from_this() is empty until a shared_ptr
    // owns the object. It runs under the shared mutex, so nothing in it may call sharedInstance().
    shared().instance->commonSetup();
  }
  return shared().instance;
}

void LXZEPH::resetSharedInstance() {
  std::shared_ptr<LXZEPH> previous;
  {
    std::lock_guard lock(shared().mutex);
    // Moved out, so that if this was the last owner the destructor runs after the lock is
    // released.
    previous = std::move(shared().instance);
  }
}

void LXZEPH::commonSetup() {
  // Before any registration, so an address stored for another device never goes out.
  validateDeviceIdentifier();
  std::weak_ptr<LXZEPH> self = weak_from_this();
  auto &center = NotificationCenter::defaultCenter();
  foregroundToken_ =
      center.addObserver(UIApplicationWillEnterForegroundNotification, nullptr, [self](const Notification &) {
        if (const auto zeph = self.lock()) {
          zeph->handleApplicationWillEnterForegroundNotification();
        }
      });
  backgroundToken_ =
      center.addObserver(UIApplicationDidEnterBackgroundNotification, nullptr, [self](const Notification &) {
        if (const auto zeph = self.lock()) {
          zeph->handleApplicationDidEnterBackgroundNotification();
        }
      });
}

// Takes no lock: once the last shared_ptr is gone, the weak pointers in the callbacks no longer
// lock.
LXZEPH::~LXZEPH() {
  auto &center = NotificationCenter::defaultCenter();
  center.removeObserver(foregroundToken_);
  center.removeObserver(backgroundToken_);
  if (monitoring_ && locationManager_) {
    locationManager_->stopMonitoringSignificantLocationChanges();
  }
}

bool LXZEPH::initiateZEPHRequestWithVenueGUID(const std::optional<std::string> &venueGUID,
                                              Completion completion) {
  {
    // Checking and marking under one lock keeps two threads from both passing. The lock ends
    // before the request goes out, because the callback takes it again.
    std::lock_guard lock(mutex_);
    if (!backoff_.mayRegister(nowSeconds())) {
      return false;
    }
    backoff_.registrationSent();
  }
  std::weak_ptr<LXZEPH> self = weak_from_this();
  LXLocationCommunicator::initiateZEPHRequestWithBSSID(
      networkBSSID(), venueGUID,
      [self, completion = std::move(completion)](const std::optional<std::string> &hashedMACAddress,
                                                 const std::optional<LXError> &error) {
        // The address is stored even if the instance has gone meanwhile; only the back-off needs a
        // living one.
        const bool stored = processZEPHResponseWithMACAddress(hashedMACAddress, error);
        if (const auto zeph = self.lock()) {
          std::lock_guard lock(zeph->mutex_);
          if (stored) {
            zeph->backoff_.registrationStored();
          } else {
            // The wait counts from the reply, not from the sending: a first failure answered at
            // 105 s allows the next registration at 107 s.
            zeph->backoff_.registrationFailed(nowSeconds());
          }
        }
        // Called with the lock released, so the completion may call back into the instance.
        if (completion) {
          completion(stored, error);
        }
      });
  return true;
}

// Whether an address came decides alone; the error is not looked at.
bool LXZEPH::processZEPHResponseWithMACAddress(const std::optional<std::string> &hashedMACAddress,
                                               const std::optional<LXError> &) {
  if (!hashedMACAddress) {
    return false;
  }
  const auto defaults = Platform::shared()->userDefaults;
  defaults->setValue(Value(*hashedMACAddress), kLXZEPHAPIHashedMACAddressKey);
  defaults->synchronize();
  return true;
}

std::optional<std::string> LXZEPH::storedHashedMACAddress() {
  const auto stored = Platform::shared()->userDefaults->valueForKey(kLXZEPHAPIHashedMACAddressKey);
  if (!stored || !stored->is_string()) {
    return std::nullopt;
  }
  return stored->get<std::string>();
}

std::string LXZEPH::networkBSSID() {
  const auto wifi = Platform::shared()->wifi;
  const std::string bssid = wifi ? wifi->currentBSSID() : std::string();
  return bssid.empty() ? bssid : formatMACAddress(bssid);
}

// Walks from colon to colon and pads only parts of one character, so an empty part stays empty:
// "a::F" gives "0a", "" and "0F", then "0a::0f" in lower case.
std::string LXZEPH::formatMACAddress(const std::string &address) {
  std::string formatted;
  std::size_t start = 0;
  while (true) {
    const std::size_t colon = address.find(':', start);
    const std::string part =
        address.substr(start, colon == std::string::npos ? std::string::npos : colon - start);
    formatted += (part.size() == 1 ? "0" : "") + part;
    if (colon == std::string::npos) {
      break;
    }
    formatted += ':';
    start = colon + 1;
  }
  std::transform(formatted.begin(), formatted.end(), formatted.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return formatted;
}

bool LXZEPH::coreLocationAvailable() { return static_cast<bool>(Platform::shared()->makeLocationService); }

std::string LXZEPH::deviceIdentifierKey() { return std::string(kReverseDNSPrefix) + "corvo.core.deviceID"; }

// With no identifier remembered yet, a stored address is kept and the current identifier is simply
// remembered.
void LXZEPH::validateDeviceIdentifier() {
  const auto defaults = Platform::shared()->userDefaults;
  const std::string current = LXCoreDevice::uniqueGlobalDeviceIdentifier();
  const auto remembered = defaults->valueForKey(deviceIdentifierKey());
  if (remembered && *remembered == Value(current)) {
    return;
  }
  // The removal comes before the new identifier is written: were the identifier saved and the
  // removal missed, the next check would match and keep the old address.
  if (remembered) {
    defaults->removeValueForKey(kLXZEPHAPIHashedMACAddressKey);
  }
  defaults->setValue(Value(current), deviceIdentifierKey());
  defaults->synchronize();
}

void LXZEPH::managerStarted() {
  std::lock_guard lock(mutex_);
  ++runningManagers_;
  startMonitoringLocked();
}

void LXZEPH::managerStopped() {
  std::lock_guard lock(mutex_);
  // Held at 0, since a surplus stop leaving -1 would make the next start count to 0 and not
  // monitor.
  runningManagers_ = std::max(runningManagers_ - 1, 0);
  if (runningManagers_ == 0) {
    stopMonitoringLocked();
  }
}

void LXZEPH::handleApplicationWillEnterForegroundNotification() {
  std::lock_guard lock(mutex_);
  inBackground_ = false;
  startMonitoringLocked();
}

void LXZEPH::handleApplicationDidEnterBackgroundNotification() {
  std::lock_guard lock(mutex_);
  // The manager count is left as it is, so the return to the foreground can resume monitoring.
  inBackground_ = true;
  stopMonitoringLocked();
}

// The location service reports on the main queue, never from inside these calls, so the lock may be
// held across them.
void LXZEPH::startMonitoringLocked() {
  if (monitoring_ || runningManagers_ == 0 || inBackground_ || !coreLocationAvailable()) {
    return;
  }
  // The service is made at the first need and then reused. If it is missing or disabled nothing is
  // kept, so the next manager start or return to the foreground tries again.
  if (!locationManager_) {
    auto service = Platform::shared()->makeLocationService();
    if (!service || !service->locationServicesEnabled()) {
      return;
    }
    service->setDesiredAccuracy(kMonitoringAccuracy);
    service->setActivityType(CLActivityType::OtherNavigation);
    serviceDelegate_ = std::make_shared<ServiceDelegate>(weak_from_this());
    service->setDelegate(serviceDelegate_);
    // Gives lastGoodLocation() the service's own last location, if it has one, before the first
    // report arrives.
    lastGoodLocation_ = service->location();
    locationManager_ = std::move(service);
  }
  locationManager_->startMonitoringSignificantLocationChanges();
  monitoring_ = true;
}

// monitoring_ is set only once locationManager_ exists, so past the check the pointer is not null.
void LXZEPH::stopMonitoringLocked() {
  if (!monitoring_) {
    return;
  }
  locationManager_->stopMonitoringSignificantLocationChanges();
  monitoring_ = false;
}

bool LXZEPH::isMonitoringSignificantLocationChanges() const {
  std::lock_guard lock(mutex_);
  return monitoring_;
}

std::optional<CLLocation> LXZEPH::lastGoodLocation() const {
  std::lock_guard lock(mutex_);
  return lastGoodLocation_;
}

void LXZEPH::locationsUpdated(const CLLocation &location) {
  std::lock_guard lock(mutex_);
  lastGoodLocation_ = location;
}

void LXZEPH::monitoringFailed(const LXError &error) {
  // Only a denial ends the monitoring; other errors leave it on. The manager count stays, so a
  // later start or return to the foreground asks again.
  if (error.domain == kCLErrorDomain && error.code == kCLErrorDenied) {
    std::lock_guard lock(mutex_);
    stopMonitoringLocked();
  }
}

} // namespace lxlocation

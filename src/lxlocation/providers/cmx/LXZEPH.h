#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "lxlocation/foundation/LXError.h"
#include "lxlocation/foundation/NotificationCenter.h"
#include "lxlocation/platform/CLLocation.h"
#include "lxlocation/platform/LocationService.h"
#include "lxlocation/providers/cmx/LXZEPHRegistrationBackoff.h"

namespace lxlocation {

// The device's registration with ZEPH, shared by every CMX manager: it sends the registration with the
// current access point, keeps the hashed MAC address it answers in user defaults, spaces the
// registrations (LXZEPHRegistrationBackoff) and drops the address when the device identifier changes.
// While at least one CMX manager runs (and the app is not in the background) it also monitors
// significant location changes. Thread-safe.
class LXZEPH : public std::enable_shared_from_this<LXZEPH> {
public:
  using Completion = std::function<void(bool stored, const std::optional<LXError> &error)>;

  // Made once, on first use; its set-up checks the device identifier before any registration.
  static std::shared_ptr<LXZEPH> sharedInstance();
  // Replaces the shared instance with a fresh one at its next use (a test's start).
  static void resetSharedInstance();
  ~LXZEPH();

  // Sends a registration unless one is in flight or the back-off holds it back; false when nothing was
  // sent (the completion is then never called).
  bool initiateZEPHRequestWithVenueGUID(const std::optional<std::string> &venueGUID, Completion completion);
  // Stores a hashed MAC address that is a text (true); otherwise leaves a stored one alone (false).
  static bool processZEPHResponseWithMACAddress(const std::optional<std::string> &hashedMACAddress,
                                                const std::optional<LXError> &error);
  // The access point's BSSID through formatMACAddress, or "" without one.
  static std::string networkBSSID();
  // Two hexadecimal digits per part, lower case: "0:1a:B:c" becomes "00:1a:0b:0c".
  static std::string formatMACAddress(const std::string &address);
  static bool coreLocationAvailable();
  // The stored hashed MAC address, if any.
  static std::optional<std::string> storedHashedMACAddress();

  // Remembers the current device identifier; when it differs from the one remembered, the hashed MAC
  // address stored for the old identifier is removed.
  static void validateDeviceIdentifier();
  // The user-defaults key of the remembered device identifier.
  static std::string deviceIdentifierKey();

  // A CMX manager started or stopped polling.
  void managerStarted();
  void managerStopped();
  bool isMonitoringSignificantLocationChanges() const;
  // The latest location the monitoring reported.
  std::optional<CLLocation> lastGoodLocation() const;

private:
  class ServiceDelegate;
  LXZEPH() = default;
  void commonSetup();
  void handleApplicationWillEnterForegroundNotification();
  void handleApplicationDidEnterBackgroundNotification();
  void startMonitoringLocked();
  void stopMonitoringLocked();
  void locationsUpdated(const CLLocation &location);
  void monitoringFailed(const LXError &error);

  mutable std::mutex mutex_; // guards every field below
  LXZEPHRegistrationBackoff backoff_;
  int runningManagers_ = 0;
  bool inBackground_ = false;
  std::shared_ptr<LocationService> locationManager_;
  std::shared_ptr<ServiceDelegate> serviceDelegate_;
  bool monitoring_ = false;
  std::optional<CLLocation> lastGoodLocation_;
  NotificationCenter::Token foregroundToken_ = 0;
  NotificationCenter::Token backgroundToken_ = 0;
};

} // namespace lxlocation

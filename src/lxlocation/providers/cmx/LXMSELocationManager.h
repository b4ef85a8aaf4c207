#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "lxlocation/foundation/Date.h"
#include "lxlocation/platform/CLLocation.h"
#include "lxlocation/platform/RunLoop.h"
#include "lxlocation/providers/LXProviderLocationManager.h"

namespace lxlocation {

class LXZEPH;

// The Cisco CMX provider: polls the vendor's location service for the position CMX computes for this
// device, known by the hashed MAC address its ZEPH registration (LXZEPH) stored, and maps the CMX floor
// to the venue's. Without a stored address every poll reports error 400 and asks for a registration;
// a 404 asks for one too. One poll chain per manager, on the main queue; every report reaches the
// delegate on the main queue, and nothing after a stop. A poll while this manager's previous location
// request is still unanswered sends nothing (a service that never answers is asked once per timeout,
// not once per interval); the chain keeps its interval.
class LXMSELocationManager : public LXProviderLocationManager {
public:
  // Registers the module and the device; the GUID of the CMX venue may be missing (no registration).
  static std::shared_ptr<LXMSELocationManager> initWithVenueGUID(std::optional<std::string> venueGUID);
  ~LXMSELocationManager() override;

  // True on a Wi-Fi network; the answer is kept.
  bool locationServicesAvailable() const override;
  // Polls at once and then every updateInterval seconds; a start while polling does nothing.
  void startUpdatingLocation() override;
  void stopUpdatingLocation() override;

  void registerWithZEPH();
  void informDelegateOfFailureWithError(const LXError &error);
  // Accuracy kLXMSEHorizontalAccuracyNotGiven becomes defaultHorizontalAccuracy.
  void informDelegateOfSuccessWithCoordinate(const CLLocationCoordinate2D &coordinate, std::int64_t floorID,
                                             double horizontalAccuracy, Date timestamp);

  const std::optional<std::string> &venueGUID() const { return venueGUID_; }
  double updateInterval() const { return updateInterval_.load(); }
  void setUpdateInterval(double seconds) { updateInterval_.store(seconds); }
  double defaultHorizontalAccuracy() const { return defaultHorizontalAccuracy_; }
  bool lastLocationServicesAvailable() const { return locationServicesAvailable_.load(); }

private:
  explicit LXMSELocationManager(std::optional<std::string> venueGUID);
  // One poll of the chain `chain`; a chain a stop has ended schedules and reports nothing more.
  void attemptToGetLocation(std::uint64_t chain);
  void requestLocation(const std::string &hashedMACAddress, std::uint64_t chain);
  // Claims the one location request this manager may have under way; false while it is taken.
  bool claimRequest();
  void requestAnswered();
  bool isCurrentChain(std::uint64_t chain) const;

  const std::optional<std::string> venueGUID_;
  std::atomic<double> updateInterval_;
  const double defaultHorizontalAccuracy_ = 9.0;
  mutable std::atomic<bool> locationServicesAvailable_{false};

  mutable std::mutex mutex_; // guards the poll chain (started and stopped on the main queue, read by
                             // replies) and requestInFlight_
  std::uint64_t chain_ = 0;  // the running chain's number; 0 while stopped
  std::uint64_t chains_ = 0; // chains started so far
  std::shared_ptr<RunLoopTimer> nextPoll_;
  std::shared_ptr<LXZEPH> zeph_; // the registration told of the running chain
  bool requestInFlight_ = false; // a location request of any chain awaits its answer
};

} // namespace lxlocation

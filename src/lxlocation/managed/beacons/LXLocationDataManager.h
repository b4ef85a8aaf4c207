#pragma once

#include <memory>
#include <string>
#include <vector>

#include "lxlocation/foundation/Uuid.h"
#include "lxlocation/managed/beacons/LXLocationDataManagerDelegates.h"
#include "lxlocation/managed/sensors/LXDataCollectionGate.h"
#include "lxlocation/platform/Platform.h"

namespace lxlocation {

// The vendor's reverse-DNS prefix of queue labels, cache names and region identifiers.
inline constexpr char kLXReverseDNSPrefix[] = "com.vantrel.";

// Owns the platform location service of the managed positioning: ranges one region per venue UUID,
// relays headings and follows the app's location authorization, starting what was asked for as soon as
// it is permitted. Ranging results and headings are dropped while the app is not active and for a grace
// period after it becomes active. Everything runs on the main queue.
class LXLocationDataManager : public LocationServiceDelegate,
                              public std::enable_shared_from_this<LXLocationDataManager> {
public:
  // The process-wide instance, over the current platform.
  static std::shared_ptr<LXLocationDataManager> sharedManager();
  static std::shared_ptr<LXLocationDataManager> create(std::shared_ptr<Platform> platform);

  void setHeadingDelegate(std::weak_ptr<LXLocationDataManagerHeadingDelegate> delegate) {
    headingDelegate_ = std::move(delegate);
  }
  void setBeaconDelegate(std::weak_ptr<LXLocationDataManagerBeaconDelegate> delegate) {
    beaconDelegate_ = std::move(delegate);
  }

  // Replaces the regions by one per UUID, in order; the regions of an earlier call keep ranging, but
  // their results are dropped.
  void startRangingBeaconsWithProximityUUIDs(const std::vector<Uuid> &proximityUUIDs);
  void stopRangingBeacons();
  void startUpdatingHeading();
  void stopUpdatingHeading();
  // Creates the location service when missing and applies the current authorization.
  void enableLocationManager();
  // Sends error 500 of kLXLocationErrorDomain with the message to the heading delegate.
  void permissionsDisabledErrorDelegateCallback(const std::string &message);

  // "<prefix>wren.<UUID>"
  static std::string regionIdentifier(const Uuid &proximityUUID);

  const std::vector<Uuid> &proximityUUIDs() const { return proximityUUIDs_; }
  const std::vector<CLBeaconRegion> &beaconRegions() const { return beaconRegions_; }
  bool isUpdatingHeading() const { return isUpdatingHeading_; }
  bool isRangingBeacons() const { return isRangingBeacons_; }
  bool shouldCollectData() const { return gate_->isOpen(); }
  double gracePeriod() const { return gate_->gracePeriod(); }
  void setGracePeriod(double seconds) { gate_->setGracePeriod(seconds); }

  void didChangeAuthorizationStatus(LocationService &service, CLAuthorizationStatus status) override;
  void didRangeBeacons(LocationService &service, const std::vector<CLBeacon> &beacons,
                       const CLBeaconRegion &region) override;
  void didUpdateHeading(LocationService &service, const CLHeading &heading) override;

  LXLocationDataManager(const LXLocationDataManager &) = delete;
  LXLocationDataManager &operator=(const LXLocationDataManager &) = delete;

private:
  explicit LXLocationDataManager(std::shared_ptr<Platform> platform);
  void applyAuthorization(CLAuthorizationStatus status);

  std::shared_ptr<Platform> platform_;
  std::weak_ptr<LXLocationDataManagerHeadingDelegate> headingDelegate_;
  std::weak_ptr<LXLocationDataManagerBeaconDelegate> beaconDelegate_;
  std::shared_ptr<LocationService> locationManager_;
  std::vector<Uuid> proximityUUIDs_;
  std::vector<CLBeaconRegion> beaconRegions_;
  bool isUpdatingHeading_ = false;
  bool isRangingBeacons_ = false;
  // Starts open only when the app is active.
  std::shared_ptr<LXDataCollectionGate> gate_;
};

} // namespace lxlocation

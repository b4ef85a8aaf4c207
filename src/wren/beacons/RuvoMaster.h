#pragma once

#include <cstdint>
#include <memory>

#include "wren/beacons/BeaconFat.h"
#include "wren/beacons/BeaconList.h"
#include "wren/beacons/BeaconRegistrar.h"
#include "wren/rawestimates/EstimatedLocationBase.h"

namespace algorithm::beacons {

class BeaconReadingPtrList;

// The beacon-proximity provider: places the user at or between the strongest healthy registered
// beacons of the current floor, finds the floor by the strongest healthy beacon, follows portal
// beacons to other floors and falls back to searching when the floor's beacons fade. Keeps one
// registrar for the current floor (every floor while searching) and one for the portal beacons.
class RuvoMaster : public EstimatedLocationBase {
public:
  explicit RuvoMaster(settings::Settings *settings);
  ~RuvoMaster() override;

  void feedData(settings::DataFeedType type, const FeedPayload &data) override;
  void reset(settings::ResetType type) override;
  void setAccelData(const accelerometer::AccelerometerData &data) override;
  void heartbeat(const gyroscope::GyroNotification &notification) override;
  EstimatedLocationData getCookedEstimatedLocation() override;

  // Taken while no list, or an empty one, is held: the registrars are rebuilt over a copy of it and
  // the master starts searching. A null list is ignored.
  void feedWithBeaconList(const BeaconList *list);
  // Stores the batch in both registrars while a list is held.
  void feedWithBeaconChirps(const BeaconReadingPtrList *batch);
  // Adds the receiver's sensitivity and the attenuations of the beacon and its family to every
  // reading with a signal; a beacon without a family keeps its own rssi.
  void adjustRSSI(BeaconReadingPtrList *batch) const;

  void changeToFloorId(std::int64_t floorId);
  void loadFloorBeacons(std::int64_t floorId);
  void beginSearchForActualFloor() { changeToFloorId(-1); }
  graph::IndoorLocation continueSearchForActualFloor();
  // A standing portal beacon of another floor, or an empty snapshot.
  BeaconFat beaconPortalOnNewFloor() const;
  bool enoughBeaconsToEnterFloor(std::int64_t floorId) const;
  bool enoughBeaconsToStayOnFloor(std::int64_t floorId) const;
  // Ends a blackout that is over.
  bool enoughBeaconsToCalculate();
  bool recentlyClearedHistory() const;
  bool recentlyEnteredFloor() const;
  // The floor registrar's list; null while searching or without a list.
  const BeaconList *getBeaconList() const;

  std::int64_t getCurrentFloorId() const { return currentFloorId; }
  const BeaconRegistrar *getFloorRegistrar() const { return floorRegistrar.get(); }
  const BeaconRegistrar *getPortalRegistrar() const { return portalRegistrar.get(); }

private:
  graph::IndoorLocation cookEstimatedLocation();
  graph::IndoorLocation getBeaconEstimatedLocation();
  void endBlackout();
  // The motion's minimum of samples (published in the settings) and sample age; the floor registrar
  // ages its history to it or drops it all.
  void useSamples(int minimum, double age, bool clearHistory);

  std::unique_ptr<BeaconList> allBeacons;
  std::unique_ptr<BeaconRegistrar> floorRegistrar;
  std::unique_ptr<BeaconRegistrar> portalRegistrar;
  int minSamples = 0;
  std::int64_t currentFloorId = -1;
  double floorEnteredTime = 0;
  double maxSampleAge = 0;
  double historyClearedTime = 0;
  BeaconFat topBeacon;
  double blackoutStart = 0; // 0: none
  double blackoutDuration = 0;
};

} // namespace algorithm::beacons

#pragma once

#include <cstdint>
#include <memory>

#include "wren/graph/IndoorLocation.h"
#include "wren/graph/IndoorLocationList.h"
#include "wren/rawestimates/EstimatedLocationBase.h"
#include "wren/rawestimates/LocationProviderInfo.h"
#include "wren/settings/Environment.h"

namespace algorithm {
namespace beacons {
class BeaconList;
}

// The engine's provider arbiter: creates one master per configured provider bit, hands them their
// feeds, resets, motion records and heartbeats, and answers the iteration's raw estimate (the orange
// dot): every second tick from its cache, on the others from a fresh query of the providers,
// smoothed and locked by the motion and the configured stationary behaviour.
class EstimatedLocationMaster : public EstimatedLocationBase {
public:
  EstimatedLocationMaster(int providerMask, settings::Settings *settings);
  ~EstimatedLocationMaster() override;

  void feedData(settings::DataFeedType type, const FeedPayload &data) override;
  void reset(settings::ResetType type) override;
  void setAccelData(const accelerometer::AccelerometerData &data) override;
  void heartbeat(const gyroscope::GyroNotification &notification) override;
  EstimatedLocationData getCookedEstimatedLocation() override;

  // The master of the first configured provider with the bit, or null.
  EstimatedLocationBase *getMaster(int providerBit) const;
  // The registered beacons of the Beryl master, or null without one.
  const beacons::BeaconList *getBeaconList() const;
  EstimatedLocationBase *getAuditMaster() const { return auditMaster; }

  // ---- Locking
  bool haveLockLocation() const;
  void lockLocation();
  void unlockLocation();
  bool noLockLocation() const;

  // A valid location that barely moved from the last good answer while walking loses some confidence.
  void lowerConfidenceIfConflict(graph::IndoorLocation &location) const;
  // The warm-up rule of the smoothing queue: GPS-only (or provider-less) answers count towards the
  // warm-up without being queued, any other answer ends it. True when the location is to be queued.
  bool shouldAddInQueue(const graph::IndoorLocation &location);
  // Forgets the fields that the provider cannot answer.
  static void clearImpossibleFields(graph::IndoorLocation &location,
                                    const beacons::LocationProviderInfo &master);
  // Moves a valid location from the last good answer toward itself, by at most 0.85 of their distance
  // while walking and at most 1.5 m otherwise.
  void smoothRetLocation(graph::IndoorLocation &location) const;
  // A valid location with a positive factor loses confidence with its age, all of it at 30 s.
  static void lowerConfidenceWithAge(graph::IndoorLocation &location);
  void setEnvironment(const settings::Environment &value) { environment = value; }

  // ---- The query tick (navigation state and provider selection)
  graph::IndoorLocation getProviderPosition();
  // The Audit's floor and beacon trust; false when the Audit master answered the wrong kind.
  bool queryAudit(std::int64_t &floorId, bool &floorChange, settings::BeaconAuditStateType &state);
  void navigationStateMachine(std::int64_t floorId, bool floorChange, settings::BeaconAuditStateType state);
  graph::IndoorLocation queryAllProvidersForEstimates(bool floorChange);
  graph::IndoorLocation extractPositionFromEstimates();
  void filterIndoorLocationByLockedLocationProvider(graph::IndoorLocation &location) const;
  void processFloor(graph::IndoorLocation &location) const;

  // Set for good once a master answered the wrong kind: the engine is latched fatal and the arbiter
  // answers nothing more.
  bool isStopped() const { return stopped; }

  int providerMask;
  graph::IndoorLocation lockedLocation;
  bool tick = false;
  bool lockEnabled = false;
  settings::Environment environment{settings::EMT_AUTOMATIC, settings::ENT_UNKNOWN, settings::MET_UNKNOWN};
  beacons::LocationProviderList providers;
  EstimatedLocationBase *auditMaster = nullptr; // in `providers`; not owned separately
  graph::IndoorLocationList blueDotHistory;
  graph::IndoorLocationList smoothingQueue;
  double warmUp = 0.0;

private:
  void startLocationProviders();
  void registerProvider(std::unique_ptr<EstimatedLocationBase> master, bool publish);
  // Reports a master that answered the wrong kind: a programming error that stops the engine.
  void stopOnWrongAnswerKind();

  bool stopped = false;
};

} // namespace algorithm

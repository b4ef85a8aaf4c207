#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "wren/beacons/AuditReadingHistory.h"
#include "wren/beacons/BeaconCounterList.h"
#include "wren/beacons/BeaconList.h"
#include "wren/beacons/FloorList.h"
#include "wren/beacons/FloorVote.h"
#include "wren/beacons/TestList.h"
#include "wren/rawestimates/EstimatedLocationBase.h"

namespace algorithm::graph {
class Node;
class NodeList;
} // namespace algorithm::graph

namespace algorithm {

// What the audit's telemetry points at: the status text or one of the beacon counters; nothing for
// a type it does not know.
using AuditTelemetry = std::variant<std::monostate, const std::string *, const beacons::BeaconCounterList *>;

// The audit provider: from the beacon chirps it decides whether the venue's beacons can be trusted
// for navigation and, while they are, votes on the user's floor. It produces no position. It also
// counts the beacons it hears and can log the chirps of one watched UUID.
//
// Everything it decides on is its own: two audits in one process never see each other's pending
// trust change or floor vote.
class AuditRawEstimateMaster : public EstimatedLocationBase {
public:
  explicit AuditRawEstimateMaster(settings::Settings *settings);
  ~AuditRawEstimateMaster() override;

  void feedData(settings::DataFeedType type, const FeedPayload &data) override;
  void reset(settings::ResetType type) override;
  void setAccelData(const accelerometer::AccelerometerData &data) override;
  void heartbeat(const gyroscope::GyroNotification &notification) override;
  // Audit data: the trust state and, while the beacons are trusted, the voted floor (else -1).
  EstimatedLocationData getCookedEstimatedLocation() override;

  // Asks for a trust state; changes between trusting and ignoring are debounced. True when the state
  // is (now) the one asked for.
  bool requestBeaconState(settings::BeaconAuditStateType state);
  void performBeaconAuditForBleNav();
  // The voted floor, -1 when there is none.
  std::int64_t identifyCurrentFloor();
  // Fills the list from the history once the history is at least 75 % loaded.
  void compileStatsForFloors(beacons::AuditReadingHistory &history, beacons::FloorList &floors) const;
  beacons::FloorEntry *getFloorFromData(beacons::FloorList &floors);
  // A valid location within 10 m of a portal node.
  bool isLocationNearPortals(const graph::IndoorLocation &location) const;
  void performWatcher();
  AuditTelemetry getTelemetry(settings::TelemetryDataType type);

  beacons::BeaconList allBeacons; // the venue's registered beacons; pointers only
  beacons::AuditReadingHistory bleNavHistory;
  beacons::AuditReadingHistory floorHistory;
  beacons::AuditReadingHistory watchHistory;
  beacons::FloorList bleNavFloors;
  beacons::FloorList voteFloors;
  beacons::BeaconCounterList rogueBeacons;
  beacons::BeaconCounterList watchedBeacons;
  beacons::BeaconCounterList goodBeacons;
  const graph::NodeList *allNodes = nullptr; // not owned
  std::vector<const graph::Node *> portalNodes;
  double lastFloorChangeTime;
  settings::BeaconAuditStateType beaconAuditStateCurrent = settings::BAS_UNKNOWN;
  beacons::TestList testList; // filled only by a host
  double lastStateChangeTime;
  std::string statusText;
  // The trust change waiting for its confirmation (BAS_UNUSED: none) and when it was first asked
  // for. Kept across resets.
  settings::BeaconAuditStateType pendingBeaconAuditState = settings::BAS_UNUSED;
  double timeChangeStarted = 0.0;
  FloorVote vote; // the record of the last floor vote

private:
  void onChirps(const beacons::BeaconReadingPtrList &chirps);
  void findPortals();
  void requestStartState();
};

} // namespace algorithm

#pragma once

#include <cstdint>
#include <string>

#include "wren/engine/AlgorithmError.h"
#include "wren/engine/DebugDot.h"
#include "wren/graph/IndoorLocation.h"
#include "wren/graph/IndoorLocationList.h"
#include "wren/settings/Enumerations.h"

namespace algorithm {
class EstimatedEdgePositionList;
namespace beacons {
class BeaconList;
}
namespace graph {
class EdgeList;
}

// What the engine tells its host. Every call is synchronous, on the thread that called the engine,
// while the engine's single-thread guard may be held: a listener must not call back into cook, run or
// reset (feeding a record is fine).
class AlgorithmListener {
public:
  bool wantsErrors = false;     // onSendError is called only while set
  bool wantsLogStrings = false; // onSendLogString is called only while set

  virtual void onBluedotPositionUpdate(const graph::IndoorLocation &location) = 0;
  virtual void onCompassUpdate(double heading) = 0;
  virtual void onDestinationNodeChanged(std::int64_t edgeId, double heading) = 0;
  virtual void onSendError(const AlgorithmError &error) = 0;
  virtual void onBeaconCoverageAreaStateChange(settings::BeaconCoverageAreaStateType state) = 0;
  virtual void onRawEstimatePositionUpdate(const graph::IndoorLocation &location) = 0;
  virtual void onEstimatedEdgePositionsUpdate(const EstimatedEdgePositionList *positions) = 0;
  virtual void onGreenDotPositionsUpdate(const graph::IndoorLocationList &locations) = 0;
  virtual void onRedDotPositionsUpdate(const graph::IndoorLocationList &locations) = 0;
  virtual void onColorDotPositionUpdate(const DebugDot &dot) = 0;
  virtual void onStrayedTooFarFromRoute() = 0;
  virtual void onSendLogString(const std::string &text) = 0;
  virtual void onFloorDiagInfo(std::int64_t floorId, const beacons::BeaconList *beacons,
                               const graph::EdgeList *edges) = 0;

protected:
  // The host owns its listener and never deletes it through this interface.
  ~AlgorithmListener() = default;
};

} // namespace algorithm

#pragma once

#include <cstdint>
#include <string>

#include "wren/engine/AlgorithmListener.h"
#include "wren/graph/IndoorLocation.h"

namespace lxlocation {

class LXManagedPositionAlgorithmWrapper;

// The engine's listener for one bridge: turns the engine's answers into calls of the bridge's delegate
// and notifications on the default center, synchronously on the engine's thread (the main queue; the
// set-up thread for the first answers). Owned by the bridge, which outlives it.
//
// The first blue dot, and the first on each new floor, is not passed on: it makes the bridge feed
// that floor's fingerprint reference from inside the engine's callback (a feed, which the engine
// allows there).
class LXManagedPositionAlgorithmListener final : public algorithm::AlgorithmListener {
public:
  explicit LXManagedPositionAlgorithmListener(LXManagedPositionAlgorithmWrapper *wrapper);
  LXManagedPositionAlgorithmListener(const LXManagedPositionAlgorithmListener &) = delete;
  LXManagedPositionAlgorithmListener &operator=(const LXManagedPositionAlgorithmListener &) = delete;
  ~LXManagedPositionAlgorithmListener() = default;

  void onBluedotPositionUpdate(const algorithm::graph::IndoorLocation &location) override;
  void onCompassUpdate(double heading) override;
  void onDestinationNodeChanged(std::int64_t edgeId, double heading) override;
  void onSendError(const algorithm::AlgorithmError &error) override;
  void onBeaconCoverageAreaStateChange(algorithm::settings::BeaconCoverageAreaStateType state) override;
  void onRawEstimatePositionUpdate(const algorithm::graph::IndoorLocation &location) override;
  void onEstimatedEdgePositionsUpdate(const algorithm::EstimatedEdgePositionList *positions) override;
  void onGreenDotPositionsUpdate(const algorithm::graph::IndoorLocationList &locations) override;
  void onRedDotPositionsUpdate(const algorithm::graph::IndoorLocationList &locations) override;
  void onColorDotPositionUpdate(const algorithm::DebugDot &dot) override;
  void onStrayedTooFarFromRoute() override;
  void onSendLogString(const std::string &text) override;
  void onFloorDiagInfo(std::int64_t floorId, const algorithm::beacons::BeaconList *beacons,
                       const algorithm::graph::EdgeList *edges) override;

  // The last blue dot passed on (its floor is the last floor seen; -1 before any).
  const algorithm::graph::IndoorLocation &lastBlueDot() const { return lastBlueDot_; }

private:
  LXManagedPositionAlgorithmWrapper *wrapper_; // not owned: the bridge owns this listener
  algorithm::graph::IndoorLocation lastBlueDot_;
};

} // namespace lxlocation

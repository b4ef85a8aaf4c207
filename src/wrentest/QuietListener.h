/*
 * Gives the listener callbacks empty bodies, so that a derived class has to write only those it
 * cares about. The arguments are never touched, so the pointer parameters may hold anything, null
 * included.
 */
#pragma once

#include <cstdint>
#include <string>

#include "wren/engine/AlgorithmListener.h"

namespace algorithm::wrentest {

// An engine listener that ignores every callback; hosts override the ones they need.
class QuietListener : public AlgorithmListener {
public:
  void onBluedotPositionUpdate(const graph::IndoorLocation &) override {}
  void onCompassUpdate(double) override {}
  void onDestinationNodeChanged(std::int64_t, double) override {}
  // Errors are dropped here without a trace; a host that has to notice them must override this
  // one.
  void onSendError(const AlgorithmError &) override {}
  void onBeaconCoverageAreaStateChange(settings::BeaconCoverageAreaStateType) override {}
  void onRawEstimatePositionUpdate(const graph::IndoorLocation &) override {}
  void onEstimatedEdgePositionsUpdate(const EstimatedEdgePositionList *) override {}
  void onGreenDotPositionsUpdate(const graph::IndoorLocationList &) override {}
  void onRedDotPositionsUpdate(const graph::IndoorLocationList &) override {}
  void onColorDotPositionUpdate(const DebugDot &) override {}
  void onStrayedTooFarFromRoute() override {}
  void onSendLogString(const std::string &) override {}
  void onFloorDiagInfo(std::int64_t, const beacons::BeaconList *, const graph::EdgeList *) override {}
};

} // namespace algorithm::wrentest

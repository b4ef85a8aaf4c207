/*
 * Gives tests a scripted location provider and a listener that records what the arbiter reports. A
 * test registers probes with the arbiter, sets the answer each should give, and then reads back
 * the feeds, resets and queries that reached them. The arbiter's provider list owns the probes, so
 * the reference returned at registration is usable only as long as that entry exists.
 */
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "wren/engine/AlgorithmListener.h"
#include "wren/graph/IndoorLocation.h"
#include "wren/rawestimates/EstimatedLocationBase.h"
#include "wren/rawestimates/EstimatedLocationMaster.h"

namespace wrentest {

// A provider master whose answer the test sets, recording what the arbiter hands it.
class ProbeMaster : public algorithm::EstimatedLocationBase {
public:
  ProbeMaster(algorithm::settings::EstimatedLocationProviderType provider, int regions, int wanted,
              int responses, algorithm::settings::Settings *settings)
      : EstimatedLocationBase(provider, regions, wanted, responses, settings) {}

  // The base class handles the feed first, and then only the type is recorded. The probe's own
  // list keeps no payload, so a test can check the order of feeds but not their contents.
  void feedData(algorithm::settings::DataFeedType type, const algorithm::FeedPayload &data) override {
    EstimatedLocationBase::feedData(type, data);
    feeds.push_back(type);
  }
  void reset(algorithm::settings::ResetType type) override {
    EstimatedLocationBase::reset(type);
    resets.push_back(type);
  }
  algorithm::EstimatedLocationData getCookedEstimatedLocation() override {
    // The same answer is returned on each query until a test sets another, so this counter is what
    // tells how often the probe was asked.
    ++queries;
    return answer;
  }

  // A location answer.
  void answerLocation(const algorithm::graph::IndoorLocation &location) {
    answer = algorithm::EstimatedLocationData(location);
  }
  // An audit answer.
  void answerAudit(std::int64_t floorId, algorithm::settings::BeaconAuditStateType state) {
    // Starts from a fresh object, so no location from an earlier answer is left behind.
    answer = algorithm::EstimatedLocationData();
    answer.returnType = algorithm::settings::RER_AUDIT_DATA;
    answer.floorId = floorId;
    answer.auditState = state;
  }

  algorithm::EstimatedLocationData answer;
  int queries = 0;
  std::vector<algorithm::settings::DataFeedType> feeds;
  std::vector<algorithm::settings::ResetType> resets;
};

// Registers a probe with the arbiter, as the arbiter registers its own masters, and adds its bit to the
// arbiter's provider mask. An Audit probe becomes the arbiter's Audit master.
inline ProbeMaster &addProbe(algorithm::EstimatedLocationMaster &elm,
                             algorithm::settings::EstimatedLocationProviderType provider, int regions,
                             int responses = algorithm::settings::RespondWithLatLon |
                                             algorithm::settings::RespondWithFloor,
                             int wanted = algorithm::settings::FeedWithBeaconChirps) {
  auto probe = std::make_unique<ProbeMaster>(provider, regions, wanted, responses, elm.settings);
  // Taken before the unique_ptr is moved into the provider entry. The move passes on ownership and
  // leaves the object where it is, so the reference stays valid even when the vector grows.
  ProbeMaster &ref = *probe;
  algorithm::beacons::LocationProviderInfo info;
  info.type = provider;
  info.operatingRegions = regions;
  info.wantedFeeds = wanted;
  info.responses = responses;
  info.master = std::move(probe);
  elm.providers.push_back(std::move(info));
  elm.providerMask |= provider;
  if (provider == algorithm::settings::Audit) {
    // Refers to the object that the provider entry owns; no second probe is made.
    elm.auditMaster = &ref;
  }
  return ref;
}

// A fix of a provider with a confidence factor, `north` metres north of a fixed point.
inline algorithm::graph::IndoorLocation probeFix(algorithm::settings::EstimatedLocationProviderType provider,
                                                 double north, float factor, std::int64_t floorId = 3) {
  // One degree of latitude is taken as 111195 m, so a north of 111.195 moves the fix from 40.0 to
  // 40.001.
  algorithm::graph::IndoorLocation fix(40.0 + north / 111195.0, -73.98, floorId, 1, provider);
  fix.confidenceFactor = factor;
  return fix;
}

// Records the listener calls that the arbiter causes; the rest are counted.
class ArbiterListener : public algorithm::AlgorithmListener {
public:
  // Set in the body because a constructor's initializer list cannot name an inherited member.
  ArbiterListener() { wantsErrors = true; }

  void onBluedotPositionUpdate(const algorithm::graph::IndoorLocation &) override { ++others; }
  void onCompassUpdate(double) override { ++others; }
  void onDestinationNodeChanged(std::int64_t, double) override { ++others; }
  void onSendError(const algorithm::AlgorithmError &error) override { errors.push_back(error); }
  void onBeaconCoverageAreaStateChange(algorithm::settings::BeaconCoverageAreaStateType state) override {
    coverage.push_back(state);
  }
  void onRawEstimatePositionUpdate(const algorithm::graph::IndoorLocation &) override { ++others; }
  void onEstimatedEdgePositionsUpdate(const algorithm::EstimatedEdgePositionList *) override { ++others; }
  void onGreenDotPositionsUpdate(const algorithm::graph::IndoorLocationList &) override { ++others; }
  void onRedDotPositionsUpdate(const algorithm::graph::IndoorLocationList &) override { ++others; }
  void onColorDotPositionUpdate(const algorithm::DebugDot &dot) override { colorDots.push_back(dot); }
  void onStrayedTooFarFromRoute() override { ++others; }
  void onSendLogString(const std::string &) override { ++others; }
  void onFloorDiagInfo(std::int64_t, const algorithm::beacons::BeaconList *,
                       const algorithm::graph::EdgeList *) override {
    ++others;
  }

  std::vector<algorithm::AlgorithmError> errors;
  std::vector<algorithm::settings::BeaconCoverageAreaStateType> coverage;
  std::vector<algorithm::DebugDot> colorDots;
  // One shared counter: a test can see that some other callback fired, but not which one.
  int others = 0;
};

} // namespace wrentest

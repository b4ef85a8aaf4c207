#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "wren-replay/ReplayWarnings.h"
#include "wren-replay/VenueDirectory.h"
#include "wren/beacons/FingerprintFloorData.h"
#include "wren/beacons/FingerprintReferenceCache.h"
#include "wren/engine/Algorithm.h"
#include "wren/engine/AlgorithmListener.h"
#include "wren/graph/Graph.h"
#include "wren/settings/Settings.h"
#include "wren/venue/Parser.h"

namespace wrenreplay {

// What the recording tells the set-up.
struct RecordingStart {
  std::string venueName;
  std::string deviceType;
  std::int64_t startingFloorId = 0;
};

// One engine over a venue directory, set up as the SDK's engine bridge sets it up: the settings (the
// bridge's fixed values, the engine's defaults for the rest), the route graph viewed on the starting
// floor, the registered beacons, the engine and the venue feeds. Like the bridge it feeds a floor's
// fingerprint reference whenever the blue dot's floor changes; each reference is read once, up front.
class ReplayEngine : public algorithm::AlgorithmListener {
public:
  // Each element that a reader skips is told on `warnings`. Throws std::runtime_error naming the file
  // for a document that is not JSON of its shape, that gives no node or no edge, a beacons document
  // with an unusable element, and a floor's reference that cannot be read.
  ReplayEngine(VenueDocuments venue, algorithm::settings::EstimatedLocationProviderType providers,
               const RecordingStart &start, ReplayWarnings &warnings);
  ~ReplayEngine();
  ReplayEngine(const ReplayEngine &) = delete;
  ReplayEngine &operator=(const ReplayEngine &) = delete;

  algorithm::Algorithm &engine() { return *algorithm_; }
  const algorithm::settings::Settings &settings() const { return settings_; }
  // The floors whose reference was fed, in order.
  const std::vector<std::int64_t> &referenceFeeds() const { return referenceFeeds_; }

  void onBluedotPositionUpdate(const algorithm::graph::IndoorLocation &location) override;
  void onCompassUpdate(double) override {}
  void onDestinationNodeChanged(std::int64_t, double) override {}
  void onSendError(const algorithm::AlgorithmError &) override {}
  void onBeaconCoverageAreaStateChange(algorithm::settings::BeaconCoverageAreaStateType) override {}
  void onRawEstimatePositionUpdate(const algorithm::graph::IndoorLocation &) override {}
  void onEstimatedEdgePositionsUpdate(const algorithm::EstimatedEdgePositionList *) override {}
  void onGreenDotPositionsUpdate(const algorithm::graph::IndoorLocationList &) override {}
  void onRedDotPositionsUpdate(const algorithm::graph::IndoorLocationList &) override {}
  void onColorDotPositionUpdate(const algorithm::DebugDot &) override {}
  void onStrayedTooFarFromRoute() override {}
  void onSendLogString(const std::string &) override {}
  void onFloorDiagInfo(std::int64_t, const algorithm::beacons::BeaconList *,
                       const algorithm::graph::EdgeList *) override {}

private:
  void readReferences(const VenueDocuments &venue, ReplayWarnings &warnings);
  void feedFingerprintDataForFloor(std::int64_t floorId);

  algorithm::settings::Settings settings_;
  algorithm::graph::Graph graph_;
  algorithm::helpers::ParsedBeacons beacons_;
  algorithm::beacons::FingerprintReferenceCache references_;
  std::unique_ptr<algorithm::beacons::FingerprintFloorData> reference_;
  std::unique_ptr<algorithm::Algorithm> algorithm_;
  std::int64_t blueDotFloorId_ = -1;
  std::vector<std::int64_t> referenceFeeds_;
};

} // namespace wrenreplay

#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "wren/beacons/FingerprintFloorData.h"
#include "wren/engine/Algorithm.h"
#include "wren/graph/Graph.h"
#include "wren/graph/IndoorLocation.h"
#include "wren/settings/Settings.h"
#include "wren/venue/Parser.h"
#include "wrentest/QuietListener.h"

namespace algorithm {
namespace diagnostic {
class LoggingHelper;
}
namespace helpers {
class VirtualClock;
}
} // namespace algorithm

namespace algorithm::wrentest {

class SyntheticVenue;
class SyntheticWalk;

// A host of one engine over the synthetic venue, set up as the SDK bridge sets it up: the registered
// beacons fed once, and the fingerprint reference of the first floor, then of each new floor the
// blue dot reaches, fed from inside the blue-dot callback. These feeds are not logged. It keeps the
// engine's blue dot after every cycle.
class VenueEngineHost : public QuietListener {
public:
  explicit VenueEngineHost(const SyntheticVenue &venue);
  ~VenueEngineHost();
  VenueEngineHost(const VenueEngineHost &) = delete;
  VenueEngineHost &operator=(const VenueEngineHost &) = delete;

  // Feeds every sample of the walk at its time and cooks and runs at every tick, through the helper
  // (null: the plain operations).
  void play(const SyntheticWalk &walk, helpers::VirtualClock &clock, diagnostic::LoggingHelper *helper);
  // Notes the engine's blue dot as the result of one cycle (a replay calls this after each one).
  void cycleDone() { cycles_.push_back(algorithm_->getCookedBlueDot()); }

  Algorithm &engine() { return *algorithm_; }
  const std::vector<graph::IndoorLocation> &cycles() const { return cycles_; }

  void onBluedotPositionUpdate(const graph::IndoorLocation &location) override;

private:
  void feedFloor(std::int64_t floorId);

  const SyntheticVenue &venue_;
  settings::Settings settings_;
  graph::Graph graph_;
  helpers::ParsedBeacons beacons_;
  std::unique_ptr<beacons::FingerprintFloorData> reference_;
  std::unique_ptr<Algorithm> algorithm_;
  std::vector<graph::IndoorLocation> cycles_;
  std::int64_t lastFloor_ = -1;
};

} // namespace algorithm::wrentest

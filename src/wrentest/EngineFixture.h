#pragma once

// Shared set-up of the engine tests: a virtual clock, a small route graph, a listener that records
// every callback in order, and an engine over them whose orange dot comes from CMX fixes.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "wren/engine/Algorithm.h"
#include "wren/engine/ThreadGuard.h"
#include "wren/graph/Geometry.h"
#include "wren/graph/Graph.h"
#include "wren/helpers/Clock.h"
#include "wren/helpers/DiagnosticSink.h"
#include "wren/rawestimates/EstimatedLocationBase.h"
#include "wren/rawestimates/EstimatedLocationMaster.h"
#include "wren/settings/Settings.h"

namespace wrentest {

namespace graph = algorithm::graph;
namespace helpers = algorithm::helpers;
namespace settings = algorithm::settings;

// One listener callback as the engine made it.
struct ListenerEvent {
  std::string kind; // the operation's name without "on"
  graph::IndoorLocation location;
  double heading = 0;
  std::int64_t id = 0; // edge or floor identifier
  algorithm::AlgorithmError error;
  int state = 0;
  algorithm::DebugDot dot;
};

// Records every callback in order; a hook may act inside the blue-dot callback, as a host would.
class RecordingListener : public algorithm::AlgorithmListener {
public:
  std::vector<ListenerEvent> events;
  std::function<void(const graph::IndoorLocation &)> onBlue;

  void onBluedotPositionUpdate(const graph::IndoorLocation &location) override {
    ListenerEvent &e = add("BluedotPositionUpdate");
    e.location = location;
    if (onBlue) {
      onBlue(location);
    }
  }
  void onCompassUpdate(double heading) override {
    ListenerEvent &e = add("CompassUpdate");
    e.heading = heading;
  }
  void onDestinationNodeChanged(std::int64_t edgeId, double heading) override {
    ListenerEvent &e = add("DestinationNodeChanged");
    e.heading = heading;
    e.id = edgeId;
  }
  void onSendError(const algorithm::AlgorithmError &error) override {
    ListenerEvent &e = add("SendError");
    e.error = error;
  }
  void onBeaconCoverageAreaStateChange(settings::BeaconCoverageAreaStateType state) override {
    ListenerEvent &e = add("BeaconCoverageAreaStateChange");
    e.state = state;
  }
  void onRawEstimatePositionUpdate(const graph::IndoorLocation &location) override {
    ListenerEvent &e = add("RawEstimatePositionUpdate");
    e.location = location;
  }
  void onEstimatedEdgePositionsUpdate(const algorithm::EstimatedEdgePositionList *) override {
    add("EstimatedEdgePositionsUpdate");
  }
  void onGreenDotPositionsUpdate(const graph::IndoorLocationList &) override {
    add("GreenDotPositionsUpdate");
  }
  void onRedDotPositionsUpdate(const graph::IndoorLocationList &) override { add("RedDotPositionsUpdate"); }
  void onColorDotPositionUpdate(const algorithm::DebugDot &dot) override {
    ListenerEvent &e = add("ColorDotPositionUpdate");
    e.dot = dot;
  }
  void onStrayedTooFarFromRoute() override { add("StrayedTooFarFromRoute"); }
  void onSendLogString(const std::string &) override { add("SendLogString"); }
  void onFloorDiagInfo(std::int64_t floorId, const algorithm::beacons::BeaconList *,
                       const graph::EdgeList *) override {
    ListenerEvent &e = add("FloorDiagInfo");
    e.id = floorId;
  }

  std::vector<std::string> kinds(std::size_t from = 0) const {
    std::vector<std::string> names;
    for (std::size_t i = from; i < events.size(); ++i) {
      names.push_back(events[i].kind);
    }
    return names;
  }
  std::size_t count(const std::string &kind, std::size_t from = 0) const {
    std::size_t n = 0;
    for (std::size_t i = from; i < events.size(); ++i) {
      n += events[i].kind == kind ? 1 : 0;
    }
    return n;
  }
  std::vector<ListenerEvent> errors(int code, std::size_t from = 0) const {
    std::vector<ListenerEvent> found;
    for (std::size_t i = from; i < events.size(); ++i) {
      if (events[i].kind == "SendError" && events[i].error.errorCode == code) {
        found.push_back(events[i]);
      }
    }
    return found;
  }

private:
  ListenerEvent &add(const char *kind) {
    events.emplace_back();
    events.back().kind = kind;
    return events.back();
  }
};

// A provider master that answers what the test sets and records every feed it is handed.
class ScriptedMaster : public algorithm::EstimatedLocationBase {
public:
  ScriptedMaster(settings::EstimatedLocationProviderType provider, int wanted, settings::Settings *settings)
      : EstimatedLocationBase(provider, settings::RegionIndoorBle | settings::RegionIndoorNoBle, wanted,
                              settings::RespondWithLatLon | settings::RespondWithFloor, settings) {}

  void feedData(settings::DataFeedType type, const algorithm::FeedPayload &data) override {
    EstimatedLocationBase::feedData(type, data);
    fed.push_back(type);
    payloads.push_back(data);
  }
  algorithm::EstimatedLocationData getCookedEstimatedLocation() override { return answer; }

  std::vector<settings::DataFeedType> fed;
  std::vector<algorithm::FeedPayload> payloads;
  algorithm::EstimatedLocationData answer;
};

// Hands the engine's arbiter one more provider master that hears the `wanted` feeds, as its
// construction would have.
template <class Master = ScriptedMaster>
Master &addScriptedMaster(algorithm::EstimatedLocationMaster &elm,
                          settings::EstimatedLocationProviderType type, int wanted,
                          settings::Settings *settings) {
  auto master = std::make_unique<Master>(type, wanted, settings);
  Master &spy = *master;
  algorithm::beacons::LocationProviderInfo info;
  info.type = type;
  info.operatingRegions = master->operatingRegions;
  info.wantedFeeds = wanted;
  info.responses = master->responses;
  info.master = std::move(master);
  elm.providers.push_back(std::move(info));
  elm.wantedFeeds |= wanted;
  return spy;
}

class EngineTest : public ::testing::Test {
protected:
  static constexpr double kStart = 1700000000.0;
  static constexpr std::int64_t kFloor = 101;
  static constexpr std::int64_t kUpperFloor = 102;

  // A straight corridor of 100 m from west to east on each floor: edge 11 from node 1 to node 2 on
  // floor 101, edge 21 from node 3 to node 4 above it on floor 102.
  EngineTest() {
    helpers::resetCriticalSectionState();
    const graph::IndoorLocation west(52.52, 13.405, kFloor, 1, settings::None);
    const graph::IndoorLocation east = helpers::moveADistanceWithDirection(west, 90, 100);
    graph.addNode(1, "west", "", located(west, kFloor), "");
    graph.addNode(2, "east", "", located(east, kFloor), "");
    graph.addNode(3, "west-2", "", located(west, kUpperFloor), "");
    graph.addNode(4, "east-2", "", located(east, kUpperFloor), "");
    graph.addEdge(11, 1, 2, kFloor);
    graph.addEdge(21, 3, 4, kUpperFloor);
    listener.wantsErrors = true;
    settings.cmx.configCMX_minimalStationaryTime = 0; // CMX fixes answer at once
  }

  void build(int providers = settings::CMX) {
    settings.elm.locationProviders = static_cast<settings::EstimatedLocationProviderType>(providers);
    engine = std::make_unique<algorithm::Algorithm>(&graph, &listener, &settings);
  }

  // A fix `east` metres along the corridor from its west end (40 m in by default), stamped now.
  static graph::IndoorLocation fix(double east = 40, float confidence = 0.9f, std::int64_t floor = kFloor) {
    graph::IndoorLocation west(52.52, 13.405, floor, 1, settings::CMX);
    graph::IndoorLocation location = helpers::moveADistanceWithDirection(west, 90, east);
    location.floorId = floor;
    location.confidenceFactor = confidence;
    location.timestamp = helpers::doubletime();
    return location;
  }

  void feedCmx(const graph::IndoorLocation &location) {
    graph::IndoorLocation copy = location;
    engine->feedData(settings::FeedWithCMX, &copy);
  }

  void tick() {
    clock.advance(0.5);
    engine->cookAlgorithmInput();
    engine->runAlgorithm();
  }

  // Metres east of the corridor's west end.
  static double eastOf(const graph::IndoorLocation &location) {
    return location.distanceFrom2D(fix(0, 0.9f, location.floorId));
  }

  const algorithm::EstimatedEdgePositionList &greenDots() const { return engine->getGreenDots(); }
  algorithm::EstimatedLocationMaster &elm() const { return *engine->getEstimatedLocationMaster(); }

  helpers::VirtualClock clock{kStart};
  helpers::DiagnosticCapture diagnostics;
  settings::Settings settings;
  graph::Graph graph{&settings};
  RecordingListener listener;
  std::unique_ptr<algorithm::Algorithm> engine; // before the settings go

private:
  static graph::IndoorLocation located(const graph::IndoorLocation &where, std::int64_t floor) {
    graph::IndoorLocation location = where;
    location.floorId = floor;
    location.confidenceFactor = 1;
    return location;
  }
};

} // namespace wrentest

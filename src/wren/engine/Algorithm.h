#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <variant>

#include "wren/accelerometer/AccelerometerData.h"
#include "wren/compass/CompassData.h"
#include "wren/engine/AlgorithmError.h"
#include "wren/engine/AlgorithmListener.h"
#include "wren/engine/DebugDot.h"
#include "wren/engine/GreenDotTracker.h"
#include "wren/engine/SegmentQueue.h"
#include "wren/engine/ThreadGuard.h"
#include "wren/graph/EdgeList.h"
#include "wren/graph/EstimatedEdgePositionList.h"
#include "wren/graph/IndoorLocation.h"
#include "wren/graph/IndoorLocationList.h"
#include "wren/graph/LongList.h"
#include "wren/gyroscope/GyroNotification.h"
#include "wren/rawestimates/FeedPayload.h"
#include "wren/settings/Enumerations.h"

namespace algorithm {
class EstimatedLocationMaster;
namespace diagnostic {
class LoggingHelper;
}
namespace accelerometer {
class AccelerometerMaster;
}
namespace beacons {
class BeaconCounterList;
class BeaconReadingList;
} // namespace beacons
namespace graph {
class Edge;
class Graph;
class Node;
} // namespace graph
namespace gyroscope {
class GyroMaster;
}
namespace heading {
class HeadingMaster;
}
namespace settings {
class Settings;
}

// What a telemetry request answers: a text, or the master's list that the caller reads; nothing for a
// type without an answer. The pointee stays with the engine until the next request or tick.
using Telemetry = std::variant<std::monostate, const std::string *, const beacons::BeaconReadingList *,
                               const beacons::BeaconCounterList *>;

// The position engine of one venue. The host builds the settings, the route graph and a listener,
// then the Algorithm over them; it feeds records between ticks and calls cookAlgorithmInput and then
// runAlgorithm on every tick. The graph, listener and settings stay with the host, which deletes the
// settings after the Algorithm.
class Algorithm {
public:
  Algorithm(graph::Graph *graph, AlgorithmListener *listener, settings::Settings *settings);
  ~Algorithm();
  Algorithm(const Algorithm &) = delete;
  Algorithm &operator=(const Algorithm &) = delete;

  // ---- Feeds: a payload that is not the record of its feed bit is refused with a diagnostic line; a
  // null record is ignored.
  void feedData(settings::DataFeedType type, const FeedPayload &data);

  // ---- The tick
  void cookAlgorithmInput();
  void runAlgorithm();

  // ---- The same with a logging helper (null: as without one). While the helper replays they
  // return at once; while it records, the feed first logs the beacon, GPS, raw motion and compass
  // inputs, and the cook first logs a snapshot of the engine, inside the single-thread guard.
  void feedData(settings::DataFeedType type, const FeedPayload &data, diagnostic::LoggingHelper *helper);
  void cookAlgorithmInput(diagnostic::LoggingHelper *helper);
  void runAlgorithm(diagnostic::LoggingHelper *helper);

  void reset(settings::ResetType type);
  void setNavigationType(settings::EnvironmentNavigationType type);
  // The Beryl or Audit master's telemetry; nothing, with a diagnostic line, for a type without an
  // answer or whose master is missing.
  Telemetry getTelemetry(settings::TelemetryDataType type);
  void setDroppedPin(const graph::IndoorLocation &location);
  void setListener(AlgorithmListener *value) { listener = value; }
  // Highlights the route through the listed nodes; its edges are preferred by the tracking.
  void setHighlightedEdgeIDsWithNodeIDs(const graph::LongList &nodeIds);

  // ---- Read access (copies)
  compass::CompassData getCookedCompassData() const;
  gyroscope::GyroNotification getCookedGyroscopeData() const { return cookedGyro; }
  accelerometer::AccelerometerData getCookedAccelerometerData() const { return cookedAccel; }
  graph::IndoorLocation getCookedOrangeDot() const { return orangeDot; }
  graph::IndoorLocation getCookedBlueDot() const { return blueDot; }
  graph::IndoorLocation getDroppedPin() const;
  graph::IndoorLocation getGuideDot() const;
  graph::IndoorLocation getLastRawEstimatedPositionAtTurn() const;
  graph::IndoorLocation getSelectedDot(settings::GetDotType type) const;
  bool isDisabled() const { return disabled; }
  const AlgorithmError &getLastError() const { return lastError; }
  EstimatedLocationMaster *getEstimatedLocationMaster() const { return elm.get(); }
  gyroscope::GyroMaster *getGyroMaster() const { return gyroMaster.get(); }

  // ---- Setters no engine step calls
  void setCookedGyroscopeData(const gyroscope::GyroNotification &value) { cookedGyro = value; }
  void setCookedAccelerometerData(const accelerometer::AccelerometerData &value);
  void setCookedOrangeDot(const graph::IndoorLocation &value) { orangeDot = value; }
  void updateAlgoCookedHeading(double heading);

  // ---- GPS in the tracking: the engine takes GPS only through the arbiter's GPS master, so the
  // tracking never uses it and finds none usable, whatever the motion or the location.
  bool isUsingGPS(settings::MotionType motion) const;
  graph::IndoorLocation getUsableGPS(const graph::IndoorLocation &location) const;

  // ---- Colour dots
  void recordColorDot(const graph::IndoorLocation &location);
  void drawColorDots();

  // ---- Listener wrappers
  void notifyListenerDrawBluedot();
  void notifyListenerDrawRawEstimatedPosition();
  void notifyListenerDrawEstimatedEdgePositions();
  void notifyListenerDrawGreenDotPositions(const graph::IndoorLocationList &locations);
  void notifyListenerDrawRedDotPositions(const graph::IndoorLocationList &locations);
  void notifyListenerDrawColorDot(const graph::IndoorLocation &location);
  void notifyListenerOfCompass(double heading);
  void notifyListenerIfCompassChanged(double heading);
  void notifyListenerOfDestinationNodeChange(std::int64_t edgeId, double heading);
  void notifyListenerOfStrayingTooFarFromRoute();
  void notifyListenerLogString(const std::string &text);
  void notifyListenerError(settings::ErrorSeverityType severity, settings::ErrorCodeType code);
  void notifyListenerBeaconCoverageAreaState(settings::BeaconCoverageAreaStateType state);
  void notifyListenerSendDiagInfoForFloor(std::int64_t floorId);

  // ---- Green-dot tracking: the tracker does the work; seeding also draws the blue dot while the user
  // is outside the covered area.
  void resetToThisPosition(const graph::IndoorLocation &location);
  GreenDotTracker &getTracker() { return tracker; }
  const EstimatedEdgePositionList &getGreenDots() const { return *tracker.greenDots; }

private:
  // Holds the single-thread guard for one guarded step. The step runs only when this thread took the
  // guard and no other guarded step of this engine is under way: a step called from a listener
  // callback, or one whose entry failed, has been reported by the guard and is skipped, so it cannot
  // pull the green dots out from under the step that called the listener.
  class GuardedStep {
  public:
    explicit GuardedStep(Algorithm &engine)
        : engine(engine), runs(helpers::enterCriticalSection(engine.settings) && !engine.stepRunning) {
      if (runs) {
        engine.stepRunning = true;
      }
    }
    ~GuardedStep() {
      if (runs) {
        engine.stepRunning = false;
      }
      helpers::exitCriticalSection(engine.settings);
    }
    GuardedStep(const GuardedStep &) = delete;
    GuardedStep &operator=(const GuardedStep &) = delete;

    Algorithm &engine;
    const bool runs;
  };

  // The listener, or null once the engine is disabled: a latched engine tells its host nothing more.
  AlgorithmListener *liveListener() const { return disabled ? nullptr : listener; }
  // The reset body, also run by a floor change inside cook (the guard is already held there).
  void resetWren(settings::ResetType type);
  void resetAlgorithmInternals(settings::ResetType type);
  void clearInternalData();
  void feedDataWren(settings::DataFeedType type, const FeedPayload &data);
  void startSubsystems();
  void setupColorDots();
  void setCookedBlueDot(const graph::IndoorLocation &location);

  // ---- The cycle
  void cookInsideGuard();
  void processGyroscope();
  void processCompass();
  void getFirstRawEstimate();
  bool isAlgoResetRequired(settings::MotionType motion);
  void getStationaryPosition();
  void getMovingPosition();
  graph::IndoorLocation extractPositionFromGreenDots(settings::MotionType motion) const;
  // The location with the confidence that a position drawn from the green dots carries.
  static graph::IndoorLocation computePositionConfidenceFromGreenDots(const graph::IndoorLocation &location);
  bool reseedAt(const graph::IndoorLocation &target);
  graph::IndoorLocation resetTarget(const graph::IndoorLocation &reference, float weight) const;
  void settleWithoutGreenDots(double stepHeading);
  void routeStepOfBestDot(settings::MotionType motion);

  AlgorithmListener *listener;  // not owned
  settings::Settings *settings; // not owned
  graph::Graph *graph;          // not owned
  bool disabled = false;        // the fatal latch
  AlgorithmError lastError;
  int providerMask = 0;    // EstimatedLocationProviderType mask
  GreenDotTracker tracker; // the green dots, the working list and the highlighted route
  double pendingStartDistance = 0.0;
  std::unique_ptr<gyroscope::GyroMaster> gyroMaster;
  gyroscope::GyroNotification cookedGyro;
  bool turnInProgress = false;
  std::unique_ptr<heading::HeadingMaster> headingMaster;
  double cookedHeading = -999.0;
  std::unique_ptr<accelerometer::AccelerometerMaster> accelerometerMaster;
  accelerometer::AccelerometerData cookedAccel;
  std::unique_ptr<EstimatedLocationMaster> elm;
  graph::IndoorLocation orangeDot;
  graph::IndoorLocation lastGoodOrangeDot;
  std::array<graph::IndoorLocation, 7> positionsAtTurn; // one per navigation type 0 to 6
  graph::IndoorLocation blueDot;
  graph::IndoorLocation topGuess;
  bool initialBlueDotAcquired = false;
  bool initialFloorAcquired = false;
  bool walkingSeen = false;
  bool stepRunning = false; // a guarded step is under way (a listener may call back into the engine)
  SegmentQueue segments;
  std::map<settings::EstimatedLocationProviderType, graph::IndoorLocation> colorDots;
  std::map<settings::EstimatedLocationProviderType, ColorValue> providerColors;
  std::string telemetryText;
};

} // namespace algorithm

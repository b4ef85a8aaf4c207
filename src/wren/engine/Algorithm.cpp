/*
 * Takes sensor and environment feeds, hands them to the subsystems that want them, and carries
 * resets, telemetry, dots and errors between engine, settings and listener. Outside feeds enter
 * through feedData, which checks them and calls feedDataWren; internal callers use feedDataWren
 * directly. Several cooked values are kept twice, in the engine and in the shared settings, and
 * must be written together. A fatal error sets `disabled`, after which feeds, resets and the
 * guarded setters return at once. The subsystems must exist before the first feed, which fixes the
 * order of the constructor.
 */
#include "wren/engine/Algorithm.h"

#include <array>
#include <variant>

#include "wren/accelerometer/AccelerometerMaster.h"
#include "wren/beacons/AuditRawEstimateMaster.h"
#include "wren/beacons/BerylMaster.h"
#include "wren/compass/CompassSensorData.h"
#include "wren/graph/Graph.h"
#include "wren/gyroscope/GyroMaster.h"
#include "wren/heading/HeadingMaster.h"
#include "wren/helpers/Clock.h"
#include "wren/helpers/DiagnosticSink.h"
#include "wren/rawestimates/EstimatedLocationMaster.h"
#include "wren/settings/Settings.h"

namespace algorithm {

using namespace settings;

namespace {

// s without a run after which a return from the background is a full reset
constexpr double TUNE_ALGO_BACKGROUND_TIMEOUT_INTERVAL = 30.0;
// feedDataWren picks one of these two whenever the navigation type changes.
constexpr double EDGE_THRESHOLD_NORMAL = 5.0;   // m
constexpr double EDGE_THRESHOLD_OUTDOOR = 15.0; // m

// Takes a plain int because the value may come from outside the enumeration; a type that passes
// may index positionsAtTurn. ENT_NO_CHANGE passes too and is filtered separately in the merge.
bool isNavigationIndex(int type) { return type >= ENT_NO_CHANGE && type <= ENT_OUTSIDE_COVER_AREA; }

struct ProviderColor {
  EstimatedLocationProviderType provider;
  ColorValue color;
};

// Built once, on first use. The array size must follow the number of rows: a surplus row does not
// compile, and a missing one leaves a zeroed entry that setupColorDots would still copy.
// Fingerprints and Corvo share one colour.
const std::array<ProviderColor, 16> &providerColorTable() {
  static const std::array<ProviderColor, 16> table{{
      {Ruvo, {169, 169, 169, 255, ""}},
      {CMX, {128, 0, 128, 255, ""}},
      {Mist, {0, 128, 128, 255, ""}},
      {Beryl, {0, 255, 255, 255, ""}},
      {Zir, {255, 0, 255, 255, ""}},
      {Awarepoint, {0, 0, 0, 255, ""}},
      {GPS, {0, 100, 0, 255, ""}},
      {WiFi, {255, 45, 100, 255, ""}},
      {IndoorAtlas, {128, 128, 0, 255, ""}},
      {Accuware, {250, 128, 114, 255, ""}},
      {Fingerprints, {192, 192, 192, 255, ""}},
      {Audit, {210, 105, 30, 255, ""}},
      {Corvo, {192, 192, 192, 255, ""}},
      {ELM, {230, 230, 250, 255, ""}},
      {Algo, {100, 149, 237, 255, ""}},
      {Guide, {255, 105, 180, 255, ""}},
  }};
  return table;
}

} // namespace

// The graph and settings are used without a null test and must outlive the engine, while the
// listener may be null. startSubsystems has to precede the feeds at the end, since feedDataWren
// calls every master. Those feeds hand each master the whole node and edge lists and then the
// navigation type.
Algorithm::Algorithm(graph::Graph *graph, AlgorithmListener *listener, Settings *settings)
    : listener(listener), settings(settings), graph(graph), tracker(graph, settings), cookedAccel(),
      orangeDot(Algo), lastGoodOrangeDot(Algo), blueDot(Algo), topGuess(Algo) {
  settings->setAlgo(this);
  settings->startTime = helpers::doubletime();
  // Before any run, the background timeout in resetWren is thus measured from construction.
  settings->lastRunTime = settings->startTime;
  settings->algoCurrentFloorId = -1;
  // Zero stands until notifyListenerDrawBluedot records the first floor and the first valid dot.
  settings->initialFloorTime = 0.0;
  settings->initialBlueDotTime = 0.0;
  segments.maxAge = 60.0;
  segments.applyLimitsByAge();
  startSubsystems();
  setupColorDots();
  settings->logInitSettings();
  settings->logDynamicValues();
  positionsAtTurn.fill(graph::IndoorLocation(Algo));
  // The cast drops const only to fit the payload; the lists remain the graph's own.
  feedDataWren(FeedWithAllNodes, const_cast<graph::NodeList *>(&graph->getAllNodes()));
  feedDataWren(FeedWithAllEdges, const_cast<graph::EdgeList *>(&graph->getAllEdges()));
  setNavigationType(ENT_UNKNOWN);
}

// The settings must still be alive here, as they are told first to forget this engine. The
// explicit resets fix the order in which the subsystems go, whatever the order of the members.
Algorithm::~Algorithm() {
  settings->setAlgo(nullptr);
  elm.reset();
  accelerometerMaster.reset();
  tracker.clear();
  headingMaster.reset();
  gyroMaster.reset();
}

// The provider mask is read from the settings at this moment and given to the location master. The
// sensor times return to zero next to the part they belong to.
void Algorithm::startSubsystems() {
  providerMask = settings->elm.locationProviders;
  elm = std::make_unique<EstimatedLocationMaster>(providerMask, settings);
  accelerometerMaster = std::make_unique<accelerometer::AccelerometerMaster>(settings);
  settings->lastSensorAccelTime = 0.0;
  cookedAccel.clear(MT_LOCKED_STATIONARY);
  gyroMaster = std::make_unique<gyroscope::GyroMaster>(settings);
  settings->lastSensorGyroTime = 0.0;
  headingMaster = std::make_unique<heading::HeadingMaster>(settings);
  settings->lastSensorCompassTime = 0.0;
}

void Algorithm::setupColorDots() {
  for (const ProviderColor &entry : providerColorTable()) {
    providerColors.insert_or_assign(entry.provider, entry.color);
  }
}

// ---- Feeds

void Algorithm::feedData(DataFeedType type, const FeedPayload &data) {
  if (disabled) {
    return;
  }
  // A payload of the wrong type is refused with a diagnostic line, whereas a null record of the
  // right type is dropped silently below.
  if (!payloadMatchesFeed(type, data)) {
    if (helpers::diagnosticEnabled()) {
      helpers::diagnosticLine("Algorithm::feedData refused a payload that is not the record of feed " +
                              std::to_string(type));
    }
    return;
  }
  if (payloadIsNullRecord(data)) {
    return;
  }
  feedDataWren(type, data);
}

// Does not look at `disabled` or check the payload against the feed type; that is left to the
// callers. Every master that wants the feed gets it, so one record can reach several of them.
void Algorithm::feedDataWren(DataFeedType type, const FeedPayload &data) {
  FeedPayload record = data;
  if (type == FeedWithEnvironment) {
    const Environment *fed = payloadAs<Environment>(data);
    if (fed == nullptr) {
      return;
    }
    // The fed environment is a partial update: fields marked as no change or unknown keep their
    // present value. A feed that carries only a navigation type therefore leaves motion and
    // magnetic type alone.
    Environment merged = settings->environment;
    if (fed->motionType != EMT_NO_CHANGE) {
      merged.motionType = fed->motionType;
    }
    if (fed->navigationType != ENT_NO_CHANGE && isNavigationIndex(fed->navigationType)) {
      merged.navigationType = fed->navigationType;
    }
    if (fed->magneticType != MET_UNKNOWN) {
      merged.magneticType = fed->magneticType;
    }
    // The comparison needs the old environment, so it must come before the settings are
    // overwritten.
    merged.detectChangesFrom(settings->environment);
    if (merged.navigationChanged) {
      // Types from ENT_OUTDOOR upward get 15 m, those below it 5 m.
      settings->EDGE_THRESHOLD =
          merged.navigationType >= ENT_OUTDOOR ? EDGE_THRESHOLD_OUTDOOR : EDGE_THRESHOLD_NORMAL;
      settings->environment = merged;
      // An invalid orange dot does not replace the last good one, so the position stored for the
      // turn may be older than the current estimate.
      if (orangeDot.isValid()) {
        lastGoodOrangeDot = orangeDot;
      }
      positionsAtTurn[merged.navigationType] = lastGoodOrangeDot;
    } else {
      settings->environment = merged;
    }
    // From here on the masters see the merged environment held in the settings, not the caller's
    // partial record.
    record = &settings->environment;
  }
  if (elm->wantsFeed(type)) {
    elm->feedData(type, record);
  }
  if (accelerometerMaster->wantsFeed(type)) {
    accelerometerMaster->feedData(type, record);
    // This is the engine clock at the time of the feed, not a stamp from the record.
    settings->lastSensorAccelTime = helpers::doubletime();
  }
  if (gyroMaster->wantsFeed(type)) {
    gyroMaster->feedData(type, record);
    settings->lastSensorGyroTime = helpers::doubletime();
  }
  if (headingMaster->wantsFeed(type)) {
    headingMaster->feedData(type, record);
  }
  // Comes after the masters have taken the feed, so the beacon list sent to the listener already
  // reflects it. The floor reported is the one in the settings, not the one just fed.
  if (type == FeedWithBeaconFloor && (settings->providerWantList & FeedWithBeaconChirps) != 0) {
    notifyListenerSendDiagInfoForFloor(settings->algoCurrentFloorId);
  }
}

// Starts from a copy of the current environment, so the merge finds only the navigation type
// different.
void Algorithm::setNavigationType(EnvironmentNavigationType type) {
  if (disabled || !isNavigationIndex(type)) {
    return;
  }
  Environment environment = settings->environment;
  environment.navigationType = type;
  feedDataWren(FeedWithEnvironment, &environment);
}

// ---- Resets

void Algorithm::reset(ResetType type) {
  if (disabled) {
    return;
  }
  // The guard is a named local so that it lasts until the reset is finished; when `runs` is false
  // nothing is reset.
  const GuardedStep step(*this);
  if (step.runs) {
    resetWren(type);
  }
}

// The type is settled before any part is reset, so all parts get the same one. After 31 s without
// a run a return from the background becomes RT_FULL; at exactly 30 s it stays as it is.
void Algorithm::resetWren(ResetType type) {
  if (type == RT_BACK_FROM_BACKGROUND &&
      helpers::doubletime() - settings->lastRunTime > TUNE_ALGO_BACKGROUND_TIMEOUT_INTERVAL) {
    type = RT_FULL;
  }
  resetAlgorithmInternals(type);
  elm->reset(type);
  accelerometerMaster->reset(type);
  headingMaster->reset(type);
  gyroMaster->reset(type);
}

// An unknown compass sample, with accuracy -1, is fed for every reset type, before the masters are
// reset. Only the full, floor change and user resets also drop the tracker and the stored dot; a
// type not listed gets the compass feed alone.
void Algorithm::resetAlgorithmInternals(ResetType type) {
  compass::CompassSensorData unknownCompass;
  unknownCompass.headingAccuracy = -1;
  feedDataWren(FeedWithCompassSensorData, &unknownCompass);
  switch (type) {
  case RT_FULL:
  case RT_FLOOR_CHANGE:
  case RT_USER_REQUEST:
    cookedAccel.clear(MT_LOCKED_STATIONARY);
    clearInternalData();
    break;
  case RT_COMPASS_CALIBRATE:
    cookedAccel.clear(MT_STATIONARY);
    break;
  case RT_BACK_FROM_BACKGROUND:
    cookedAccel.clear(MT_LOCKED_STATIONARY);
    break;
  default:
    break;
  }
}

void Algorithm::clearInternalData() {
  tracker.clear();
  settings->distanceToBestGreenDot = 0.0;
  settings->lastBlueDot.clear(Algo);
  // The blue dot keeps the last cooked heading through the clear. This must stay ahead of
  // algoCompassData.clear() below, which resets the source of that value.
  settings->lastBlueDot.heading = settings->algoCompassData.compassHeadingCooked;
  settings->lastMovedDistance = 0.0;
  settings->lastMovedHeading = 0.0;
  settings->algoAccelData.clear(MT_LOCKED_STATIONARY);
  settings->algoCompassData.clear();
}

// ---- Telemetry and read access

Telemetry Algorithm::getTelemetry(TelemetryDataType type) {
  switch (type) {
  case ATD_INIT_SETTINGS:
    // The answer points at a member string, so it holds only until the next text request
    // overwrites it, and no longer than the engine lives.
    telemetryText = settings->toStringInitSettings();
    return &telemetryText;
  case ATD_DYNAMIC_VALUES:
    telemetryText = settings->toStringDynamicValues();
    return &telemetryText;
  case ATD_BERYL_CHIRPS:
    // Without a Beryl master the request ends like an unknown type, with the diagnostic line and
    // an empty answer. The cast relies on the master registered under Beryl being a BerylMaster.
    if (const auto *beryl = static_cast<const BerylMaster *>(elm->getMaster(Beryl))) {
      return beryl->getTelemetry(type);
    }
    break;
  case ATD_AUDIT_STATUS:
  case ATD_AUDIT_ROGUE_BEACONS:
  case ATD_AUDIT_GOOD_BEACONS:
    if (auto *audit = static_cast<AuditRawEstimateMaster *>(elm->getAuditMaster())) {
      // The audit master answers with its own variant; the visit converts whichever alternative it
      // holds to Telemetry.
      return std::visit([](auto answer) -> Telemetry { return answer; }, audit->getTelemetry(type));
    }
    break;
  default:
    break;
  }
  if (helpers::diagnosticEnabled()) {
    helpers::diagnosticLine("Algorithm::getTelemetry unknown TelemetryDataType " +
                            std::to_string(static_cast<int>(type)));
  }
  return std::monostate{};
}

compass::CompassData Algorithm::getCookedCompassData() const {
  return compass::CompassData(headingMaster->getCookedHeading());
}

graph::IndoorLocation Algorithm::getDroppedPin() const { return settings->droppedPin; }

graph::IndoorLocation Algorithm::getGuideDot() const { return settings->guideDot; }

// Returns the position stored when the present navigation type was entered, or a location of
// provider None if the type cannot index the array.
graph::IndoorLocation Algorithm::getLastRawEstimatedPositionAtTurn() const {
  const int type = settings->environment.navigationType;
  return isNavigationIndex(type) ? positionsAtTurn[type] : graph::IndoorLocation(None);
}

graph::IndoorLocation Algorithm::getSelectedDot(GetDotType type) const {
  switch (type) {
  case GDT_BLUE_DOT:
    return blueDot;
  case GDT_ORANGE_DOT:
    return orangeDot;
  case GDT_LAST_GOOD_ORANGE_DOT:
    return lastGoodOrangeDot;
  case GDT_POSITION_AT_TURN:
    return getLastRawEstimatedPositionAtTurn();
  case GDT_TOP_GUESS:
    return topGuess;
  default:
    return graph::IndoorLocation(None);
  }
}

void Algorithm::setDroppedPin(const graph::IndoorLocation &location) {
  if (disabled) {
    return;
  }
  const GuardedStep step(*this);
  if (!step.runs) {
    return;
  }
  graph::IndoorLocation pin = location;
  // The floor, provider and confidence of the passed location are replaced: a pin always lies on
  // the engine's current floor. As a Corvo dot it takes that provider's single place among the
  // colour dots.
  pin.floorId = settings->algoCurrentFloorId;
  pin.provider = Corvo;
  pin.confidenceFactor = 1.0f;
  settings->droppedPin = pin;
  recordColorDot(pin);
}

void Algorithm::setHighlightedEdgeIDsWithNodeIDs(const graph::LongList &nodeIds) {
  if (disabled) {
    return;
  }
  const GuardedStep step(*this);
  if (step.runs) {
    tracker.setHighlightedEdgeIDsWithNodeIDs(nodeIds);
  }
}

// Both copies change together. A reset clears them in separate places, cookedAccel in
// resetAlgorithmInternals and the settings' copy in clearInternalData.
void Algorithm::setCookedAccelerometerData(const accelerometer::AccelerometerData &value) {
  cookedAccel = value;
  settings->algoAccelData = value;
}

// Call notifyListenerIfCompassChanged with a new heading before this, because it compares against
// the value stored here and would find no change afterwards.
void Algorithm::updateAlgoCookedHeading(double heading) {
  cookedHeading = heading;
  settings->algoCompassData.compassHeadingCooked = heading;
}

bool Algorithm::isUsingGPS(MotionType /*motion*/) const { return false; }

// The argument is ignored and the result is a fresh Algo location, in line with isUsingGPS
// answering false for every motion.
graph::IndoorLocation Algorithm::getUsableGPS(const graph::IndoorLocation & /*location*/) const {
  return graph::IndoorLocation(Algo);
}

// ---- Colour dots

void Algorithm::recordColorDot(const graph::IndoorLocation &location) {
  // One dot is kept per provider, and a newer one replaces it. drawColorDots later sends whatever
  // is stored.
  colorDots.insert_or_assign(location.provider, location);
}

void Algorithm::drawColorDots() {
  for (const auto &[provider, location] : colorDots) {
    notifyListenerDrawColorDot(location);
  }
}

// ---- Listener wrappers

void Algorithm::setCookedBlueDot(const graph::IndoorLocation &location) {
  // The engine's dot keeps its given provider and heading, while the settings' copy is marked Algo
  // and takes the cooked heading.
  blueDot = location;
  settings->lastBlueDot = location;
  settings->lastBlueDot.provider = Algo;
  settings->lastBlueDot.heading = settings->algoCompassData.compassHeadingCooked;
}

void Algorithm::notifyListenerDrawBluedot() {
  // Floor and position are timed separately: a dot with a floor that is not yet valid sets only
  // the floor time. Each time is taken once, with or without a listener, and the resets here do
  // not clear it.
  if (!initialFloorAcquired && blueDot.floorId != -1) {
    initialFloorAcquired = true;
    settings->initialFloorTime = helpers::doubletime();
  }
  if (!initialBlueDotAcquired && blueDot.isValid()) {
    initialBlueDotAcquired = true;
    settings->initialBlueDotTime = helpers::doubletime();
  }
  if (AlgorithmListener *target = liveListener()) {
    target->onBluedotPositionUpdate(blueDot);
  }
}

void Algorithm::notifyListenerDrawRawEstimatedPosition() {
  if (AlgorithmListener *target = liveListener()) {
    target->onRawEstimatePositionUpdate(orangeDot);
  }
}

void Algorithm::notifyListenerDrawEstimatedEdgePositions() {
  if (AlgorithmListener *target = liveListener()) {
    // The tracker keeps ownership of the list passed here.
    target->onEstimatedEdgePositionsUpdate(tracker.greenDots.get());
  }
}

void Algorithm::notifyListenerDrawGreenDotPositions(const graph::IndoorLocationList &locations) {
  if (AlgorithmListener *target = liveListener()) {
    target->onGreenDotPositionsUpdate(locations);
  }
}

void Algorithm::notifyListenerDrawRedDotPositions(const graph::IndoorLocationList &locations) {
  if (AlgorithmListener *target = liveListener()) {
    target->onRedDotPositionsUpdate(locations);
  }
}

void Algorithm::notifyListenerDrawColorDot(const graph::IndoorLocation &location) {
  // A provider without a colour keeps the zero colour it gets here.
  const ColorValue &color = providerColors[location.provider];
  if (AlgorithmListener *target = liveListener()) {
    target->onColorDotPositionUpdate(DebugDot(location, color, location.description));
  }
}

void Algorithm::notifyListenerOfCompass(double heading) {
  if (AlgorithmListener *target = liveListener()) {
    target->onCompassUpdate(heading);
  }
}

// The comparison is exact, so even the smallest difference is reported.
void Algorithm::notifyListenerIfCompassChanged(double heading) {
  if (heading != cookedHeading) {
    notifyListenerOfCompass(heading);
  }
}

void Algorithm::notifyListenerOfDestinationNodeChange(std::int64_t edgeId, double heading) {
  if (AlgorithmListener *target = liveListener()) {
    target->onDestinationNodeChanged(edgeId, heading);
  }
}

void Algorithm::notifyListenerOfStrayingTooFarFromRoute() {
  if (AlgorithmListener *target = liveListener()) {
    target->onStrayedTooFarFromRoute();
  }
}

void Algorithm::notifyListenerLogString(const std::string &text) {
  if (AlgorithmListener *target = liveListener(); target != nullptr && target->wantsLogStrings) {
    target->onSendLogString(text);
  }
}

void Algorithm::notifyListenerError(ErrorSeverityType severity, ErrorCodeType code) {
  if (disabled) {
    return; // the latch is final: a disabled engine reports nothing more
  }
  const AlgorithmError error(severity, code);
  if (helpers::diagnosticEnabled()) {
    helpers::diagnosticLine(error.toString());
  }
  // The error is kept even when the listener does not want errors. The latch is set before the
  // listener is called, so a feed or reset made from inside onSendError already returns at once
  // after a fatal error.
  lastError = error;
  if (severity == EST_FATAL) {
    disabled = true;
  }
  if (listener != nullptr && listener->wantsErrors) {
    listener->onSendError(error); // also the fatal error that set the latch
  }
}

void Algorithm::notifyListenerBeaconCoverageAreaState(BeaconCoverageAreaStateType state) {
  if (AlgorithmListener *target = liveListener()) {
    target->onBeaconCoverageAreaStateChange(state);
  }
}

void Algorithm::notifyListenerSendDiagInfoForFloor(std::int64_t floorId) {
  if (AlgorithmListener *target = liveListener()) {
    target->onFloorDiagInfo(floorId, elm->getBeaconList(), &graph->getEdges());
  }
}

} // namespace algorithm

// The settings' three texts: every configuration value, the engine's dynamic values and the floor
// findings. They live with the engine because the dynamic values read the attached Algorithm.

#include <string>

#include "wren/beacons/BeaconStats.h"
#include "wren/engine/Algorithm.h"
#include "wren/engine/ThreadGuard.h"
#include "wren/graph/FloorIDMap.h"
#include "wren/graph/FloorText.h"
#include "wren/graph/Geometry.h"
#include "wren/helpers/Clock.h"
#include "wren/helpers/DiagnosticSink.h"
#include "wren/helpers/NameTables.h"
#include "wren/helpers/NumberFormat.h"
#include "wren/helpers/TimeText.h"
#include "wren/settings/Settings.h"

namespace algorithm::settings {

namespace {

// The mask has a fixed length, so the dump does not give away how long the hidden value is.
constexpr const char *SECRET_MASK = "********";
// Two spaces deeper than the four-space labels, so that a map's rows nest under the label that
// introduces them.
constexpr const char *MAP_INDENT = "      ";

// Builds the text line by line: a label, then its value, then a line end.
class Lines {
public:
  // Each line carries its own end, so sections can follow one another without separators and the
  // finished text ends in a line end.
  void line(const std::string &text) { text_ += text + '\n'; }
  // Doubles are cut to six significant digits, so 0.00002 comes out as 2e-05 and 1000 stays 1000.
  // The integer overloads print in full. An argument type that neither matches an overload nor
  // promotes to one, such as a 64-bit unsigned, makes the call ambiguous and needs a cast or a new
  // overload.
  void value(const std::string &label, double number) { line(label + helpers::formatSignificant(number, 6)); }
  void value(const std::string &label, int number) { line(label + std::to_string(number)); }
  void value(const std::string &label, unsigned int number) { line(label + std::to_string(number)); }
  void value(const std::string &label, std::int64_t number) { line(label + std::to_string(number)); }
  void text(const std::string &label, const std::string &value) { line(label + value); }
  // Hands toString the same None-built argument as markerMap does, so that single locations and
  // marker rows come out in the same form.
  void location(const std::string &label, const graph::IndoorLocation &where) {
    line(label + where.toString(graph::IndoorLocation(None)));
  }
  // An empty value leaves the label bare, while a set one shows the mask. A reader can thus tell
  // whether a secret was configured without seeing it.
  void secret(const std::string &label, const std::string &value) {
    line(label + (value.empty() ? "" : SECRET_MASK));
  }
  // A map's text brings its own line ends.
  void floorMap(const std::string &label, const graph::FloorIDMap *map) {
    // With no map even the label is left out, so a missing mapping looks different from an empty
    // one, which still prints its label. The pointer is only borrowed for the call; callers pass
    // get() and the settings keep ownership.
    if (map != nullptr) {
      line(label);
      text_ += map->toString(MAP_INDENT);
    }
  }
  // Adds no line end. The text passed in must finish its own last line, or the next label would
  // run on behind it.
  void raw(const std::string &text) { text_ += text; }
  // Refers to the internal buffer, which dies with this object. The dump methods return
  // std::string by value, so their callers get a copy that outlives the local Lines.
  const std::string &str() const { return text_; }

private:
  std::string text_;
};

// The heading appears even when the map is empty. Rows come in ascending floor id, the order of
// std::map, so equal settings give equal text.
void markerMap(Lines &out, const char *name, const std::map<std::int64_t, graph::IndoorLocation> &markers) {
  out.line(std::string("    ") + name + "...");
  for (const auto &[floor, where] : markers) {
    out.line("      floorId=" + std::to_string(floor) + " at " + where.toString(graph::IndoorLocation(None)));
  }
}

// Looks up with find because operator[] would insert a missing floor and cannot be used on a const
// map. A floor without a marker gives a None location instead of an error, so the caller can go on
// to measure distances without a special case.
graph::IndoorLocation markerOf(const std::map<std::int64_t, graph::IndoorLocation> &markers,
                               std::int64_t floor) {
  const auto found = markers.find(floor);
  return found == markers.end() ? graph::IndoorLocation(None) : found->second;
}

} // namespace

// Writes the common values first, then one section for each provider bit that is set, then the
// beacon families. It reads members only and never the attached engine, so it works on settings
// that no engine uses yet. Labels, indentation and order are part of the result: the tests compare
// whole lines, and a changed space breaks them.
std::string Settings::toStringInitSettings() const {
  Lines out;
  out.line("Settings object values");
  out.line("  Venue");
  out.text("    Name=", Name);
  out.text("    Notes=", Notes);
  out.text("    Address=", Address);
  out.text("    GUID=", GUID);
  out.text("    Environment=", Environment);
  out.text("    deviceType=", deviceType);
  out.value("    ALGORITHM_INTERVAL=", static_cast<double>(ALGORITHM_INTERVAL));
  out.location("    POI_CENTER=", POI_CENTER);
  out.line("    universalFloorMapping...");
  out.raw(universalFloorMapping.toString(MAP_INDENT));
  out.value("    defaultFloorId=", defaultFloorId);
  markerMap(out, "POI_XY_MARKER_1", POI_XY_MARKER_1);
  markerMap(out, "POI_XY_MARKER_2", POI_XY_MARKER_2);
  markerMap(out, "POI_XY_MARKER_3", POI_XY_MARKER_3);
  // Marker 2 drives the loop because it is one end of both distances. A floor that has only marker
  // 1 or 3 is listed above but gets no distance lines. A floor that has only marker 2 gets both,
  // measured against None locations, and each then reads 999m.
  for (const auto &[floor, second] : POI_XY_MARKER_2) {
    out.value("    FloorId=", floor);
    const graph::IndoorLocation first = markerOf(POI_XY_MARKER_1, floor);
    const graph::IndoorLocation third = markerOf(POI_XY_MARKER_3, floor);
    out.line("      distance POI_XY_MARKER_1->POI_XY_MARKER_2 = " +
             helpers::formatSignificant(helpers::computeDistance2D(second, first), 6) + "m");
    out.line("      distance POI_XY_MARKER_2->POI_XY_MARKER_3 = " +
             helpers::formatSignificant(helpers::computeDistance2D(second, third), 6) + "m");
  }
  out.line("  ALGO - Heading");
  out.value("    DEGREE_OF_TOLERANCE_STRAIGHT=", DEGREE_OF_TOLERANCE_STRAIGHT);
  out.value("    DEGREE_OF_TOLERANCE_TURN=", DEGREE_OF_TOLERANCE_TURN);
  out.value("    COMPASS_VALUE_MAX_WEIGHT=", COMPASS_VALUE_MAX_WEIGHT);
  out.line("  ALGO - Edge");
  out.value("    EDGE_MAX_STRIKES=", EDGE_MAX_STRIKES);
  out.value("    EDGE_BEFORE_TURN=", EDGE_BEFORE_TURN);
  out.value("    EDGE_HITTING_DEADEND_MAX_COUNT=", EDGE_HITTING_DEADEND_MAX_COUNT);
  out.value("    HIGHLIGHT_ROUTE_BYPASS_THRESHOLD=", HIGHLIGHT_ROUTE_BYPASS_THRESHOLD);
  out.value("    NEIGHBORING_EDGE_INCLUSION_THRESHOLD_STRAIGHT=",
            NEIGHBORING_EDGE_INCLUSION_THRESHOLD_STRAIGHT);
  out.value("    NEIGHBORING_EDGE_INCLUSION_THRESHOLD_TURN=", NEIGHBORING_EDGE_INCLUSION_THRESHOLD_TURN);
  out.line("  ALGO - Distance from Raw Estimate Position Threshold");
  out.value("    MAX_DISTANCE_WHILE_WALKING=", MAX_DISTANCE_WHILE_WALKING);
  out.value("    MAX_DISTANCE_WHILE_STATIONARY=", MAX_DISTANCE_WHILE_STATIONARY);
  out.value("    MAX_DISTANCE_TO_TOP_GUESS=", MAX_DISTANCE_TO_TOP_GUESS);
  out.value("    MAX_NOPATH_TO_CENTER=", MAX_NOPATH_TO_CENTER);
  out.line("  ALGO - misc");
  // The number is a literal in this function, not a member, so assigning to the settings does not
  // alter the line. The same goes for the other TUNE_ lines, the RSSI and penalty lines and
  // DEBUG_ESTIMATE_GOOD_CONFIDENCE; changing such a value means editing it here.
  out.value("    TUNE_ALGO_BACKGROUND_TIMEOUT_INTERVAL=", 30);
  // The file name alone decides about the section: notes without a replay file are not printed.
  if (!replayFile.empty()) {
    out.line("  Replay support");
    out.text("    replayFile=", replayFile);
    out.text("    replayNotes=", replayNotes);
  }
  out.line("  Accelerometer");
  out.value("    numReadings=", accelerometer.numReadings);
  out.value("    readingInterval=", static_cast<double>(accelerometer.readingInterval));
  out.value("    walkThresholdMin=", static_cast<double>(accelerometer.walkThresholdMin));
  out.value("    walkThresholdMax=", static_cast<double>(accelerometer.walkThresholdMax));
  out.value("    maxQueueSize=", accelerometer.maxQueueSize);
  out.value("    computedSpeedLinearValue1=", static_cast<double>(accelerometer.computedSpeedLinearValue1));
  out.value("    computedSpeedLinearValue2=", static_cast<double>(accelerometer.computedSpeedLinearValue2));
  out.line("  Compass");
  out.value("    QUEUE_MAX_SIZE=", compass.QUEUE_MAX_SIZE);
  out.value("    OFFSET=", static_cast<double>(compass.OFFSET));
  out.value("    TUNE_COMPASS_TOLERANCE=", 35);
  out.value("    sensitivity=", static_cast<double>(compass.sensitivity));
  out.line("  Heading");
  out.text("    magneticEnvironment=",
           helpers::environmentMagneticTypeToString(heading.magneticEnvironment, true));
  out.line("  Gyro");
  out.value("    interval=", static_cast<double>(gyro.interval));
  out.value("    maxQueueSize=", gyro.maxQueueSize);
  out.value("    significantEventWindowDuration=", static_cast<double>(gyro.significantEventWindowDuration));
  out.line("  Bluetooth - normalization");
  out.value("    valHigh=", static_cast<double>(bluetooth.valHigh));
  out.value("    valMidHigh=", static_cast<double>(bluetooth.valMidHigh));
  out.value("    valMidLow=", static_cast<double>(bluetooth.valMidLow));
  out.value("    valLow=", static_cast<double>(bluetooth.valLow));
  out.value("    valBoost=", static_cast<double>(bluetooth.valBoost));
  out.line("  Bluetooth - processing");
  out.value("    RSSI_NOT_FOUND_BEACON=", -1000);
  out.value("    MIN_USABLE_BEACON_RSSI=", -99.9);
  out.value("    PENALTY_HEARD_BEACON_NOT_IN_REF=", -95);
  out.value("    PENALTY_REF_BEACON_NOT_HEARD=", -95);
  // These two lines are plain text and nothing is evaluated. As worded, they split at -10.0: -10.1
  // is in range, while -10.0 itself is already out of range.
  out.line("    SIG_INRANGE(rssi)=(rssi < -10.0)");
  out.line("    SIG_OUTRANGE(rssi)=(rssi >= -10.0)");
  out.line("  Estimated Location Manager");
  // Shows the whole provider mask by name. The same mask decides further down which provider
  // sections follow, so this line tells which ones to expect.
  out.text("    locationProviders=", helpers::providerToString(elm.locationProviders));
  out.text("    providerOperatingRegions=", helpers::operatingRegionToString(providerOperatingRegions));
  out.text("    providerWantList=", helpers::dataFeedToString(providerWantList));
  out.text("    providerResponseList=", helpers::dataResponseToString(providerResponseList));
  out.text("    stationaryBehavior=", helpers::stationaryBehaviorTypeToString(elm.stationaryBehavior));
  out.text("    providerSelectionType=",
           helpers::elmProviderSelectionTypeToString(elm.providerSelectionType));
  out.value("    movingMaxWindow=", static_cast<double>(elm.movingMaxWindow));
  out.value("    stationaryMaxWindow=", static_cast<double>(elm.stationaryMaxWindow));
  out.value("    inclusionRadius=", static_cast<double>(elm.inclusionRadius));
  // This is the estimated location manager's own default floor. The venue part above prints a line
  // with the same label from a different member, so a search by label finds both and only the
  // section heading tells them apart.
  out.value("    defaultFloorId=", elm.defaultFloorId);
  out.value("    TUNE_ELM_MAX_BLUEDOT_AGE=", 3);
  out.line("  Misc processing");
  out.value("    DEBUG_ESTIMATE_GOOD_CONFIDENCE=", 0.8);
  out.value("    TUNE_CLUSTER_MAX_RADIUS=", 2);
  out.value("    TUNE_CLUSTER_MAX_TO_BLUE=", 0);
  out.value("    TUNE_CLUSTER_MIN_SIZE=", 2);

  // The mask is held as a plain int for the bit tests below. Each test stands alone, so several
  // sections can appear, in the order written here and not in the order of the bits: Beryl | Audit
  // gives Beryl first, then Audit. With no bit set, all of them are skipped.
  const int providers = elm.locationProviders;
  if ((providers & Ruvo) != 0) {
    out.line("  location provider - Ruvo");
    out.value("    maxSampleAgeStationary=", static_cast<double>(ruvo.maxSampleAgeStationary));
    out.value("    maxSampleAgeWalking=", static_cast<double>(ruvo.maxSampleAgeWalking));
    out.value("    minSamplesToCalculateWalking=", ruvo.minSamplesToCalculateWalking);
    out.value("    minSamplesToCalculateStationary=", ruvo.minSamplesToCalculateStationary);
    out.value("    blackoutDurationWhenLostTop=", static_cast<double>(ruvo.blackoutDurationWhenLostTop));
    out.value("    receiverSensitivity=", static_cast<double>(ruvo.receiverSensitivity));
    out.value("    MINIMAL_STATIONARY_TIME=", static_cast<double>(ruvo.MINIMAL_STATIONARY_TIME));
    // A second heading under the same bit, with values from a separate settings object. It starts
    // with the same words as a provider heading, so code that counts headings by prefix finds two
    // for Ruvo.
    out.line("  location provider - Ruvo - floor change settings");
    out.value("    minToEnterFloor=", ruvoFloorChange.minToEnterFloor);
    out.value("    minToStayOnFloor=", ruvoFloorChange.minToStayOnFloor);
    out.value("    FLOORCHANGE_DELAY=", static_cast<double>(ruvoFloorChange.FLOORCHANGE_DELAY));
    out.value("    HISTORY_MAXAGE_PORTAL=", static_cast<double>(ruvoFloorChange.HISTORY_MAXAGE_PORTAL));
    // Explanatory text that is added as it comes, so it has to bring its own line ends.
    out.raw(beacons::BeaconStats::confidenceFactorExplain());
  }
  if ((providers & Beryl) != 0) {
    out.line("  location provider - Beryl");
    out.value("    confidenceFactor=", static_cast<double>(beryl.confidenceFactor));
    out.value("    euclideanMaxScore=", static_cast<double>(beryl.euclideanMaxScore));
    out.value("    movingMaxWindow=", static_cast<double>(beryl.movingMaxWindow));
    out.value("    stationaryMaxWindow=", static_cast<double>(beryl.stationaryMaxWindow));
    out.value("    TUNE_BERYL_TOP_N_MIN=", 4);
    out.value("    TUNE_BERYL_TOP_N_MAX=", 7);
    out.value("    TUNE_BERYL_RADIUS_FOR_EUCLIDIAN_COMPUTATION_NEAR=", 10);
    out.value("    TUNE_BERYL_RADIUS_FOR_EUCLIDIAN_COMPUTATION_FAR=", 99999);
    out.value("    TUNE_BERYL_DELAY_TO_EXPANSION=", 3);
    out.value("    TUNE_BERYL_MIN_CHIRPS_FOR_VALID=", 1);
    out.value("    TUNE_BERYL_MIN_BEACONS_TO_CONSIDER=", 2);
    out.value("    TUNE_BERYL_MAX_BEACONS_TO_CONSIDER=", 10);
    out.value("    TUNE_BERYL_MAX_TO_BLUE=", 0);
    out.text("    chirpTransformation=",
             helpers::berylChirpTransformationTypeToString(beryl.chirpTransformation));
    // The quotes make an empty name or a stray space at its edge visible, which the unquoted text
    // lines cannot do.
    out.line("    referenceBaseName='" + beryl.referenceBaseName + "'");
    out.value("    floorId=", beryl.floorId);
    out.floorMap("    floorIDMapping...", beryl.floorIDMapping.get());
  }
  if ((providers & Zir) != 0) {
    out.line("  location provider - Zir");
    out.value("    configZir_confidenceFactor=", static_cast<double>(zir.configZir_confidenceFactor));
    out.value("    configZir_acceptanceRadius=", static_cast<double>(zir.configZir_acceptanceRadius));
    out.text("    configZir_SLMapKey=", zir.configZir_SLMapKey);
    out.text("    configZir_SLCustomerId=", zir.configZir_SLCustomerId);
    out.floorMap("    configZir_floorIDMapping...", zir.configZir_floorIDMapping.get());
  }
  if ((providers & Awarepoint) != 0) {
    out.line("  location provider - Awarepoint");
    out.value("    configAwarepoint_confidenceFactor=",
              static_cast<double>(awarepoint.configAwarepoint_confidenceFactor));
    // Goes through secret() because logInitSettings passes the finished text on unchanged, so the
    // masking has to happen while the line is built.
    out.secret("    configAwarepoint_SDKKey=", awarepoint.configAwarepoint_SDKKey);
  }
  if ((providers & CMX) != 0) {
    out.line("  location provider - CMX");
    out.value("    configCMX_confidenceFactor=", static_cast<double>(cmx.configCMX_confidenceFactor));
    out.value("    configCMX_minimalStationaryTime=",
              static_cast<double>(cmx.configCMX_minimalStationaryTime));
    out.value("    configCMX_maximumLingeringTime=", static_cast<double>(cmx.configCMX_maximumLingeringTime));
    out.value("    TUNE_CMX_SPEED_LIMIT=", 0);
    out.floorMap("    floorIDMapping...", cmx.floorIDMapping.get());
  }
  if ((providers & GPS) != 0) {
    out.line("  location provider - GPS");
    out.value("    confidenceFactor=", static_cast<double>(gps.confidenceFactor));
    out.value("    acceptanceRadius=", static_cast<double>(gps.acceptanceRadius));
    out.value("    minimalAcquisitionTime=", static_cast<double>(gps.minimalAcquisitionTime));
    out.value("    maximumLingeringTime=", static_cast<double>(gps.maximumLingeringTime));
  }
  // The heading alone shows that the provider is selected; no values are printed for it.
  if ((providers & Guide) != 0) {
    out.line("  location provider - Guide");
  }
  if ((providers & WiFi) != 0) {
    out.line("  location provider - WiFi");
    out.value("    confidenceFactor=", static_cast<double>(wifi.confidenceFactor));
    out.value("    minimalAcquisitionTime=", static_cast<double>(wifi.minimalAcquisitionTime));
  }
  if ((providers & Mist) != 0) {
    out.line("  location provider - Mist");
    out.value("    configMist_confidenceFactor=", static_cast<double>(mist.configMist_confidenceFactor));
    out.value("    configMist_maxLatency=", static_cast<double>(mist.configMist_maxLatency));
    out.floorMap("    configMist_floorIDMapping...", mist.configMist_floorIDMapping.get());
  }
  if ((providers & Audit) != 0) {
    out.line("  location provider - Audit");
    out.value("    minBeaconPower=", static_cast<double>(audit.minBeaconPower));
    out.value("    beaconsRequiredForBleNav=", audit.beaconsRequiredForBleNav);
    out.value("    queueSizeForBleNav=", static_cast<double>(audit.queueSizeForBleNav));
    out.value("    minBleNavMean=", static_cast<double>(audit.minBleNavMean));
    out.value("    minBleNavMax=", static_cast<double>(audit.minBleNavMax));
    out.value("    delayForBleNavChange=", static_cast<double>(audit.delayForBleNavChange));
    out.value("    beaconsRequiredForFloor=", audit.beaconsRequiredForFloor);
    out.value("    queueSizeForFloor=", static_cast<double>(audit.queueSizeForFloor));
    out.value("    delayForFloorChange=", static_cast<double>(audit.delayForFloorChange));
    // Left out when empty, unlike the quoted reference name in the Beryl section, which then
    // prints as two bare quotes.
    if (!audit.watchmanUuid.empty()) {
      out.line("    watchmanUuid='" + audit.watchmanUuid + "'");
    }
    out.floorMap("    floorIDMapping...", audit.floorIDMapping.get());
  }
  if ((providers & IndoorAtlas) != 0) {
    out.line("  location provider - IndoorAtlas");
    out.value("    configIndoorAtlas_confidenceFactor=",
              static_cast<double>(indoorAtlas.configIndoorAtlas_confidenceFactor));
    out.value("    configIndoorAtlas_minimalAcquisitionTime=",
              static_cast<double>(indoorAtlas.configIndoorAtlas_minimalAcquisitionTime));
    out.floorMap("    configIndoorAtlas_floorIDMapping...",
                 indoorAtlas.configIndoorAtlas_floorIDMapping.get());
  }
  if ((providers & Accuware) != 0) {
    out.line("  location provider - Accuware");
    out.value("    configAccuware_confidenceFactor=",
              static_cast<double>(accuware.configAccuware_confidenceFactor));
    out.text("    configAccuware_username=", accuware.configAccuware_username);
    // Masked like the SDK key above. The lines around it use text() and show their values in full,
    // so the choice of method for a new field decides whether its value reaches the log.
    out.secret("    configAccuware_password=", accuware.configAccuware_password);
    out.text("    configAccuware_UUID=", accuware.configAccuware_UUID);
    out.text("    configAccuware_siteId=", accuware.configAccuware_siteId);
    out.floorMap("    configAccuware_floorIDMapping...", accuware.configAccuware_floorIDMapping.get());
  }
  // The families do not depend on the provider mask: each one in the list is printed, and an empty
  // list adds nothing. Both texts are raw and must end their own lines.
  for (const auto &family : BeaconFamilies) {
    out.raw(family->toString());
    // The health explanation is worked out from these settings and the family together, so it is
    // added only for a family that has settings of its own.
    if (family->hasSettings) {
      out.raw(beacons::BeaconStats::unhealthyExplain(this, family.get()));
    }
  }
  return out.str();
}

// Kept apart from the dynamic values so that the findings can also be had alone. The two-space
// indent lets toStringDynamicValues insert the text unchanged.
std::string Settings::toStringFloorFindings() const {
  // The audit provider's map names all the floors here, including the ids found by Beryl and the
  // location manager. An id can therefore read differently from what that provider's own mapping
  // would give.
  const graph::FloorIDMap *map = audit.floorIDMapping.get();
  Lines out;
  out.text("  algoCurrentFloorId=", helpers::floorIdToString(algoCurrentFloorId, map));
  out.text("  elmLastFloorId=", helpers::floorIdToString(elmLastFloorId, map));
  out.text("  elmLastKnownFloorId=", helpers::floorIdToString(elmLastKnownFloorId, map));
  out.text("  auditLastFloorId=", helpers::floorIdToString(auditLastFloorId, map));
  out.text("  berylCurrentFloorId=", helpers::floorIdToString(berylCurrentFloorId, map));
  return out.str();
}

// A snapshot of the state at the time of the call. Unlike the init text it reads the clock and,
// when one is attached, the engine. Lines that would have nothing to tell are left out, so a
// consumer must look for labels and not count lines.
std::string Settings::toStringDynamicValues() const {
  Lines out;
  out.line("Dynamic values");
  // Printed only once the count is above zero, so the mere presence of the line is the signal.
  if (helpers::getStrangeThreadBehavior() > 0) {
    out.value("  !!! strangeThreadBehavior=", helpers::getStrangeThreadBehavior());
  }
  // raw() adds no line end, so the environment's text has to supply one before the threshold line.
  out.raw("  " + environment.toString());
  // Built up as a string first because the suffix belongs on the same line. It needs both the
  // Audit bit and a nonzero beacon count for BLE navigation. The 5 and 15 in it are fixed text;
  // only the number before the bracket is the current threshold.
  std::string threshold = "  EDGE_THRESHOLD=" + helpers::formatSignificant(EDGE_THRESHOLD, 6);
  if ((elm.locationProviders & Audit) != 0 && audit.beaconsRequiredForBleNav != 0) {
    threshold += "(EDGE_THRESHOLD_NORMAL=5,EDGE_THRESHOLD_OUTDOOR=15)";
  }
  out.line(threshold);
  // Settings can exist without an engine. The five lines that read it are then dropped together,
  // and the rest of the text is still produced.
  if (algo != nullptr) {
    out.text("  algoCompassData=", algo->getCookedCompassData().toString());
    out.text("  algoAccelData=", algo->getCookedAccelerometerData().toString());
    out.text("  algoGyroData=", algo->getCookedGyroscopeData().toStringLog());
    out.location("  cookedOrangeDot=", algo->getCookedOrangeDot());
    out.location("  cookedBlueDot=", algo->getCookedBlueDot());
  }
  // Printed even when no blue dot has been set, unlike the pin and the guide dot below, which
  // appear only when valid.
  out.location("  lastBlueDot=", lastBlueDot);
  if (droppedPin.isValid()) {
    out.location("  droppedPin=", droppedPin);
  }
  if (guideDot.isValid()) {
    out.location("  guideDot=", guideDot);
  }
  // Formatted here and passed to text() because value() would give six digits. With three, 123.456
  // reads as 123.
  out.text("  lastMovedHeading=", helpers::formatSignificant(lastMovedHeading, 3));
  out.text("  lastMovedDistance=", helpers::formatSignificant(lastMovedDistance, 3));
  out.raw(toStringFloorFindings());
  // A time of 0.0 stands for "not yet". It has to be caught first, since the span from startTime
  // to 0.0 would be meaningless. The blue dot time below follows the same rule.
  out.line(initialFloorTime == 0.0
               ? "  initial floor NOT ACQUIRED"
               : "  initial floor acquired in " + helpers::spanStringSinceMilli(startTime, initialFloorTime));
  out.line(initialBlueDotTime == 0.0 ? "  initial blueDot NOT ACQUIRED"
                                     : "  initial blueDot acquired in " +
                                           helpers::spanStringSinceMilli(startTime, initialBlueDotTime));
  // One clock reading serves all four ages, so they can be compared with each other: the
  // differences between them come from the sensors and not from the time spent formatting.
  const double now = helpers::doubletime();
  out.text("  since LastSensorGyro=", helpers::spanStringSince(lastSensorGyroTime, now));
  out.text("  since LastSensorCompass=", helpers::spanStringSince(lastSensorCompassTime, now));
  out.text("  since LastSensorAccel=", helpers::spanStringSince(lastSensorAccelTime, now));
  out.text("  since LastSensorBle=", helpers::spanStringSince(lastSensorBleTime, now));
  return out.str();
}

// The check comes first so that the long text is not built when diagnostics are off, which makes
// the call cheap to leave in place.
void Settings::logInitSettings() const {
  if (helpers::diagnosticEnabled()) {
    helpers::diagnosticWrite(toStringInitSettings());
  }
}

// Guarded in the same way. Here the check also spares the clock reading and the calls into the
// attached engine.
void Settings::logDynamicValues() const {
  if (helpers::diagnosticEnabled()) {
    helpers::diagnosticWrite(toStringDynamicValues());
  }
}

} // namespace algorithm::settings

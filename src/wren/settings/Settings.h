#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "wren/accelerometer/AccelerometerData.h"
#include "wren/beacons/BeaconFamilies.h"
#include "wren/compass/CompassData.h"
#include "wren/graph/FloorIDMap.h"
#include "wren/graph/IndoorLocation.h"
#include "wren/settings/Enumerations.h"
#include "wren/settings/Environment.h"

namespace algorithm {
class Algorithm;
}

namespace algorithm::graph {
class IndoorLocationList;
}

namespace algorithm::settings {

// The groups below repeat field names (maxQueueSize, confidenceFactor, floorIDMapping, ...), so each
// sits in a record of its own inside Settings.

struct AccelerometerSettings {
  int numReadings = 50;
  float readingInterval = 0.01f; // s
  float walkThresholdMin = 0.00002f;
  float walkThresholdMax = 0.01f;
  int maxQueueSize = 150;
  float computedSpeedLinearValue1 = 148.4f;
  float computedSpeedLinearValue2 = 0.6f;
};

struct CompassSettings {
  int QUEUE_MAX_SIZE = 200;
  float OFFSET = 0.0f; // degrees
  float sensitivity = 10.0f;
};

struct HeadingSettings {
  MagneticEnvironmentType magneticEnvironment = MET_COMPASS_MOSTLY_CORRECT;
};

struct GyroSettings {
  float interval = 0.1f; // s
  int maxQueueSize = 15;
  float significantEventWindowDuration = 1.5f; // s
};

// Signal-strength corrections in dB; all 0 means the readings are used as heard.
struct BluetoothNormalizationSettings {
  float valHigh = 0.0f;
  float valMidHigh = 0.0f;
  float valMidLow = 0.0f;
  float valLow = 0.0f;
  float valBoost = 0.0f;
};

// Estimated Location Manager.
struct ElmSettings {
  // Decides which provider masters the engine builds.
  EstimatedLocationProviderType locationProviders = None;
  StationaryBehaviorType stationaryBehavior = SBT_AVG_ALL;
  ElmProviderSelectionType providerSelectionType = EST_MostConfident;
  float movingMaxWindow = 3.0f;      // engine ticks
  float stationaryMaxWindow = 30.0f; // engine ticks
  float inclusionRadius = 3.0f;      // m
  std::int64_t defaultFloorId = -1;
};

struct RuvoSettings {
  float maxSampleAgeStationary = 4.0f; // s
  float maxSampleAgeWalking = 2.0f;    // s
  int minSamplesToCalculateWalking = 3;
  int minSamplesToCalculateStationary = 3;
  float blackoutDurationWhenLostTop = 1.0f; // s
  float receiverSensitivity = 0.0f;
  float MINIMAL_STATIONARY_TIME = 3.0f; // s
};

struct RuvoFloorChangeSettings {
  int minToEnterFloor = 2;
  int minToStayOnFloor = 2;
  float FLOORCHANGE_DELAY = 10.0f;    // s
  float HISTORY_MAXAGE_PORTAL = 3.0f; // s
};

struct MistSettings {
  float configMist_confidenceFactor = 0.6f;
  float configMist_maxLatency = 4.0f; // s
  std::unique_ptr<graph::FloorIDMap> configMist_floorIDMapping;
};

struct ZirSettings {
  float configZir_confidenceFactor = 0.6f;
  float configZir_acceptanceRadius = 13.0f; // m
  std::string configZir_SLMapKey;
  std::string configZir_SLCustomerId;
  std::unique_ptr<graph::FloorIDMap> configZir_floorIDMapping;
};

struct AwarepointSettings {
  float configAwarepoint_confidenceFactor = 0.6f;
  std::string configAwarepoint_SDKKey;
};

struct CmxSettings {
  float configCMX_minimalStationaryTime = 8.0f; // s
  float configCMX_maximumLingeringTime = 0.0f;  // s
  float configCMX_confidenceFactor = 0.6f;
  std::unique_ptr<graph::FloorIDMap> floorIDMapping;
};

struct GpsSettings {
  float confidenceFactor = 0.9f;
  float acceptanceRadius = 80.0f;      // m
  float minimalAcquisitionTime = 1.0f; // s
  float maximumLingeringTime = 1.0f;   // s
};

struct WifiSettings {
  float confidenceFactor = 0.5f;
  float minimalAcquisitionTime = 1.0f; // s
};

struct BerylSettings {
  float confidenceFactor = 0.96f;
  float euclideanMaxScore = 60.0f;
  float movingMaxWindow = 3.0f;      // s
  float stationaryMaxWindow = 30.0f; // s
  BerylChirpTransformationType chirpTransformation = BCT_Mean;
  std::string referenceBaseName;
  // Rewritten by the host on every fingerprint floor feed.
  std::int64_t floorId = -1;
  std::unique_ptr<graph::FloorIDMap> floorIDMapping;
};

struct AuditSettings {
  float minBeaconPower = -100.0f; // dBm
  std::string watchmanUuid;
  // Names the floors of the floor findings.
  std::unique_ptr<graph::FloorIDMap> floorIDMapping;
  int beaconsRequiredForBleNav = 4;
  float queueSizeForBleNav = 5.0f;
  float minBleNavMean = -95.0f;      // dBm
  float minBleNavMax = -85.0f;       // dBm
  float delayForBleNavChange = 3.0f; // s
  int beaconsRequiredForFloor = 22;
  float queueSizeForFloor = 5.0f;
  float delayForFloorChange = 3.0f; // s
};

struct IndoorAtlasSettings {
  float configIndoorAtlas_confidenceFactor = 0.5f;
  float configIndoorAtlas_minimalAcquisitionTime = 10.0f; // s
  std::unique_ptr<graph::FloorIDMap> configIndoorAtlas_floorIDMapping;
};

struct AccuwareSettings {
  float configAccuware_confidenceFactor = 0.91f;
  std::string configAccuware_username;
  std::string configAccuware_password;
  std::string configAccuware_UUID;
  std::string configAccuware_siteId;
  std::unique_ptr<graph::FloorIDMap> configAccuware_floorIDMapping;
};

// The one configuration and state object of an engine. The host fills the configuration after
// construction; engine components read their tuning values here and publish run-time values for
// each other. Owns its floor maps and beacon families, never the Algorithm, which must be gone
// before the settings are destroyed.
class Settings {
public:
  Settings();
  ~Settings();
  Settings(const Settings &) = delete;
  Settings &operator=(const Settings &) = delete;

  // Frees the map with its entries and leaves the pointer null; a null map does nothing.
  static void deleteFloorIDMapping(std::unique_ptr<graph::FloorIDMap> &map);

  // Null detaches.
  void setAlgo(Algorithm *algorithm);

  // Forwards to the attached Algorithm's listener wrappers; they do nothing while none is attached.
  void drawGreenDotPositions(const graph::IndoorLocationList &locations);
  void drawRedDotPositions(const graph::IndoorLocationList &locations);
  void recordColorDot(const graph::IndoorLocation &location);
  void sendLogString(const std::string &text);
  void setNavigationType(EnvironmentNavigationType type);
  void notifyListenerError(ErrorSeverityType severity, ErrorCodeType code);
  void notifyListenerBeaconCoverageAreaState(BeaconCoverageAreaStateType state);

  // The three texts of the settings. The dynamic values read the attached Algorithm (its dots and
  // cooked records are left out while none is attached); the floor findings are part of them.
  std::string toStringInitSettings() const;
  std::string toStringDynamicValues() const;
  std::string toStringFloorFindings() const;
  // Write the first two texts to the diagnostic output.
  void logInitSettings() const;
  void logDynamicValues() const;

  // The dropped pin and the POI centre are served from here; every other dot comes from the
  // attached Algorithm, and is a cleared location while none is attached.
  graph::IndoorLocation getSelectedDot(GetDotType type) const;

  // ---- Venue
  float ALGORITHM_INTERVAL = 0.5f; // s, the engine tick
  std::string Name;
  std::string Notes;
  std::string Address;
  std::string GUID;
  std::string Environment; // a venue text, not the run-time environment below
  std::string deviceType;
  beacons::BeaconFamilies BeaconFamilies;
  graph::IndoorLocation POI_CENTER;
  std::map<std::int64_t, graph::IndoorLocation> POI_XY_MARKER_1;
  std::map<std::int64_t, graph::IndoorLocation> POI_XY_MARKER_2;
  std::map<std::int64_t, graph::IndoorLocation> POI_XY_MARKER_3;
  Algorithm *algo = nullptr; // not owned

  // ---- ALGO - Heading
  double DEGREE_OF_TOLERANCE_STRAIGHT = 75.0; // degrees
  double DEGREE_OF_TOLERANCE_TURN = 50.0;     // degrees
  int COMPASS_VALUE_MAX_WEIGHT = 7;

  // ---- ALGO - Edge
  double EDGE_THRESHOLD = 5.0; // m; 15 while outdoors or outside the covered area
  unsigned int EDGE_MAX_STRIKES = 3;
  double EDGE_BEFORE_TURN = 15.0; // m
  unsigned int EDGE_HITTING_DEADEND_MAX_COUNT = 4;
  unsigned int HIGHLIGHT_ROUTE_BYPASS_THRESHOLD = 5;
  double NEIGHBORING_EDGE_INCLUSION_THRESHOLD_STRAIGHT = 1.5;
  double NEIGHBORING_EDGE_INCLUSION_THRESHOLD_TURN = 14.5;

  // ---- ALGO - Distance from Raw Estimate Position Threshold (m)
  double MAX_DISTANCE_WHILE_WALKING = 15.0;
  double MAX_DISTANCE_WHILE_STATIONARY = 12.0;
  double MAX_DISTANCE_TO_TOP_GUESS = 13.0;
  double MAX_NOPATH_TO_CENTER = 1000.0;

  // ---- Venue
  // Filled by the route graph from the provider maps when still empty.
  graph::FloorIDMap universalFloorMapping;
  std::int64_t defaultFloorId = -1;

  // ---- Replay support
  std::string replayFile;
  std::string replayNotes;

  AccelerometerSettings accelerometer;
  CompassSettings compass;
  HeadingSettings heading;
  GyroSettings gyro;
  BluetoothNormalizationSettings bluetooth;
  ElmSettings elm;
  RuvoSettings ruvo;
  RuvoFloorChangeSettings ruvoFloorChange;
  MistSettings mist;
  ZirSettings zir;
  AwarepointSettings awarepoint;
  CmxSettings cmx;
  GpsSettings gps;
  WifiSettings wifi;
  BerylSettings beryl;
  AuditSettings audit;
  IndoorAtlasSettings indoorAtlas;
  AccuwareSettings accuware;

  // ---- run-time, published by the engine components
  settings::Environment environment{EMT_AUTOMATIC, ENT_UNKNOWN, MET_UNKNOWN};
  OperatingRegionType providerOperatingRegions = RegionNone;
  DataFeedType providerWantList = FeedWithNone;
  DataResponseType providerResponseList = RespondWithNone;
  int minSamplesToCalculate = 0; // the Ruvo minimum in force
  compass::CompassData algoCompassData;
  accelerometer::AccelerometerData algoAccelData; // cleared with MT_UNINITIALIZED
  graph::IndoorLocation droppedPin;
  graph::IndoorLocation guideDot;
  double startTime = 0.0;
  double lastRunTime = 0.0;
  double initialFloorTime = 0.0;   // 0: not yet
  double initialBlueDotTime = 0.0; // 0: not yet
  double lastSensorGyroTime = 0.0; // 0: never, likewise below
  double lastSensorCompassTime = 0.0;
  double lastSensorAccelTime = 0.0;
  double lastSensorBleTime = 0.0;
  std::int64_t algoCurrentFloorId = -1;
  std::int64_t elmLastFloorId = -1;
  std::int64_t elmLastKnownFloorId = -1;
  std::int64_t auditLastFloorId = -1;
  std::int64_t berylCurrentFloorId = -1;
  graph::IndoorLocation lastBlueDot;
  double lastMovedDistance = 0.0;      // m
  double lastMovedHeading = 0.0;       // degrees
  double distanceToBestGreenDot = 0.0; // m, at the last reset test
  double resetDistanceLimit = 0.0;     // m, at the last reset test
};

} // namespace algorithm::settings

#pragma once

// Every enumeration the engine exchanges between its components. Index enumerations count from 0;
// bit enumerations hold one bit per value and combine into masks with `|`. Their texts live in
// wren/helpers/NameTables.h.

namespace algorithm::settings {

// ---- Index enumerations ------------------------------------------------------------------------

enum ErrorSeverityType : int {
  EST_OK = 0,
  EST_INFO = 1,
  EST_WARNING = 2,
  EST_ERROR = 3,
  EST_FATAL = 4,
};

// Error codes reported to the host; each has a fixed message.
enum ErrorCodeType : int {
  EC_OK = 0,
  EC_NO_OPERATING_REGIONS = 1,
  EC_NO_LATLON = 2,
  EC_NO_ESTIMATE_BY_AUDIT = 3,
  EC_ELM_STATE_MACHINE = 4,
  EC_NOT_SINGLE_THREADED = 5,
};

enum BeaconCoverageAreaStateType : int {
  BCA_EXITED = 0,
  BCA_ENTERED = 1,
};

enum ResetType : int {
  RT_FULL = 0,
  RT_FLOOR_CHANGE = 1,
  RT_COMPASS_CALIBRATE = 2,
  RT_BACK_FROM_BACKGROUND = 3,
  RT_USER_REQUEST = 4,
};

enum StationaryBehaviorType : int {
  SBT_AS_IF_MOVING = 0,
  SBT_LOCK_IN_PLACE = 1,
  SBT_AVG_ALL = 2,
  SBT_AVG_WITHIN_N_OF_STOP = 3,
};

enum EnvironmentMotionType : int {
  EMT_NO_CHANGE = 0,
  EMT_AUTOMATIC = 1,
  EMT_STATIONARY = 2,
};

enum EnvironmentNavigationType : int {
  ENT_NO_CHANGE = 0,
  ENT_UNKNOWN = 1,
  ENT_INIT = 2,
  ENT_BLE_COVERED = 3,
  ENT_INDOOR_NOBLE = 4,
  ENT_OUTDOOR = 5,
  ENT_OUTSIDE_COVER_AREA = 6,
};

enum RawEstimateReturnType : int {
  RER_UNKNOWN = 0,
  RER_LOCATION = 1,
  RER_AUDIT_DATA = 2,
};

enum DeviceOrientationType : int {
  DOT_UNKNOWN = 0,
  DOT_LandscapeLeft = 1,
  DOT_LandscapeRight = 2,
  DOT_Portrait = 3,
  DOT_PortraitUpsideDown = 4,
  DOT_FaceUp = 5,
  DOT_FaceDown = 6,
};

enum TelemetryDataType : int {
  ATD_INIT_SETTINGS = 0,
  ATD_DYNAMIC_VALUES = 1,
  ATD_BERYL_CHIRPS = 2,
  ATD_AUDIT_STATUS = 3,
  ATD_AUDIT_ROGUE_BEACONS = 4,
  ATD_AUDIT_GOOD_BEACONS = 5,
};

enum BerylChirpTransformationType : int {
  BCT_Mean = 0,
  BCT_Median = 1,
  BCT_Loudest = 2,
  BCT_Weighted = 3,
};

// Shares the EST_ prefix with ErrorSeverityType; the enumerator names themselves differ.
enum ElmProviderSelectionType : int {
  EST_Mean = 0,
  EST_MostConfident = 1,
};

enum AgeLimitType : int {
  ALT_GROUP = 0,
  ALT_INDIVIDUAL = 1,
};

enum StatusType : int {
  STA_INITIALIZING = 0,
  STA_IDLE = 1,
  STA_feedData = 2,
  STA_setRawLocationInformation = 3,
  STA_reset = 4,
  STA_setAccelData = 5,
  STA_heartbeat = 6,
  STA_getCookedEstimatedLocation = 7,
};

enum BeaconProximityType : int {
  BPT_Unknown = 0,
  BPT_Immediate = 1,
  BPT_Near = 2,
  BPT_Far = 3,
};

// ---- Bit enumerations --------------------------------------------------------------------------

enum MotionType : int {
  MT_UNKNOWN = 0,
  MT_UNINITIALIZED = 0x1,
  MT_STATIONARY = 0x2,
  MT_WALKING = 0x4,
  MT_LOCKED_STATIONARY = 0x8,
};

enum MagneticEnvironmentType : int {
  MET_UNKNOWN = 0,
  MET_ALWAYS_TRUST_COMPASS = 0x1,
  MET_COMPASS_MOSTLY_CORRECT = 0x2,
  MET_NEVER_TRUST_COMPASS = 0x4,
};

enum AccelerometerQueueFindingsType : int {
  AQF_NONE = 0,
  AQF_UNIFORM = 0x1,
  AQF_STOPPING = 0x2,
  AQF_CHANGING = 0x4,
};

enum BeaconAuditStateType : int {
  BAS_UNKNOWN = 0,
  BAS_UNUSED = 0x1,
  BAS_INIT = 0x2,
  BAS_TRUST_BEACONS = 0x4,
  BAS_IGNORE_BEACONS = 0x8,
};

enum OperatingRegionType : int {
  RegionNone = 0,
  RegionIndoorBle = 0x1,
  RegionIndoorNoBle = 0x2,
  RegionOutdoor = 0x4,
};

enum DataResponseType : int {
  RespondWithNone = 0,
  RespondWithLatLon = 0x1,
  RespondWithFloor = 0x2,
  RespondWithBeaconTrust = 0x4,
  RespondWhenIndoorBle = 0x8,
  RespondWhenIndoorNoBle = 0x10,
  RespondWhenOutdoor = 0x20,
};

// The component that produced a location; masks of it form the configured provider set.
// The bits 0x800, 0x200000 and 0x400000 are unassigned.
enum EstimatedLocationProviderType : int {
  None = 0,
  Ruvo = 0x1,
  CMX = 0x2,
  Mist = 0x4,
  Beryl = 0x8,
  Zir = 0x10,
  Awarepoint = 0x20,
  GPS = 0x40,
  WiFi = 0x80,
  IndoorAtlas = 0x100,
  Accuware = 0x200,
  Fingerprints = 0x400,
  Audit = 0x1000,
  Corvo = 0x2000,
  ELM = 0x4000,
  Algo = 0x8000,
  Guide = 0x10000,
  Gyro = 0x20000,
  Accel = 0x40000,
  Compass = 0x80000,
  Heading = 0x100000,
  Default = 0x800000,
};

// The payload of a feed into the engine; masks of it are the feeds a component wants.
enum DataFeedType : int {
  FeedWithNone = 0,
  FeedWithBeaconChirps = 0x1,
  FeedWithBeaconList = 0x2,
  FeedWithBeaconFloor = 0x4,
  FeedWithCMX = 0x8,
  FeedWithMist = 0x10,
  FeedWithZir = 0x20,
  FeedWithAwarepoint = 0x40,
  FeedWithGPS = 0x80,
  FeedWithWiFi = 0x100,
  FeedWithIndoorAtlas = 0x200,
  FeedWithAccuware = 0x400,
  FeedWithEnvironment = 0x800,
  FeedWithAllEdges = 0x1000,
  FeedWithAllNodes = 0x2000,
  FeedWithGuidePlan = 0x4000,
  FeedWithAccelerometerSensorData = 0x8000,
  FeedWithCompassSensorData = 0x10000,
  FeedWithGyroSensorData = 0x20000,
  FeedWithAccelerometerCooked = 0x40000,
  FeedWithCompassCooked = 0x80000,
  FeedWithGyroCooked = 0x100000,
  FeedWithStepCooked = 0x200000,
  FeedWithRouteCooked = 0x400000,
  FeedWithDeviceMotionData = 0x800000,
};

// Or-ing two bits of a bit enumeration keeps the enumeration type, so a mask can be passed where
// the enumeration is expected (`providerToString(Ruvo | Audit)`).
template <typename E> inline constexpr bool isBitEnumeration = false;
template <> inline constexpr bool isBitEnumeration<MotionType> = true;
template <> inline constexpr bool isBitEnumeration<MagneticEnvironmentType> = true;
template <> inline constexpr bool isBitEnumeration<AccelerometerQueueFindingsType> = true;
template <> inline constexpr bool isBitEnumeration<BeaconAuditStateType> = true;
template <> inline constexpr bool isBitEnumeration<OperatingRegionType> = true;
template <> inline constexpr bool isBitEnumeration<DataResponseType> = true;
template <> inline constexpr bool isBitEnumeration<EstimatedLocationProviderType> = true;
template <> inline constexpr bool isBitEnumeration<DataFeedType> = true;

template <typename E>
requires isBitEnumeration<E>
constexpr E operator|(E a, E b) { return static_cast<E>(static_cast<int>(a) | static_cast<int>(b)); }

template <typename E>
requires isBitEnumeration<E>
constexpr E &operator|=(E &a, E b) { return a = a | b; }

// ---- Enumerations without a text form ----------------------------------------------------------

// The dot a caller asks for. The first five are served by the engine, the last two by the settings.
enum GetDotType : int {
  GDT_BLUE_DOT = 0,
  GDT_ORANGE_DOT = 1,
  GDT_LAST_GOOD_ORANGE_DOT = 2,
  GDT_POSITION_AT_TURN = 3,
  GDT_TOP_GUESS = 4,
  GDT_POI_CENTER = 5,
  GDT_DROPPED_PIN = 6,
};

// The form of a fingerprint reference handed to the engine.
enum FingerprintReferenceFormatType : int {
  FRF_CSV_FILE = 1,
  FRF_CSV_TEXT = 2,
  FRF_JSON_FILE = 3,
  FRF_JSON_TEXT = 4,
};

} // namespace algorithm::settings

namespace algorithm::helpers {

// Mode of the clamping helpers; any other value makes them return the clamped value itself.
enum EvalType : int {
  EVAL_RISING = 0,  // score rises with the value
  EVAL_FALLING = 1, // score falls with the value
};

} // namespace algorithm::helpers

/*
 * Holds the constant tables that pair enumeration values with text, and declares the functions
 * that convert through them. In an index table the position of an entry is its value; in a bit
 * table each record carries its own bit, so bits may be skipped. A typed converter hands its value
 * and table to decodeIndexTable or decodeBitmapTable, and a typed reader hands its text to
 * lookupTable. Readers exist for some of the index tables and for none of the bit tables. The
 * order of entries is therefore part of the meaning, and the static checks in NameTables.cpp cover
 * the shape of the tables but not whether a name sits at the right value.
 */
#pragma once

#include "wren/settings/Enumerations.h"

#include <span>
#include <string>
#include <string_view>

namespace algorithm::helpers {

// One bit of a bit enumeration and its name. A bit table lists its bits in ascending order and is
// closed by a record of value 0, whose name is the name of the empty mask.
struct BitmapDecodeData {
  // Exactly one bit, or 0 in the closing record. Combined masks do not belong here: the decoder
  // would print the name as soon as one of the bits was set.
  int value;
  std::string_view name;
};

// Index tables: entry i names value i; one empty text closes the table and is never a name.
// All tables are compile-time constants, so they exist before any conversion and never change.

inline constexpr std::string_view errorSeverityTypeMap[] = {"EST_OK",    "EST_INFO",  "EST_WARNING",
                                                            "EST_ERROR", "EST_FATAL", ""};

// Holds the message of each error code rather than a name.
inline constexpr std::string_view errorCodeTypeMap[] = {
    "Everything is OK.",
    "Configuration has no providerOperatingRegions. Did you set a location provider in Corvo?",
    "Configuration can not generate a LatLon.",
    "Configuration does not use EstimateByAudit. Floor switching and GPS detection will not work.",
    "Internal error in ELM state machine.",
    "Wren must be single-threaded!",
    ""};

// Index 0 is the exit text and index 1 the entry text. They are sentences, returned without
// brackets, and no reader takes them back.
inline constexpr std::string_view beaconCoverageAreaStateTypeMap[] = {"Exited beacon covered area.",
                                                                      "Entered beacon covered area.", ""};

// These strings are both the output of resetTypeToString and the input stringToResetType accepts,
// so renaming one changes both directions. Five names and the closing text make 6 entries,
// matching a last value of 4.
inline constexpr std::string_view resetTypeMap[] = {
    "RT_FULL", "RT_FLOOR_CHANGE", "RT_COMPASS_CALIBRATE", "RT_BACK_FROM_BACKGROUND", "RT_USER_REQUEST", ""};

// Also read back by stringToStationaryBehaviorType. Moving an entry changes the number its name
// reads as: SBT_AVG_ALL is 2 because it stands third.
inline constexpr std::string_view stationaryBehaviorTypeMap[] = {
    "SBT_AS_IF_MOVING", "SBT_LOCK_IN_PLACE", "SBT_AVG_ALL", "SBT_AVG_WITHIN_N_OF_STOP", ""};

// Differs from the type EnvironmentMotionType only in the case of its first letter, so take care
// which of the two an expression names.
inline constexpr std::string_view environmentMotionType[] = {"EMT_NO_CHANGE", "EMT_AUTOMATIC",
                                                             "EMT_STATIONARY", ""};

// The long names, used for output and by the reader. A new value needs an entry at the same index
// here and in environmentNavigationTypeShort.
inline constexpr std::string_view environmentNavigationType[] = {"ENT_NO_CHANGE",
                                                                 "ENT_UNKNOWN",
                                                                 "ENT_INIT",
                                                                 "ENT_BLE_COVERED",
                                                                 "ENT_INDOOR_NOBLE",
                                                                 "ENT_OUTDOOR",
                                                                 "ENT_OUTSIDE_COVER_AREA",
                                                                 ""};

// Runs parallel to environmentNavigationType: index 3 is "+Ble" here and "ENT_BLE_COVERED" there.
// The compiler checks the length of both tables but not that their entries correspond.
inline constexpr std::string_view environmentNavigationTypeShort[] = {"NC",   "UNK", "Init",  "+Ble",
                                                                      "-Ble", "Out", "NoCov", ""};

// RER_UNKNOWN is the regular name of value 0. It is distinct from the fallback for a value outside
// the table, such as "[UNKNOWN_3]".
inline constexpr std::string_view rawEstimateReturnTypeMap[] = {"RER_UNKNOWN", "RER_LOCATION",
                                                                "RER_AUDIT_DATA", ""};

// The mixed case matters, since stringToDeviceOrientationType compares exactly: "DOT_FaceDown"
// reads as 6, "DOT_FACEDOWN" as -1.
inline constexpr std::string_view deviceOrientationTypeMap[] = {"DOT_UNKNOWN",
                                                                "DOT_LandscapeLeft",
                                                                "DOT_LandscapeRight",
                                                                "DOT_Portrait",
                                                                "DOT_PortraitUpsideDown",
                                                                "DOT_FaceUp",
                                                                "DOT_FaceDown",
                                                                ""};

// Used in both directions, by telemetryDataTypeToString and stringToTelemetryDataType. The last
// name, at index 5, is the highest value that has a text.
inline constexpr std::string_view telemetryDataTypeMap[] = {"ATD_INIT_SETTINGS",
                                                            "ATD_DYNAMIC_VALUES",
                                                            "ATD_BERYL_CHIRPS",
                                                            "ATD_AUDIT_STATUS",
                                                            "ATD_AUDIT_ROGUE_BEACONS",
                                                            "ATD_AUDIT_GOOD_BEACONS",
                                                            ""};

// Used in both directions. Index 3 is "BCT_Weighted"; a spelling with a small w is not found.
inline constexpr std::string_view berylChirpTransformationTypeMap[] = {"BCT_Mean", "BCT_Median",
                                                                       "BCT_Loudest", "BCT_Weighted", ""};

// The EST_ prefix also appears in errorSeverityTypeMap, and the numbers overlap: 1 is
// EST_MostConfident here but EST_INFO there. The converter chosen decides which text comes out.
inline constexpr std::string_view elmProviderSelectionTypeMap[] = {"EST_Mean", "EST_MostConfident", ""};

// Output only. Two names and the closing text fit a last value of 1.
inline constexpr std::string_view ageLimitTypeMap[] = {"ALT_GROUP", "ALT_INDIVIDUAL", ""};

// Output only. Eight names take indexes 0 to 7, so 8 is the index of the closing text and is
// written as "[UNKNOWN_8]".
inline constexpr std::string_view statusTypeMap[] = {"STA_INITIALIZING",
                                                     "STA_IDLE",
                                                     "STA_feedData",
                                                     "STA_setRawLocationInformation",
                                                     "STA_reset",
                                                     "STA_setAccelData",
                                                     "STA_heartbeat",
                                                     "STA_getCookedEstimatedLocation",
                                                     ""};

// Output only. As BPT_Unknown is value 0, a zero-initialized value prints as a regular name, not
// as the fallback.
inline constexpr std::string_view beaconProximityTypeMap[] = {"BPT_Unknown", "BPT_Immediate", "BPT_Near",
                                                              "BPT_Far", ""};

// Bit tables.

inline constexpr BitmapDecodeData MotionTypeMap[] = {{0x1, "MT_UNINITIALIZED"},
                                                     {0x2, "MT_STATIONARY"},
                                                     {0x4, "MT_WALKING"},
                                                     {0x8, "MT_LOCKED_STATIONARY"},
                                                     {0, "MT_UNKNOWN"}};

// Bits are decoded independently, with no check that they agree: mask 0x3 gives both
// MET_ALWAYS_TRUST_COMPASS and MET_COMPASS_MOSTLY_CORRECT.
inline constexpr BitmapDecodeData MagneticEnvironmentTypeMap[] = {{0x1, "MET_ALWAYS_TRUST_COMPASS"},
                                                                  {0x2, "MET_COMPASS_MOSTLY_CORRECT"},
                                                                  {0x4, "MET_NEVER_TRUST_COMPASS"},
                                                                  {0, "MET_UNKNOWN"}};

// Mask 0x5 reads "AQF_UNIFORM,AQF_CHANGING", and mask 0 reads "AQF_NONE".
inline constexpr BitmapDecodeData AccelerometerQueueFindingsTypeMap[] = {
    {0x1, "AQF_UNIFORM"}, {0x2, "AQF_STOPPING"}, {0x4, "AQF_CHANGING"}, {0, "AQF_NONE"}};

// BAS_UNKNOWN stands for a mask with no bit set. A set bit without a record, such as 0x10, gives
// "UNKNOWN_0x0010" instead.
inline constexpr BitmapDecodeData beaconAuditStateTypeMap[] = {{0x1, "BAS_UNUSED"},
                                                               {0x2, "BAS_INIT"},
                                                               {0x4, "BAS_TRUST_BEACONS"},
                                                               {0x8, "BAS_IGNORE_BEACONS"},
                                                               {0, "BAS_UNKNOWN"}};

// Record order fixes the output order: 0x5 reads "[RegionIndoorBle,RegionOutdoor]" however the
// mask was put together.
inline constexpr BitmapDecodeData operatingRegionTypeMap[] = {
    {0x1, "RegionIndoorBle"}, {0x2, "RegionIndoorNoBle"}, {0x4, "RegionOutdoor"}, {0, "RegionNone"}};

// One mask holds both the RespondWith and the RespondWhen bits. For example, 0x21 is 0x20 plus 0x1
// and reads "[RespondWithLatLon,RespondWhenOutdoor]".
inline constexpr BitmapDecodeData DataResponseMap[] = {
    {0x1, "RespondWithLatLon"},    {0x2, "RespondWithFloor"},        {0x4, "RespondWithBeaconTrust"},
    {0x8, "RespondWhenIndoorBle"}, {0x10, "RespondWhenIndoorNoBle"}, {0x20, "RespondWhenOutdoor"},
    {0, "RespondWithNone"}};

// The bits 0x800, 0x200000 and 0x400000 have no record and come out in the hexadecimal part. A
// record added for one of them must go at its place in ascending order, before the closing record.
inline constexpr BitmapDecodeData EstimatedLocationProviderMap[] = {
    {0x1, "Ruvo"},          {0x2, "CMX"},         {0x4, "Mist"},           {0x8, "Beryl"},
    {0x10, "Zir"},          {0x20, "Awarepoint"}, {0x40, "GPS"},           {0x80, "WiFi"},
    {0x100, "IndoorAtlas"}, {0x200, "Accuware"},  {0x400, "Fingerprints"}, {0x1000, "Audit"},
    {0x2000, "Corvo"},      {0x4000, "ELM"},      {0x8000, "Algo"},        {0x10000, "Guide"},
    {0x20000, "Gyro"},      {0x40000, "Accel"},   {0x80000, "Compass"},    {0x100000, "Heading"},
    {0x800000, "Default"},  {0, "None"}};

// Names the same bits as EstimatedLocationProviderMap, and a record added to one table belongs in
// the other too. Each table is checked only by itself, so a bit missing here would compile and
// show up as a hexadecimal number in the short text.
inline constexpr BitmapDecodeData EstimatedLocationProviderShortMap[] = {
    {0x1, "Tr"},     {0x2, "CM"},      {0x4, "Mi"},      {0x8, "Bq"},     {0x10, "Sl"},    {0x20, "AP"},
    {0x40, "GP"},    {0x80, "Wi"},     {0x100, "IA"},    {0x200, "AW"},   {0x400, "FP"},   {0x1000, "Au"},
    {0x2000, "Cv"},  {0x4000, "EL"},   {0x8000, "Al"},   {0x10000, "Gu"}, {0x20000, "Gy"}, {0x40000, "Ac"},
    {0x80000, "Co"}, {0x100000, "He"}, {0x800000, "De"}, {0, "No"}};

// Names the 24 bits from 0x1 to 0x800000 without a gap, so only higher bits can be unnamed:
// 0xA000000 reads "[UNKNOWN_0xA000000]".
inline constexpr BitmapDecodeData DataFeedMap[] = {{0x1, "FeedWithBeaconChirps"},
                                                   {0x2, "FeedWithBeaconList"},
                                                   {0x4, "FeedWithBeaconFloor"},
                                                   {0x8, "FeedWithCMX"},
                                                   {0x10, "FeedWithMist"},
                                                   {0x20, "FeedWithZir"},
                                                   {0x40, "FeedWithAwarepoint"},
                                                   {0x80, "FeedWithGPS"},
                                                   {0x100, "FeedWithWiFi"},
                                                   {0x200, "FeedWithIndoorAtlas"},
                                                   {0x400, "FeedWithAccuware"},
                                                   {0x800, "FeedWithEnvironment"},
                                                   {0x1000, "FeedWithAllEdges"},
                                                   {0x2000, "FeedWithAllNodes"},
                                                   {0x4000, "FeedWithGuidePlan"},
                                                   {0x8000, "FeedWithAccelerometerSensorData"},
                                                   {0x10000, "FeedWithCompassSensorData"},
                                                   {0x20000, "FeedWithGyroSensorData"},
                                                   {0x40000, "FeedWithAccelerometerCooked"},
                                                   {0x80000, "FeedWithCompassCooked"},
                                                   {0x100000, "FeedWithGyroCooked"},
                                                   {0x200000, "FeedWithStepCooked"},
                                                   {0x400000, "FeedWithRouteCooked"},
                                                   {0x800000, "FeedWithDeviceMotionData"},
                                                   {0, "FeedWithNone"}};

// Index of the first entry equal to `text` (exact, case-sensitive), or -1. The empty text and
// bracketed forms are never names.
int lookupTable(std::string_view text, std::span<const std::string_view> table);

// Text form of index `value`: its entry, or "UNKNOWN_" and the value for a value outside the table
// (never past its closing empty text); in brackets when asked.
std::string decodeIndexTable(int value, std::span<const std::string_view> table, bool brackets);

// Text form of `mask`: the names of its bits in table order, joined by ",", then "UNKNOWN_0x%04X"
// for bits the table does not name, or the empty-mask name when nothing was written.
std::string decodeBitmapTable(int mask, std::span<const BitmapDecodeData> table, bool brackets);

// Index conversions. A value outside its table (never passed by the engine) reads as
// "UNKNOWN_<decimal value>", bracketed like a name would be.
std::string errorSeverityTypeToString(settings::ErrorSeverityType value);
// Returns the message itself without brackets, so a caller can show it as a sentence.
std::string errorCodeTypeToString(settings::ErrorCodeType value);
std::string beaconCoverageAreaStateTypeToString(settings::BeaconCoverageAreaStateType value);
std::string resetTypeToString(settings::ResetType value);
std::string stationaryBehaviorTypeToString(settings::StationaryBehaviorType value);
std::string environmentMotionTypeToString(settings::EnvironmentMotionType value);
std::string environmentNavigationTypeToString(settings::EnvironmentNavigationType value);
// With `brackets` false, ENT_BLE_COVERED gives "+Ble"; with true, "[+Ble]".
std::string environmentNavigationTypeToStringShort(settings::EnvironmentNavigationType value, bool brackets);
std::string rawEstimateReturnTypeToString(settings::RawEstimateReturnType value);
std::string deviceOrientationTypeToString(settings::DeviceOrientationType value, bool brackets);
std::string telemetryDataTypeToString(settings::TelemetryDataType value, bool brackets);
std::string berylChirpTransformationTypeToString(settings::BerylChirpTransformationType value);
std::string elmProviderSelectionTypeToString(settings::ElmProviderSelectionType value);
std::string ageLimitTypeToString(settings::AgeLimitType value);
std::string statusTypeToString(settings::StatusType value);
std::string beaconProximityTypeToString(settings::BeaconProximityType value);

// Mask conversions.
std::string motionTypeToString(settings::MotionType mask, bool brackets);
// Takes a mask like the others in this group, so several names may come back in one
// comma-separated text.
std::string environmentMagneticTypeToString(settings::MagneticEnvironmentType mask, bool brackets);
std::string accelerometerQueueFindingsTypeToString(settings::AccelerometerQueueFindingsType mask,
                                                   bool brackets);
// The compact form: 0x48 gives "Bq,GP", where providerToString gives "[Beryl,GPS]".
std::string providerToStringShort(settings::EstimatedLocationProviderType mask, bool brackets);
// This and the mask conversions below put brackets around the result in every case, including the
// empty mask and unnamed bits.
std::string beaconAuditStateTypeToString(settings::BeaconAuditStateType mask);
std::string providerToString(settings::EstimatedLocationProviderType mask);
std::string operatingRegionToString(settings::OperatingRegionType mask);
std::string dataFeedToString(settings::DataFeedType mask);
std::string dataResponseToString(settings::DataResponseType mask);

// Readers: the enumeration value named by `text`, or -1.
int stringToResetType(std::string_view text);
// Test for -1 before converting the result to the enumeration, as -1 is not the index of an entry.
int stringToStationaryBehaviorType(std::string_view text);
int stringToEnvironmentMotionType(std::string_view text);
int stringToEnvironmentNavigationType(std::string_view text); // long names only
int stringToDeviceOrientationType(std::string_view text);
int stringToTelemetryDataType(std::string_view text);
int stringToBerylChirpTransformationType(std::string_view text);
// Reads what elmProviderSelectionTypeToString writes, once the brackets are removed; both use
// elmProviderSelectionTypeMap despite the different word order in their names.
int stringToProviderElmSelectionType(std::string_view text);

} // namespace algorithm::helpers
